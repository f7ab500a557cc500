#!/usr/bin/env bash
# Starts the server of an install folder (default site/, where scripts/run.sh installs it)
# through its loader, with the folder as the current one (include directives are read from
# there). Says where the care log is only once this server listens on its port; else why
# not, with a non-zero status. What the server prints goes to <folder>/server-output.log,
# so that a pipe this script writes to ends with it.
#
#   start.sh [FOLDER] [loader arguments...]
set -euo pipefail
folder=${1:-site}
shift || true
cd "$folder"

# Only root may listen on port 80, so everybody else gets 8080. Browsers and curl accept
# replies on other ports only with a status line and header, which HTTPHEADERS=1 turns on.
config=Config.qvo
if [ ! -f "$config" ]; then
  cp Config.qvo.template "$config"
  [ "$(id -u)" -eq 0 ] || sed -i 's/^SERVERPORT=80\r$/SERVERPORT=8080\r/' "$config"
fi
port=$(grep -ia '^SERVERPORT=' "$config" | head -n 1 | sed -E 's/^[^=]*=[[:space:]]*([0-9]*).*/\1/' || true)
port=$((10#${port:-0}))
if [ "$port" != 80 ] && ! grep -qia 'HTTPHEADERS=' "$config"; then
  printf 'HTTPHEADERS=1\r\n' >> "$config"
  echo "Added HTTPHEADERS=1 to $config: browsers show the care log on port $port only with it."
fi

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then export QT_QPA_PLATFORM=offscreen; fi

# The server started from this install folder, if one runs.
server_pid() {
  local program exe p
  program=$(readlink -f bin/Qvo-3a.exe)
  for exe in /proc/[0-9]*/exe; do
    # A program replaced by a new build while it runs reads as "(deleted)".
    case "$(readlink "$exe" 2>/dev/null)" in "$program" | "$program (deleted)") ;; *) continue ;; esac
    p=${exe#/proc/}
    echo "${p%/exe}"
    return 0
  done
  return 1
}

# The inodes of the sockets that listen on TCP port $1, on any address.
listeners() {
  local hex
  hex=$(printf ':%04X' "$1")
  awk -v p="$hex" '$4 == "0A" && substr($2, length($2) - 4) == p { print $10 }' \
    /proc/net/tcp /proc/net/tcp6 2>/dev/null || true
}

# Whether process $1 holds a socket that listens on port $2: another program on the same
# port answers too, but it is not the care log.
holds_listener() {
  local inode fd
  for inode in $(listeners "$2"); do
    for fd in /proc/"$1"/fd/*; do
      [ "$(readlink "$fd" 2>/dev/null)" = "socket:[$inode]" ] && return 0
    done
  done
  return 1
}

# Whether Config.qvo sets key $1 (TLSCERT, TLSKEY) to something.
config_sets() {
  grep -qiaE "^$1=[[:space:]]*[^[:space:]]" "$config"
}

tell_where() {
  local host suffix="" address scheme=http default=80
  host=$(hostname)
  host=${host%%.*}
  # With a certificate and its key the port speaks TLS only.
  if config_sets TLSCERT && config_sets TLSKEY; then
    scheme=https
    default=443
  fi
  [ "$port" = "$default" ] || suffix=":$port"
  echo
  echo "The care log: $scheme://$host$suffix/index.htm (on this machine also $scheme://127.0.0.1$suffix/)"
  # Tablets on the ward seldom know the workstation's name. The server listens on IPv4
  # only, on the address LISTEN= names or on all of them.
  local listen
  listen=$(grep -ia '^LISTEN=' "$config" | head -n 1 | sed -E 's/^[^=]*=[[:space:]]*([0-9.]*).*/\1/' || true)
  for address in ${listen:-$(hostname -I 2>/dev/null || true)}; do
    case "$address" in *:* | 127.*) continue ;; esac
    echo "  from another machine of the network also: $scheme://$address$suffix/index.htm"
  done
  echo "The server's own messages: $folder/server-output.log"
  if grep -qia '^SIGNIN=1' "$config"; then
    echo "Sign-in is on. Make the first administrator here, on the workstation:"
    echo "  (cd $folder && bin/pelmora-admin account add NAME --role admin)"
  fi
  if [ "${QT_QPA_PLATFORM:-}" = offscreen ]; then
    echo "To stop the server: kill $1"
  else
    echo "To stop the server: press Exit in its status window (or: kill $1)"
  fi
}

if pid=$(server_pid); then
  echo "The server already runs (process $pid)."
  tell_where "$pid"
  exit 0
fi

if [ "$port" -lt 1 ] || [ "$port" -gt 32767 ]; then
  echo "SERVERPORT in $config is not a port the server can listen on (1 to 32767)." >&2
  exit 1
fi
if [ -n "$(listeners "$port")" ]; then
  echo "Another program already listens on port $port, so the server would not get it." >&2
  echo "Stop that program, or choose another SERVERPORT in $config, and run this again." >&2
  exit 1
fi

# Its output goes to a file, not to whatever this script writes to: the server outlives the
# script, and would hold a pipe open until it ends.
./bin/QVO.NET "$@" </dev/null >>server-output.log 2>&1

# The loader does not wait for the server; wait here until it listens, at most 30 s.
pid=""
for _ in $(seq 300); do
  [ -n "$pid" ] || pid=$(server_pid) || pid=""
  if [ -n "$pid" ] && holds_listener "$pid" "$port"; then
    tell_where "$pid"
    exit 0
  fi
  sleep 0.1
done
if [ -n "$pid" ]; then
  echo "The server (process $pid) does not listen on port $port; $folder/server-output.log and" >&2
  echo "its status window say why. To stop it: kill $pid" >&2
else
  echo "The server did not start; see $folder/bin/LoadLog.txt and $folder/server-output.log." >&2
fi
exit 1
