#!/usr/bin/env bash
# The status window under a real window manager when its port cannot be had: a normal user
# on port 80. The message comes once; OK hands the focus back to the window, whose every
# activation applies the port again, so the port box must be empty by then. The user then
# types another port and the server listens there.
#
#   port_message.sh <server program> [<folder for a screenshot>]
#
# Runs on a display of its own (Xvfb with openbox); as root the server runs as nobody.
# Exits 77 (skipped) where an ordinary user may listen on port 80.
set -euo pipefail

server=$1
shots=${2:-}
[ -z "$shots" ] || mkdir -p "$shots"
if (($(cat /proc/sys/net/ipv4/ip_unprivileged_port_start) <= 80)); then
  echo "every user may listen on port 80 here: nothing to refuse"
  exit 77
fi

work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

# Waits up to $1 seconds for the command after it to succeed.
within() {
  local limit=$1
  shift
  local end=$((SECONDS + limit))
  until "$@"; do
    ((SECONDS < end)) || return 1
    sleep 0.1
  done
}
fail() {
  echo "FAIL: $*"
  [ -z "$shots" ] || import -window root "$shots/port-message-failure.png" 2>/dev/null || true
  exit 1
}

Xvfb -displayfd 3 -ac -nolisten tcp -screen 0 1280x800x24 3>"$work/display" 2>/dev/null &
pids+=($!)
within 10 test -s "$work/display" || fail "Xvfb did not start"
export DISPLAY=":$(head -n1 "$work/display")" QT_QPA_PLATFORM=xcb
openbox --sm-disable 2>/dev/null &
pids+=($!)
wm_ready() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }
within 10 wm_ready || fail "openbox did not start"

mkdir -p "$work/site/bin"
cp "$server" "$work/site/bin/Qvo-3a.exe"
# The windows are a library beside the program.
cp "$(dirname "$server")/pelmora-windows.so" "$work/site/bin/"
printf 'LANGUAGE1=en-US\r\nSERVERPORT=80\r\n' >"$work/site/Config.qvo"
as_user=()
if (($(id -u) == 0)); then
  chmod 755 "$work"
  chown -R nobody:nogroup "$work/site"
  as_user=(setpriv --reuid=nobody --regid=nogroup --clear-groups)
fi
(cd "$work/site" && exec "${as_user[@]}" bin/Qvo-3a.exe) >"$work/output.txt" 2>&1 &
pids+=($!)

windows() { xdotool search --onlyvisible --name "$1" 2>/dev/null || true; }
shown() { [ -n "$(windows "$1")" ]; }
within 30 shown '^Qvo-3a$' || fail "no message about the port"
box=$(windows '^Qvo-3a$' | head -n1)
status=$(windows '^QVO NET-3a Status$' | head -n1)
[ -n "$status" ] || fail "no status window"
[ -z "$shots" ] || import -window root "$shots/port-message.png" 2>/dev/null || true

xdotool windowactivate --sync "$box" key --clearmodifiers Return
within 10 bash -c "! xdotool search --onlyvisible --name '^Qvo-3a$' >/dev/null 2>&1" ||
  fail "the message stayed after OK"
# Each activation of the window used to bring the message back at once.
for _ in 1 2 3; do
  xdotool windowactivate --sync "$status" 2>/dev/null
  if within 2 shown '^Qvo-3a$'; then fail "the message came back on activation"; fi
  xdotool windowminimize --sync "$status" 2>/dev/null
done
xdotool windowactivate --sync "$status" 2>/dev/null

server_pid=${pids[-1]}
# Whether a program other than the server listens on port $1.
taken_by_another() {
  local hex inode
  hex=$(printf '%04X' "$1")
  for inode in $(awk -v p=":$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { print $10 }' \
    /proc/net/tcp /proc/net/tcp6); do
    ls -l "/proc/$server_pid/fd" 2>/dev/null | grep -q "socket:\[$inode\]" || return 0
  done
  return 1
}
listening() { (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null && ! taken_by_another "$port"; }
answered() { listening || shown '^Qvo-3a$'; }
# A port found free may be taken by another test before the server has it; the server then
# says so, and another port is typed.
for attempt in 1 2 3 4 5; do
  port=$(python3 "$(dirname "$0")/../support/free_port.py")
  # The port box stands at the same place in every language's window.
  xdotool mousemove --window "$status" 155 150 click 1
  ((attempt == 1)) || xdotool key ctrl+a
  xdotool type --delay 20 "$port"
  xdotool key Tab
  within 10 answered || fail "the server does not listen on the typed port $port"
  if listening; then break; fi
  taken_by_another "$port" && ((attempt < 5)) || fail "a message came with the new port $port"
  box=$(windows '^Qvo-3a$' | head -n1)
  xdotool windowactivate --sync "$box" key --clearmodifiers Return
  within 10 bash -c "! xdotool search --onlyvisible --name '^Qvo-3a$' >/dev/null 2>&1" ||
    fail "the message stayed after OK"
done
if shown '^Qvo-3a$'; then fail "a message came with the new port"; fi
echo "one message, the port box emptied, port $port taken"
