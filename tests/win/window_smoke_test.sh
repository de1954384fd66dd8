#!/usr/bin/env bash
# The real Win32 window under Wine, driven by keyboard through xdotool on a
# private X server: make a password file with one user, which the Linux Apache
# HTTP Server must accept; then open it, add a user and delete one.
#   window_smoke_test.sh BIN_DIR WINE_RUN PREFIX [SCREENSHOT.xwd]
set -euo pipefail

bin="$1" run="$2" prefix="$3" shot="${4:-}"
work=$(mktemp -d /tmp/keywarden-window-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
fail() { echo "FAILED: $*" >&2; exit 1; }

# A portable copy: a data.ini beside the program keeps its data there, and
# with no folder chosen a new password file is made there too.
mkdir -p "$work/app"
cp "$bin/keywarden.exe" "$bin/htpasswd.exe" "$work/app/"
: >"$work/app/data.ini"
winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1024x768x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done 2>/dev/null || sleep 2

"$run" --prefix "$prefix" "$work/app/keywarden.exe" >/dev/null 2>&1 &
pids+=($!)

window() {  # waits for a top-level window by its exact title
  for _ in $(seq 150); do
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | tail -1) && [[ -n "$id" ]] && { echo "$id"; return; }
    sleep 0.2
  done
  fail "no window \"$1\""
}
keys() { xdotool key --delay 80 "$@"; sleep 0.5; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }
wait_for() {  # a condition, checked for up to 30 s
  for _ in $(seq 150); do eval "$1" && return; sleep 0.2; done
  fail "$2"
}

main=$(window Keywarden)
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 2
[[ -n "$shot" ]] && xwd -silent -root -out "$shot"

# Make: user name, Tab to the password, Tab to "Make .htpasswd file...".
type_text alice
keys Tab
type_text 'Alice-pw1'
keys Tab space
file="$work/app/.htpasswd"
wait_for '[[ -s "$file" ]] && grep -q "^alice:" "$file"' "no password file made"
sleep 1

# The Linux Apache HTTP Server accepts what the window made.
port=$((20000 + RANDOM % 20000))
mkdir -p "$work/apache/www"
echo hello >"$work/apache/www/index.html"
{
  echo "ServerName 127.0.0.1"
  echo "Listen 127.0.0.1:$port"
  echo "PidFile $work/apache/httpd.pid"
  echo "DefaultRuntimeDir $work/apache"
  echo "ErrorLog $work/apache/error.log"
  for m in mpm_event authn_core authn_file authz_core authz_user auth_basic; do
    echo "LoadModule ${m}_module /usr/lib/apache2/modules/mod_$m.so"
  done
  echo "DocumentRoot \"$work/apache/www\""
  echo "<Directory \"$work/apache/www\">"
  echo "  AuthType Basic"
  echo "  AuthName keywarden"
  echo "  AuthUserFile \"$file\""
  echo "  Require valid-user"
  echo "</Directory>"
} >"$work/apache/httpd.conf"
/usr/sbin/apache2 -X -f "$work/apache/httpd.conf" &
pids+=($!)
status() { curl -s -o /dev/null -w '%{http_code}' -u "$1" "http://127.0.0.1:$port/index.html" || true; }
wait_for '[[ $(status x:y) == 401 ]]' "Apache did not start"
[[ $(status alice:Alice-pw1) == 200 ]] || fail "Apache refused alice"
[[ $(status alice:wrong) == 401 ]] || fail "Apache took a wrong password"

# Open it: focus is on Command1; Tab to Command2, the hash shown, "?",
# "New .htpasswd file", then the "..." of "Old file".
keys Tab Tab Tab Tab Tab space
dialog=$(window "Open Apache htpasswd file")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 1
type_text "$(winpath "$file")"
keys Return
sleep 2

# Update: add bob with SHA kept as MD5 default; the focus is on "Old file":
# Tab goes round to the user name.
xdotool windowfocus --sync "$main" 2>/dev/null || true
keys Tab Tab Tab Tab Tab Tab
type_text bob
keys Tab Tab
type_text 'Bob-pw2'
keys Tab space
wait_for 'grep -q "^bob:" "$file"' "bob was not added"
grep -q '^alice:' "$file" || fail "alice was lost by the update"
wait_for '[[ $(status bob:Bob-pw2) == 200 ]]' "Apache refused bob"

# Delete: from Command1 back to the list, where Home picks alice; then on to
# "delete user" (password, Command1, Quit, the hash shown) and confirm.
keys shift+Tab shift+Tab Home
sleep 1
keys Tab Tab Tab Tab Tab space
sleep 1
# "Are you shure?" defaults to Cancel: over to OK first.
keys shift+Tab space
wait_for '! grep -q "^alice:" "$file"' "alice was not deleted"
grep -q '^bob:' "$file" || fail "bob was lost by the delete"
wait_for '[[ $(status alice:Alice-pw1) == 401 ]]' "Apache still takes alice"
[[ $(status bob:Bob-pw2) == 200 ]] || fail "Apache refused bob after the delete"
echo "window smoke test passed"
