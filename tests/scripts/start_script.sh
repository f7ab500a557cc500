#!/usr/bin/env bash
# scripts/start.sh on an install folder as a user runs it: with its port held by another
# program it must fail and say so; on a free port it names the address only once this
# server listens, and a pipe it writes to ends with the script although the server runs on.
#
#   start_script.sh <repository> <server program> <loader program>
set -euo pipefail

repo=$1
server=$2
loader=$3
work=$(mktemp -d)
holder=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  # The server the script started is the one that holds the copy of the program.
  for exe in /proc/[0-9]*/exe; do
    [ "$(readlink "$exe" 2>/dev/null)" = "$work/site/bin/Qvo-3a.exe" ] || continue
    p=${exe#/proc/}
    kill "${p%/exe}" 2>/dev/null || true
  done
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "FAIL: $*"
  [ ! -f "$work/out.txt" ] || sed 's/^/  | /' "$work/out.txt"
  exit 1
}

mkdir -p "$work/site/bin"
cp "$server" "$work/site/bin/Qvo-3a.exe"
cp "$(dirname "$server")/pelmora-windows.so" "$work/site/bin/"
cp "$loader" "$work/site/bin/QVO.NET"
free_port=$(dirname "$0")/../support/free_port.py
config() { printf 'LANGUAGE1=en-US\r\nSERVERPORT=%s\r\nHTTPHEADERS=1\r\n' "$1" >"$work/site/Config.qvo"; }
export QT_QPA_PLATFORM=offscreen
unset DISPLAY WAYLAND_DISPLAY

# Another program on the port: not the care log. It chooses the port by taking it.
python3 "$free_port" --hold >"$work/holder.txt" &
holder=$!
for _ in $(seq 100); do grep -q held "$work/holder.txt" && break; sleep 0.1; done
grep -q held "$work/holder.txt" || fail "could not hold a port"
port=$(awk '/^held/ { print $2 }' "$work/holder.txt")
config "$port"
if bash "$repo/scripts/start.sh" "$work/site" >"$work/out.txt" 2>&1; then
  fail "success reported while another program holds port $port"
fi
grep -q "Another program already listens on port $port" "$work/out.txt" || fail "no reason given"
grep -q "The care log" "$work/out.txt" && fail "an address named for a port it does not have"
kill "$holder"
wait "$holder" 2>/dev/null || true
holder=""

# Through a pipe: the script's end ends the pipe, the server goes on. The port the holder
# let go may be taken by another test before the server has it: then on another one.
for start in 1 2 3 4 5; do
  if timeout 60 bash -c 'bash "$1" "$2" | cat' _ "$repo/scripts/start.sh" "$work/site" >"$work/out.txt" 2>&1; then
    break
  fi
  grep -q "Another program already listens on port $port" "$work/out.txt" && ((start < 5)) ||
    fail "start.sh through a pipe did not end with success"
  port=$(python3 "$free_port")
  config "$port"
done
grep -q "The care log: http://.*:$port/index.htm" "$work/out.txt" || fail "no address named"
reply=$(timeout 10 bash -c 'exec 3<>"/dev/tcp/127.0.0.1/$1"; printf "GET /echo HTTP/1.0\r\n\r\n" >&3; head -c 12 <&3' _ "$port") ||
  fail "the server does not answer on port $port"
[ "$reply" = "HTTP/1.1 200" ] || fail "the reply began: $reply"
[ -s "$work/site/server-output.log" ] || [ -f "$work/site/server-output.log" ] ||
  fail "no server-output.log"
grep -q "server-output.log" "$work/out.txt" || fail "the server's log file is not named"

# With a certificate and its key the address is https://, and the port speaks TLS.
for exe in /proc/[0-9]*/exe; do
  [ "$(readlink "$exe" 2>/dev/null)" = "$work/site/bin/Qvo-3a.exe" ] || continue
  p=${exe#/proc/}
  p=${p%/exe}
  kill "$p" 2>/dev/null || true
  for _ in $(seq 300); do [ -e "/proc/$p" ] || break; sleep 0.1; done
done
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=localhost \
  -keyout "$work/site/key.pem" -out "$work/site/cert.pem" >/dev/null 2>&1 || fail "no test certificate"
chmod 600 "$work/site/key.pem"
for start in 1 2 3 4 5; do
  port=$(python3 "$free_port")
  config "$port"
  printf 'TLSCERT=cert.pem\r\nTLSKEY=key.pem\r\n' >>"$work/site/Config.qvo"
  if timeout 60 bash "$repo/scripts/start.sh" "$work/site" >"$work/out.txt" 2>&1; then
    break
  fi
  grep -q "Another program already listens on port $port" "$work/out.txt" && ((start < 5)) ||
    fail "start.sh with TLS did not end with success"
done
grep -q "The care log: https://.*:$port/index.htm (on this machine also https://127.0.0.1:$port/)" \
  "$work/out.txt" || fail "no https:// address named"
reply=$(printf 'GET /echo HTTP/1.0\r\n\r\n' | timeout 10 openssl s_client -quiet -connect "127.0.0.1:$port" 2>/dev/null | head -c 12) ||
  true
[ "$reply" = "HTTP/1.1 200" ] || fail "over TLS the reply began: $reply"
echo "held port refused; free port named once listening; the pipe ended; https:// named over TLS"
