#!/usr/bin/env bash
# Sets up, builds and runs every test: the full build with warnings as errors, then the
# Qt-free core and the loader again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then a short run of every fuzz target (clang).
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh

jobs=$(nproc)
export QT_QPA_PLATFORM=offscreen

echo "== format check"
git ls-files -- '*.cpp' '*.h' | xargs clang-format --dry-run --Werror

echo "== build and test"
cmake -S . -B build/ci -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DPELMORA_WERROR=ON
cmake --build build/ci -j "$jobs"
ctest --test-dir build/ci --output-on-failure -j "$jobs"

echo "== names"
bash scripts/check-names.sh build/ci

echo "== Debian package, unpacked and checked"
bash scripts/package.sh
ctest --test-dir build/deb --output-on-failure
# Errors fail the run; the warnings that stay are explained in the README.
lintian --fail-on error --tag-display-limit 0 build/deb/pelmora_*.deb

echo "== sanitizers (Qt-free core and loader)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DPELMORA_WERROR=ON \
      -DPELMORA_CORE_ONLY=ON -DPELMORA_SANITIZE=ON
cmake --build build/asan -j "$jobs"
ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
  ctest --test-dir build/asan --output-on-failure -j "$jobs"

echo "== fuzz targets (a short run of each, all at once)"
cmake -S . -B build/fuzz -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
      -DPELMORA_WERROR=ON -DPELMORA_CORE_ONLY=ON -DPELMORA_SANITIZE=ON -DPELMORA_FUZZ=ON
cmake --build build/fuzz -j "$jobs" --target fuzz_targets
bash tests/fuzz/run.sh build/fuzz 20
