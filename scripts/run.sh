#!/usr/bin/env bash
# Sets up, builds, installs both programs into site/bin/ and starts the server through the
# loader with site/ as the current folder (include directives are read from there). Then
# says where the care log is and how to stop the server.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/setup-debian.sh
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=Release
cmake --build build/release -j "$(nproc)"
cmake --install build/release

# Only root may listen on port 80, so everybody else gets 8080. Browsers and curl accept
# replies on other ports only with a status line and header, which HTTPHEADERS=1 turns on.
config=site/Config.qvo
if [ ! -f "$config" ]; then
  cp site/Config.qvo.template "$config"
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
  program=$(readlink -f site/bin/Qvo-3a.exe)
  for exe in /proc/[0-9]*/exe; do
    # A program replaced by a new build while it runs reads as "(deleted)".
    case "$(readlink "$exe" 2>/dev/null)" in "$program" | "$program (deleted)") ;; *) continue ;; esac
    p=${exe#/proc/}
    echo "${p%/exe}"
    return 0
  done
  return 1
}

listening() {
  (exec 3<>"/dev/tcp/127.0.0.1/$1") 2>/dev/null
}

tell_where() {
  local host suffix=""
  host=$(hostname)
  host=${host%%.*}
  [ "$port" = 80 ] || suffix=":$port"
  echo
  echo "The care log: http://$host$suffix/index.htm (on this machine also http://127.0.0.1$suffix/)"
  if grep -qia '^SIGNIN=1' "$config"; then
    echo "Sign-in is on. Make the first administrator here, on the workstation:"
    echo "  (cd site && bin/pelmora-admin account add NAME --role admin)"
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

(cd site && ./bin/QVO.NET "$@")

# The loader does not wait for the server; wait here until it answers, at most 30 s.
pid=""
for _ in $(seq 300); do
  [ -n "$pid" ] || pid=$(server_pid) || pid=""
  if [ -n "$pid" ] && [ "$port" -ge 1 ] && listening "$port"; then
    tell_where "$pid"
    exit 0
  fi
  sleep 0.1
done
if [ -n "$pid" ]; then
  echo "The server (process $pid) does not listen on port $port; look at its status window."
  echo "To stop it: kill $pid"
else
  echo "The server did not start; see site/LoadLog.txt." >&2
fi
exit 1
