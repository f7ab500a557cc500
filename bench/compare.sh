#!/usr/bin/env bash
# Serves the same files with Qvo-3a.exe and lighttpd on loopback and loads both in the
# same run, so the figures can be quoted as ratios on a shared, noisy machine.
# Usage: bench/compare.sh [BUILD_DIR]   (lighttpd is installed when missing)
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
command -v lighttpd >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq lighttpd >/dev/null
cmake --build "$build" --target Qvo-3a loadclient >/dev/null

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; rm -rf "$work"' EXIT
mkdir -p "$work/bin"
cp "$build/server/Qvo-3a.exe" "$work/bin/"
head -c 1024 /dev/urandom | base64 -w 76 | head -c 1024 > "$work/page.txt"
head -c 102400 /dev/urandom > "$work/pic.gif"
printf '<html><body>\r\n<!--#include file="page.txt" -->\r\n</body></html>\r\n' > "$work/active.htm"
qvo_port=18081 lighttpd_port=18082
for port in $qvo_port $lighttpd_port; do
  # A server left over from another run would answer in place of the one started here.
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
    echo "port $port is already in use" >&2
    exit 1
  fi
done
printf 'LANGUAGE1=en-US\r\nSERVERPORT=%s\r\n' "$qvo_port" > "$work/Config.qvo"
cat > "$work/lighttpd.conf" <<CONF
server.document-root = "$work"
server.port = $lighttpd_port
server.bind = "127.0.0.1"
server.max-connections = 1024
mimetype.assign = (".txt" => "text/plain", ".gif" => "image/gif", ".htm" => "text/html")
CONF
(cd "$work" && QT_QPA_PLATFORM=offscreen exec ./bin/Qvo-3a.exe) >"${QVO_LOG:-/dev/null}" 2>&1 &
lighttpd -D -f "$work/lighttpd.conf" >/dev/null 2>&1 &
sleep 2

client="$build/bench/loadclient"
for target in /page.txt /pic.gif /active.htm; do
  q=$("$client" $qvo_port "$target" 64 20000 | awk '{print $1}')
  l=$("$client" $lighttpd_port "$target" 64 20000 | awk '{print $1}')
  printf '%-12s Qvo-3a %8s req/s   lighttpd %8s req/s   ratio %.2f\n' "$target" "$q" "$l" \
    "$(echo "$q / $l" | bc -l)"
done
