#!/usr/bin/env bash
# Runs every fuzz target of a build at once, each for a bounded time from its seeds, and
# fails when any of them finds a crash, a leak, a broken rule or a hang.
# Usage: tests/fuzz/run.sh BUILD_DIR [SECONDS_EACH] [extra libFuzzer flags...]
set -euo pipefail
# Absolute: the page-markup target works from a folder of its own.
build=$(cd "$1" && pwd)
seconds=${2:-20}
shift $(($# < 2 ? $# : 2))
here=$(cd "$(dirname "$0")" && pwd)
work="$build/fuzz-runs"
rm -rf "$work"
mkdir -p "$work"

pids=()
names=()
for corpus in "$here"/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$work/$name/found" "$work/$name/artifacts"
  # New inputs go to the scratch folder first, so the committed seeds stay as they are.
  "$build/tests/fuzz/fuzz_$name" "$work/$name/found" "$corpus" \
    -dict="$here/$name.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
    -max_len=33000 -print_final_stats=1 -artifact_prefix="$work/$name/artifacts/" "$@" \
    >"$work/$name/log" 2>&1 &
  pids+=($!)
  names+=("$name")
done

failed=0
for i in "${!pids[@]}"; do
  if wait "${pids[$i]}"; then
    stats=$(grep -E '^stat::(number_of_executed_units|average_exec_per_sec|new_units_added)' \
            "$work/${names[$i]}/log" | sed 's/^stat:://' | tr '\n' ' ')
    cov=$(grep -oE 'cov: [0-9]+' "$work/${names[$i]}/log" | tail -1)
    echo "fuzz_${names[$i]}: ok ($cov; $stats)"
  else
    echo "fuzz_${names[$i]}: FAILED, log follows"
    tail -n 60 "$work/${names[$i]}/log"
    failed=1
  fi
done
exit $failed
