#!/usr/bin/env bash
# Unpacks the Debian package that cpack made in <build-dir> into a temporary root and checks
# it as an installed system would use it: every file in its place, the launcher and the
# user unit valid, the icons at their sizes, and a first start that makes the user's own
# install folder from the template and serves it without writing into the system folders.
# Exit status 77 (skipped) when no package has been made yet.
set -euo pipefail
build=$1 name=$2
deb=$(ls -t "$build"/"$name"_*.deb 2>/dev/null | head -n 1 || true)
[ -n "$deb" ] || { echo "no $name package in $build: run cpack first"; exit 77; }

scratch=$(mktemp -d)
server=
cleanup() {
    [ -z "$server" ] || kill -KILL "$server" 2>/dev/null || true
    rm -rf "$scratch"
}
trap cleanup EXIT
root=$scratch/root
dpkg -x "$deb" "$root"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

echo "== $(basename "$deb")"
dpkg-deb --field "$deb" Package Version Depends
dpkg-deb --contents "$deb" | awk '{print $6}' | sed 's|^\./|/|' | grep -v '/$'

dpkg-deb --field "$deb" Depends | grep -q 'libpq5' || fail "the package does not depend on libpq5"
# The port may speak TLS: the server and pelmora-admin link OpenSSL.
dpkg-deb --field "$deb" Depends | grep -q 'libssl3' || fail "the package does not depend on libssl3"
# libpq is the PostgreSQL library's alone: the programs start without it.
needs_libpq() { [[ $(readelf -d "$root/$1" 2>/dev/null) == *"NEEDED"*"[libpq.so"* ]]; }
for program in usr/lib/pelmora/Qvo-3a.exe usr/lib/pelmora/pelmora-admin; do
    ! needs_libpq "$program" || fail "$program links libpq"
done
needs_libpq usr/lib/pelmora/pelmora-postgres.so || fail "pelmora-postgres.so does not link libpq"
# Qt is the windows' library's: the service maps none of it.
needs_qt() { [[ $(readelf -d "$root/$1" 2>/dev/null) == *"NEEDED"*"[libQt6"* ]]; }
! needs_qt usr/lib/pelmora/Qvo-3a.exe || fail "Qvo-3a.exe links Qt"
needs_qt usr/lib/pelmora/pelmora-windows.so || fail "pelmora-windows.so does not link Qt"

echo "== files in place"
executables=(usr/bin/pelmora usr/lib/pelmora/QVO.NET usr/lib/pelmora/Qvo-3a.exe
             usr/lib/pelmora/pelmora-admin)
files=(usr/lib/pelmora/pelmora-windows.so usr/lib/pelmora/pelmora-browser.so
       usr/lib/pelmora/pelmora-postgres.so
       usr/share/applications/pelmora.desktop
       usr/share/icons/hicolor/scalable/apps/pelmora.svg usr/lib/systemd/user/pelmora.service
       usr/share/pelmora/site/index.htm usr/share/pelmora/site/Config.qvo.template
       usr/share/doc/pelmora/README.md)
for f in "${executables[@]}"; do [ -x "$root/$f" ] || fail "$f is not an executable file"; done
for f in "${files[@]}"; do [ -f "$root/$f" ] || fail "$f is missing"; done
for generated in bin Config.qvo QVO-Log.txt LoadLog.txt; do
    [ ! -e "$root/usr/share/pelmora/site/$generated" ] || fail "the template holds $generated"
done
# The template is the shipped site, file for file.
site=$(cd "$(dirname "$0")/../site" && git ls-files . 2>/dev/null || true)
for f in $site; do [ -f "$root/usr/share/pelmora/site/$f" ] || fail "template lacks $f"; done

echo "== icons"
for size in 16 22 24 32 48 64 128 256; do
    png=$root/usr/share/icons/hicolor/${size}x${size}/apps/pelmora.png
    # A PNG's width and height are the big-endian words at bytes 16 and 20.
    got=$(od -An -tu1 -j16 -N8 "$png" 2>/dev/null | awk '{print $3*256+$4 "x" $7*256+$8}' || true)
    [ "$got" = "${size}x${size}" ] || fail "icon ${size}x${size} is ${got:-missing}"
done

stray=$(find "$root/usr/share/icons" -type f -not -path '*/apps/*')
[ -z "$stray" ] || fail "icons outside the theme's apps folders: $stray"

echo "== launcher"
desktop-file-validate "$root/usr/share/applications/pelmora.desktop" || fail "desktop-file-validate"
grep -qx 'Exec=pelmora' "$root/usr/share/applications/pelmora.desktop" || fail "launcher Exec"

echo "== user unit"
if command -v systemd-analyze >/dev/null; then
    # User units cannot be verified under another root, so the unit's paths are moved into
    # the unpacked one; any warning counts as a failure.
    unit=$scratch/unit/pelmora.service
    mkdir -p "$(dirname "$unit")" "$scratch/run"
    chmod 700 "$scratch/run"
    sed "s|=/usr/|=$root/usr/|" "$root/usr/lib/systemd/user/pelmora.service" >"$unit"
    out=$(XDG_RUNTIME_DIR=$scratch/run systemd-analyze verify --user "$unit" 2>&1) || fail "systemd-analyze verify: $out"
    [ -z "$out" ] || fail "systemd-analyze verify: $out"
else
    echo "systemd-analyze is not installed: unit not verified"
fi

echo "== first start"
before=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
export HOME=$scratch/home XDG_DATA_HOME=$scratch/data
folder=$("$root/usr/bin/pelmora" --folder)
[ "$folder" = "$XDG_DATA_HOME/pelmora" ] || fail "install folder is $folder"
[ -f "$folder/index.htm" ] || fail "the install folder was not made from the template"
[ "$(stat -c %a "$folder")" = 700 ] || fail "the install folder is open to others"
[ ! -e "$folder/bin" ] || fail "the install folder holds programs"
port=0
for try in $(seq 1 50); do
    candidate=$((20000 + RANDOM % 9000))
    if ! { (exec 3<>"/dev/tcp/127.0.0.1/$candidate"); } 2>/dev/null; then
        port=$candidate
        break
    fi
done
sed -i "s/^SERVERPORT=.*\r\$/SERVERPORT=$port\r/" "$folder/Config.qvo"
grep -q "^SERVERPORT=$port" "$folder/Config.qvo" || fail "Config.qvo has no SERVERPORT line"
"$root/usr/bin/pelmora" --service </dev/null >"$scratch/server.out" 2>&1 &
server=$!
# A passive file comes back as its bytes (after the HTTP headers where they are on).
for try in $(seq 1 100); do
    if { exec 3<>"/dev/tcp/127.0.0.1/$port"; } 2>/dev/null; then
        printf 'GET /style.css HTTP/1.0\r\n\r\n' >&3
        cat <&3 >"$scratch/reply" || true
        exec 3<&-
        break
    fi
    sleep 0.1
done
size=$(stat -c %s "$folder/style.css")
tail -c "$size" "$scratch/reply" 2>/dev/null | cmp -s - "$folder/style.css" ||
    fail "the packaged server did not serve the user's style.css: $(head -c 200 "$scratch/reply")"
# systemctl --user stop sends SIGTERM: the server ends by its own shut-down, with status 0.
kill -TERM "$server"
status=0
wait "$server" || status=$?
server=
[ "$status" = 0 ] || fail "server ended with status $status on SIGTERM: $(cat "$scratch/server.out")"
[ -f "$folder/QVO-Log.txt" ] || fail "the server's log file is not in the user's folder"

echo "== pelmora admin"
# The first administrator, made as the user makes one: the password on standard input, the
# account in the journal of the user's own folder.
printf 'package-check-pw\n' | "$root/usr/bin/pelmora" admin account add checker --role admin \
    >"$scratch/admin.out" 2>&1 || fail "pelmora admin account add: $(cat "$scratch/admin.out")"
"$root/usr/bin/pelmora" admin account list >"$scratch/admin.out" 2>&1 || true
grep -q '^checker  *checker  *admin ' "$scratch/admin.out" ||
    fail "pelmora admin account list: $(cat "$scratch/admin.out")"
[ -f "$folder/CareLog.db" ] || fail "the accounts are not in the user's folder"
"$root/usr/bin/pelmora" admin emergency checker >"$scratch/admin.out" 2>&1 || true
grep -q "^http://127\.0\.0\.1:$port/signin?link=" "$scratch/admin.out" ||
    fail "pelmora admin emergency: $(cat "$scratch/admin.out")"
status=0
"$root/usr/bin/pelmora" admin >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "pelmora admin without a command ended with status $status, not 2"
after=$(cd "$root" && find . -printf '%p %s %T@\n' | sort)
[ "$before" = "$after" ] || fail "running changed the system folders: $(diff <(echo "$before") <(echo "$after"))"

((failures == 0)) || { echo "$failures check(s) failed"; exit 1; }
echo "package checks passed"
