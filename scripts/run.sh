#!/usr/bin/env bash
# Sets up, builds, installs both programs into site/bin/ and starts the server through the
# loader with site/ as the current folder (include directives are read from there).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
cmake --install build/release
# Port 80 needs root; Chromium-based browsers accept replies without a status line only there.
if [ ! -f site/Config.qvo ]; then
  cp site/Config.qvo.template site/Config.qvo
  [ "$(id -u)" -eq 0 ] || sed -i 's/^SERVERPORT=80\r$/SERVERPORT=8080\r/' site/Config.qvo
fi
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi
cd site
./bin/QVO.NET "$@"
