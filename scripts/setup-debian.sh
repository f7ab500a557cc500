#!/usr/bin/env bash
# Installs what building and testing need on Debian, only when something is missing.
set -euo pipefail

packages=(build-essential cmake ninja-build pkg-config googletest libgtest-dev libbenchmark-dev
          qt6-base-dev qt6-webengine-dev qt6-svg-dev libgl-dev clang-format clang-tidy
          clang libclang-rt-14-dev
          xvfb xauth fonts-dejavu-core openbox xdotool x11-utils
          libsqlite3-dev libpq-dev libsodium-dev libssl-dev openssl postgresql
          python3 dpkg-dev desktop-file-utils systemd chromium nodejs lintian)
# Debian's nodejs needs its npm package beside it; other builds of nodejs bring npm along.
command -v npm >/dev/null || packages+=(npm)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if ((${#missing[@]})); then
  sudo_cmd=()
  [ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
  "${sudo_cmd[@]}" apt-get update -qq
  DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
