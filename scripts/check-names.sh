#!/usr/bin/env bash
# Checks the names of the programs' own sources against .clang-tidy (the README's "Names"):
# any name of the wrong kind of spelling fails. Needs a configured build for its compile
# commands and generated headers.
#
#   check-names.sh [BUILD_DIR]      (default build/ci)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/ci}
mapfile -t sources < <(git ls-files -- 'common/*.cpp' 'server/*.cpp' 'platform/*.cpp' \
                                        'loader/*.cpp' 'admin/*.cpp' 'packaging/*.cpp')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build" -quiet -j "$(nproc)" -extra-arg=-w "${sources[@]}" >"$log" 2>&1 || true
if grep -q 'warning:\|error:' "$log"; then
  grep -A2 'warning:\|error:' "$log" | sed -E 's/\x1b\[[0-9;]*m//g' | awk '!seen[$0]++'
  echo "names that do not follow the README's scheme (see .clang-tidy)" >&2
  exit 1
fi
echo "names: ${#sources[@]} sources follow the scheme"
