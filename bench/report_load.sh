#!/usr/bin/env bash
# Care reports back to back from many clients while one more client asks for a style sheet
# now and then: every report must come back as its own report and be in CareLog.db, and
# the style sheet must stay fast meanwhile.
#
# Usage: bench/report_load.sh [BUILD_DIR]
# Environment: SECONDS_OF_LOAD (60), CLIENTS (32), TIMEOUT (REQUESTTIMEOUT= in Config.qvo;
# none: the default), PORT (28091), STYLE_GAP_MS (20; between two style sheet requests),
# SERVER (the server program to load; the build's Qvo-3a.exe), SLOW (set: list each report
# slower than a second; ERRLINES of them, 3 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
seconds=${SECONDS_OF_LOAD:-60} clients=${CLIENTS:-32} port=${PORT:-28091}
cmake --build "$build" --target Qvo-3a loadclient >/dev/null
client="$build/bench/loadclient"
program=$(realpath "${SERVER:-$build/server/Qvo-3a.exe}")
command -v sqlite3 >/dev/null || { echo "sqlite3 is needed to count the entries" >&2; exit 1; }

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; rm -rf "$work"' EXIT
if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
  echo "port $port is already in use" >&2
  exit 1
fi
cp site/style.css "$work/"
printf '<p>\r\n<div method="qvo.PostTrans()">x</div>\r\n</p>\r\n' >"$work/tx.asp"
{
  printf 'LANGUAGE1=en-US\r\nSERVERPORT=%s\r\n' "$port"
  [ -n "${TIMEOUT:-}" ] && printf 'REQUESTTIMEOUT=%s\r\n' "$TIMEOUT"
} >"$work/Config.qvo"
(cd "$work" && exec env QT_QPA_PLATFORM=offscreen "$program") \
  >/dev/null 2>&1 &
server=$!
for ((i = 0; i < 100; i++)); do
  (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && break
  sleep 0.05
done

# Each report names itself in its comment, which its page shows back.
report='/tx.asp?tid=load{n}&Time=126/12/18+10:30&By=JD1&For=2011&Svc=Comment+NursingMin&nm=15&cmt=n{n}x'
GAP_MS=${STYLE_GAP_MS:-20} "$client" "$port" /style.css 1 "${seconds}s" site/style.css \
  >"$work/style" 2>"$work/style.err" &
styles=$!
"$client" "$port" "$report" "$clients" "${seconds}s" 'contains:n{n}x' >"$work/reports" \
  2>"$work/reports.err" || true
wait "$styles" || true

kill -TERM "$server"
wait "$server" 2>/dev/null || true
sent=$(awk '{print $NF == "requests" ? $(NF - 1) : 0}' "$work/reports")
recorded=$(sqlite3 "$work/CareLog.db" "select count(*) from transactions where tid like 'load%'")
echo "== $clients clients sending reports back to back for $seconds s${TIMEOUT:+, REQUESTTIMEOUT=$TIMEOUT}"
echo "reports:     $(cat "$work/reports")"
head -"${ERRLINES:-3}" "$work/reports.err"
echo "recorded:    $recorded of $sent reports ($((sent - recorded)) not recorded)"
echo "style sheet: $(cat "$work/style")"
head -3 "$work/style.err"
