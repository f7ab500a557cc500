#!/usr/bin/env bash
# Builds the Debian package build/deb/pelmora_<version>_<arch>.deb (see README).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build/deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DPELMORA_PACKAGE=ON \
      -DCMAKE_INSTALL_PREFIX=/usr
cmake --build build/deb -j "$(nproc)"
(cd build/deb && cpack -G DEB)
