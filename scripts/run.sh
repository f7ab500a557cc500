#!/usr/bin/env bash
# Sets up, builds what the run needs, installs it into site/bin/ and starts the server
# there (scripts/start.sh). What the set-up and the build print is in build/run-build.log,
# so that the script's own lines stand alone.
set -euo pipefail
cd "$(dirname "$0")/.."
mkdir -p build
build_log=build/run-build.log
echo "Setting up and building the server (output in $build_log)..."
if ! {
  bash scripts/setup-debian.sh &&
    cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release &&
    cmake --build build/release -j "$(nproc)" --target Qvo-3a QVO.NET pelmora-admin pelmora_windows_module \
      pelmora_browser pelmora_postgres &&
    cmake --install build/release
} >"$build_log" 2>&1; then
  echo "The set-up or the build failed; the end of $build_log:" >&2
  tail -n 25 "$build_log" >&2
  exit 1
fi

exec bash scripts/start.sh site "$@"
