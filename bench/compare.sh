#!/usr/bin/env bash
# Serves the same files with Qvo-3a.exe, lighttpd (its SSI module doing the same three
# includes), nginx (one worker, ssi on) and the floor (bench/FloorServer.cpp: every reply
# ready in memory, one send), and loads them one after another in the same run, so the
# figures can be quoted as ratios on a shared, noisy machine. "details" is the server
# program with "Log All Details" selected. Qvo-3a runs as shipped, with framed replies
# (HTTPHEADERS=1), unless FRAMING=0 asks for the bare replies of a file without the key.
#
# Usage: bench/compare.sh [BUILD_DIR]        (lighttpd and nginx are installed when missing)
# Environment: ROUNDS (3), REQUESTS per server and target and round (40000), CONNECTIONS
# (64, split over two client processes), STARTS per server for the start-up clock (5),
# SOAK (0; a number of requests after which Qvo-3a's resident memory is read again),
# FRAMING (1), TLS (1; full: every handshake a full one), TLS_REQUESTS (4000, for the TLS
# rounds), PORT_BASE (28081; the servers
# listen on it and the next six ports).
# Start-up and idle memory are measured without a display and, where Xvfb is installed,
# with one ("qvo+X").
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build/release}
rounds=${ROUNDS:-3} requests=${REQUESTS:-40000} connections=${CONNECTIONS:-64}
starts=${STARTS:-5} soak=${SOAK:-0} framing=${FRAMING:-1}

missing=()
for tool in lighttpd nginx; do command -v "$tool" >/dev/null || missing+=("$tool"); done
if ((${#missing[@]})); then
  DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
fi
cmake --build "$build" --target Qvo-3a pelmora_windows_module detail_server floor_server loadclient \
  startclock >/dev/null
client="$build/bench/loadclient" clock="$build/bench/startclock"
floor=$(realpath "$build/bench/floor_server")

work=$(mktemp -d)
trap 'kill $(jobs -p) 2>/dev/null || true; wait 2>/dev/null; rm -rf "$work"' EXIT
chmod 755 "$work" # nginx's worker drops root

# --- The files: a 1 KB style sheet, a 4 KB page made of three includes, a 100 KB picture.
site="$work/site"
mkdir -p "$site/bin" "$site/inc"
text() { head -c $(($1 * 3 / 4)) /dev/urandom | base64 -w 76 | head -c "$1"; }
text 1024 >"$site/style.css"
head -c 102400 /dev/urandom >"$site/pic.gif"
for part in head body foot; do text 1000 >"$site/inc/$part.htm"; done
text 900 >"$work/own"
page() { # the page, with each directive or the text it names
  printf '<html>\r\n%s\r\n' "$("$1" head)"; cat "$work/own"
  printf '\r\n%s\r\n%s\r\n</html>\r\n' "$("$1" body)" "$("$1" foot)"
}
directive() { printf '<!--#include file="inc/%s.htm" -->' "$1"; }
included() { cat "$site/inc/$1.htm"; }
page directive >"$site/active.htm"
page included >"$work/active.expected"
targets=(/style.css /active.htm /pic.gif)
expect() {
  case $1 in
    /active.htm) echo "$work/active.expected" ;;
    *) echo "$site$1" ;;
  esac
}

# The same folder once more for the server with "Log All Details", on a port of its own.
cp -r "$site" "$work/details"
cp "$build/server/Qvo-3a.exe" "$build/server/pelmora-windows.so" "$site/bin/"
cp "$build/bench/detail_server" "$work/details/bin/"

base=${PORT_BASE:-28081}
declare -A port=([qvo]=$base [lighttpd]=$((base + 1)) [nginx]=$((base + 2)) [details]=$((base + 3))
                 [floor]=$((base + 4)) [qvo-tls]=$((base + 5)) [lighttpd-tls]=$((base + 6)))
for p in "${port[@]}"; do
  # A server left over from another run would answer in place of the one started here.
  if (exec 3<>"/dev/tcp/127.0.0.1/$p") 2>/dev/null; then
    echo "port $p is already in use" >&2
    exit 1
  fi
done
config() { # port
  printf 'LANGUAGE1=en-US\r\nSERVERPORT=%s\r\n' "$1"
  if [ "$framing" = 1 ]; then printf 'HTTPHEADERS=1\r\n'; fi
}
config "${port[qvo]}" >"$site/Config.qvo"
config "${port[details]}" >"$work/details/Config.qvo"
cat >"$work/lighttpd.conf" <<CONF
server.document-root = "$site"
server.port = ${port[lighttpd]}
server.bind = "127.0.0.1"
server.max-connections = 1024
server.modules += ("mod_ssi")
ssi.extension = (".htm")
mimetype.assign = (".css" => "text/css", ".gif" => "image/gif", ".htm" => "text/html")
CONF
cat >"$work/nginx.conf" <<CONF
daemon off;
worker_processes 1;
pid $work/nginx.pid;
error_log $work/nginx-error.log;
events { worker_connections 1024; }
http {
  include /etc/nginx/mime.types;
  access_log off;
  sendfile on;
  client_body_temp_path $work/nginx-body;
  proxy_temp_path $work/nginx-proxy;
  fastcgi_temp_path $work/nginx-fastcgi;
  uwsgi_temp_path $work/nginx-uwsgi;
  scgi_temp_path $work/nginx-scgi;
  server {
    listen 127.0.0.1:${port[nginx]};
    root $site;
    location / { ssi on; }
  }
}
CONF

declare -A run=(
  [qvo]="env QT_QPA_PLATFORM=offscreen $site/bin/Qvo-3a.exe"
  [details]="env QT_QPA_PLATFORM=offscreen $work/details/bin/detail_server"
  [lighttpd]="lighttpd -D -f $work/lighttpd.conf"
  [nginx]="nginx -c $work/nginx.conf"
  [floor]="$floor ${port[floor]} $work /style.css=site/style.css \
           /active.htm=active.expected /pic.gif=site/pic.gif"
)
folder() { if [ "$1" = details ]; then echo "$work/details"; else echo "$site"; fi; }
servers=(qvo lighttpd nginx details floor)

median() { sort -n | awk '{v[NR]=$1} END {print v[int((NR+1)/2)]}'; }

# --- Start-up to the first reply and idle memory, warm: one throw-away start first.
# With a display the server also loads the windows; the window manager is not needed to
# draw them, so a bare Xvfb is enough.
starting=("${servers[@]}")
if command -v Xvfb >/dev/null; then
  display=:$((90 + RANDOM % 100))
  Xvfb "$display" -nolisten tcp >/dev/null 2>&1 &
  for ((i = 0; i < 100; i++)); do [ -e "/tmp/.X11-unix/X${display#:}" ] && break; sleep 0.05; done
  run[qvo+X]="env -u QT_QPA_PLATFORM DISPLAY=$display $site/bin/Qvo-3a.exe"
  port[qvo+X]=${port[qvo]}
  starting=(qvo qvo+X "${servers[@]:1}")
fi
echo "== start-up to the first reply (median of $starts warm starts) and idle RSS"
for s in "${starting[@]}"; do
  dir=$(folder "$s")
  # shellcheck disable=SC2086
  (cd "$dir" && "$OLDPWD/$clock" "${port[$s]}" /style.css -- ${run[$s]}) >/dev/null
  for ((i = 0; i < starts; i++)); do
    # shellcheck disable=SC2086
    (cd "$dir" && "$OLDPWD/$clock" "${port[$s]}" /style.css -- ${run[$s]})
  done >"$work/start.$s"
  printf '%-9s %6.1f ms  %6.1f MiB\n' "$s" "$(awk '{print $1}' "$work/start.$s" | median)" \
    "$(awk '{print $3 / 1024}' "$work/start.$s" | median)"
done

# --- Load: every target on every server in each round, two client processes each.
declare -A pid
for s in "${servers[@]}"; do
  # shellcheck disable=SC2086
  (cd "$(folder "$s")" && exec ${run[$s]}) >/dev/null 2>&1 &
  pid[$s]=$!
done
for s in "${servers[@]}"; do
  for ((i = 0; i < 100; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/${port[$s]}") 2>/dev/null && break
    sleep 0.05
  done
done
# nginx's master started the worker that serves.
pid[nginx]=$(cat "/proc/${pid[nginx]}/task/${pid[nginx]}/children" | awk '{print $1}')

ticks() { awk '{print $14 + $15}' "/proc/$1/stat"; } # user and system time
load() { # server target -> "requests/s p99_us cpu_us_per_request"
  local half=$((connections / 2)) n=$((requests / 2)) file t0
  file=$(expect "$2")
  t0=$(ticks "${pid[$1]}")
  "$client" "${port[$1]}" "$2" "$half" "$n" "$file" >"$work/a" &
  "$client" "${port[$1]}" "$2" "$half" "$n" "$file" >"$work/b"
  wait $!
  # Throughput adds up; the latency quoted is the higher of the two clients' p99.
  cat "$work/a" "$work/b" | awk -v cpu=$(($(ticks "${pid[$1]}") - t0)) -v hz="$(getconf CLK_TCK)" \
    -v n="$requests" '{r += $1; if ($8 > p) p = $8} END {printf "%d %d %.1f\n", r, p, cpu / hz * 1e6 / n}'
}

ratio() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", a / b}'; }
echo
echo "== load: $requests requests per server and target, $connections connections, two clients"
echo "(each server: requests/s, p99 latency, CPU time per request)"
printf '%-11s %-5s | %23s | %23s | %23s | %23s | %23s | %6s %6s %7s %6s\n' target round \
  "Qvo-3a" "lighttpd" "nginx" "details" "floor" "Q/l" "Q/n" "det/Q" "Q/f"
for ((round = 1; round <= rounds; round++)); do
  # Each round starts with another server: the kernel's cost of a connection grows with
  # the closed connections it still remembers, so no server should always come last.
  shift=$(((round - 1) % ${#servers[@]}))
  order=("${servers[@]:shift}" "${servers[@]:0:shift}")
  for t in "${targets[@]}"; do
    declare -A rps=() p99=() cpu=()
    for s in "${order[@]}"; do
      read -r rps[$s] p99[$s] cpu[$s] < <(load "$s" "$t")
    done
    ql=$(ratio "${rps[qvo]}" "${rps[lighttpd]}")
    qn=$(ratio "${rps[qvo]}" "${rps[nginx]}")
    dq=$(ratio "${rps[details]}" "${rps[qvo]}")
    qf=$(ratio "${rps[qvo]}" "${rps[floor]}")
    # CPU time per request, peer over Qvo-3a: steadier than requests/s on a busy machine.
    cl=$(ratio "${cpu[lighttpd]}" "${cpu[qvo]}")
    cn=$(ratio "${cpu[nginx]}" "${cpu[qvo]}")
    cd=$(ratio "${cpu[qvo]}" "${cpu[details]}")
    line=$(printf '%-11s %-5s' "$t" "$round")
    for s in "${servers[@]}"; do
      line+=$(printf ' | %6d %6dus %5.1fus' "${rps[$s]}" "${p99[$s]}" "${cpu[$s]}")
    done
    printf '%s | %6s %6s %7s %6s\n' "$line" "$ql" "$qn" "$dq" "$qf"
    echo "$t $ql $qn $dq $cl $cn $cd $qf" >>"$work/ratios"
  done
done
echo
echo "== ratios over $rounds rounds: median (lowest-highest); above 1 is Qvo-3a ahead"
names=("" "" "requests/s Qvo-3a/lighttpd" "Qvo-3a/nginx" "details/Qvo-3a"
       "CPU per request lighttpd/Qvo-3a" "nginx/Qvo-3a" "Qvo-3a/details" "requests/s Qvo-3a/floor")
for t in "${targets[@]}"; do
  line=$(printf '%-11s' "$t")
  for col in 2 3 4 8 5 6 7; do
    values=$(awk -v t="$t" -v c="$col" '$1 == t {print $c}' "$work/ratios")
    ((col == 5)) && line+=$'\n           '
    line+=$(printf '  %s %s (%s-%s)' "${names[$col]}" "$(echo "$values" | median)" \
      "$(echo "$values" | sort -n | head -1)" "$(echo "$values" | sort -n | tail -1)")
  done
  echo "$line"
done

rss() { awk '/^VmRSS/ {r = $2} /^VmHWM/ {h = $2} END {printf "%.1f MiB (peak %.1f)", r / 1024, h / 1024}' "/proc/$1/status"; }
echo
echo "== resident memory after the load"
for s in "${servers[@]}"; do printf '%-9s %s\n' "$s" "$(rss "${pid[$s]}")"; done
if ((soak > 0)); then
  before=$(awk '/^VmRSS/ {print $2}' "/proc/${pid[qvo]}/status")
  "$client" "${port[qvo]}" /style.css "$connections" "$soak" "$site/style.css" >/dev/null
  after=$(awk '/^VmRSS/ {print $2}' "/proc/${pid[qvo]}/status")
  printf 'Qvo-3a    %d more requests: RSS %.1f -> %.1f MiB (%+d KiB)\n' "$soak" \
    "$(echo "$before" | awk '{print $1 / 1024}')" "$(echo "$after" | awk '{print $1 / 1024}')" \
    $((after - before))
fi

# --- Over TLS: Qvo-3a with TLSCERT= and TLSKEY= (which frames every reply) and lighttpd with
# mod_openssl, on one certificate made for this run, loaded beside the plain servers in the
# same rounds. Each client connection resumes the session of the one before it, as a browser
# does with the tickets both servers send; TLS=full in the environment makes every handshake
# a full one.
command -v openssl >/dev/null || DEBIAN_FRONTEND=noninteractive apt-get install -y -qq openssl >/dev/null
tls_mode=${TLS:-1}
# A handshake costs far more than a reply: fewer requests keep the TLS rounds short.
requests=${TLS_REQUESTS:-4000}
cp -r "$site" "$work/tls"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=localhost \
  -keyout "$work/tls/key.pem" -out "$work/tls/cert.pem" >/dev/null 2>&1
chmod 600 "$work/tls/key.pem"
printf 'LANGUAGE1=en-US\r\nSERVERPORT=%s\r\nTLSCERT=cert.pem\r\nTLSKEY=key.pem\r\n' \
  "${port[qvo-tls]}" >"$work/tls/Config.qvo"
sed -e "s/^server.port = .*/server.port = ${port[lighttpd-tls]}/" "$work/lighttpd.conf" \
  >"$work/lighttpd-tls.conf"
cat >>"$work/lighttpd-tls.conf" <<CONF
server.modules += ("mod_openssl")
ssl.engine = "enable"
ssl.pemfile = "$work/tls/cert.pem"
ssl.privkey = "$work/tls/key.pem"
ssl.openssl.ssl-conf-cmd = ("MinProtocol" => "TLSv1.2")
CONF
(cd "$work/tls" && exec env QT_QPA_PLATFORM=offscreen "$work/tls/bin/Qvo-3a.exe") >/dev/null 2>&1 &
pid[qvo-tls]=$!
lighttpd -D -f "$work/lighttpd-tls.conf" >/dev/null 2>&1 &
pid[lighttpd-tls]=$!
for s in qvo-tls lighttpd-tls; do
  for ((i = 0; i < 100; i++)); do
    (exec 3<>"/dev/tcp/127.0.0.1/${port[$s]}") 2>/dev/null && break
    sleep 0.05
  done
done
echo
echo "== over TLS: $requests requests per server and target, $connections connections"
echo "(each: requests/s, p99 latency, CPU time per request; the plain servers of the same round beside)"
printf '%-11s %-5s | %23s | %23s | %23s | %23s | %6s %6s %6s\n' target round \
  "Qvo-3a" "Qvo-3a TLS" "lighttpd" "lighttpd TLS" "Qt/lt" "lt/Qt" "Qt/Q"
for ((round = 1; round <= rounds; round++)); do
  for t in "${targets[@]}"; do
    declare -A rps=() p99=() cpu=()
    for s in qvo qvo-tls lighttpd lighttpd-tls; do
      case $s in *-tls) mode=$tls_mode ;; *) mode=0 ;; esac
      read -r rps[$s] p99[$s] cpu[$s] < <(TLS=$mode load "$s" "$t")
    done
    printf '%-11s %-5s |' "$t" "$round"
    for s in qvo qvo-tls lighttpd lighttpd-tls; do
      printf ' %7d %6dus %6.1fus |' "${rps[$s]}" "${p99[$s]}" "${cpu[$s]}"
    done
    # Requests/s over TLS against lighttpd's, lighttpd's CPU time per request against
    # Qvo-3a's (the steadier figure), and what TLS leaves of Qvo-3a's plain requests/s.
    printf ' %6s %6s %6s\n' "$(ratio "${rps[qvo-tls]}" "${rps[lighttpd-tls]}")" \
      "$(ratio "${cpu[lighttpd-tls]}" "${cpu[qvo-tls]}")" "$(ratio "${rps[qvo-tls]}" "${rps[qvo]}")"
  done
done
printf 'Qvo-3a TLS resident memory after the load: %s\n' "$(rss "${pid[qvo-tls]}")"
