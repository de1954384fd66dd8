#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The real Win32 window under Wine, driven by keyboard through xdotool on a
# private X server: make a password file with one user, which the Linux Apache
# HTTP Server must accept; then open it, add a user and delete one; last, the
# window's own checks (test_win_window.exe) on the same display.
#   window_smoke_test.sh BIN_DIR WINE_RUN PREFIX [SCREENSHOT.png]
# With SCREENSHOT, the window is saved once it lists two users.
set -euo pipefail

bin="$1" run="$2" prefix="$3" shot="${4:-}"
source "$(dirname "$0")/wine_window.sh" window
on_failure() { [[ -f "$work/app/.htpasswd" ]] && cat "$work/app/.htpasswd" >&2; }

# A portable copy: a data.ini beside the program keeps its data there, and
# with no folder chosen a new password file is made there too.
portable_copy
start_display 1024x768

"$run" --prefix "$prefix" "$work/app/keywarden.exe" >/dev/null 2>&1 &
pids+=($!)

keys() { xdotool key --delay 80 "$@"; sleep 0.5; }
type_text() { xdotool type --delay 60 "$1"; sleep 0.3; }
wait_for() {  # a condition, checked for up to 30 s
  for _ in $(seq 150); do eval "$1" && return; sleep 0.2; done
  fail "$2"
}

main=$(window Keywarden)
xdotool windowfocus --sync "$main" 2>/dev/null || true
sleep 2
screenshot() {
  local X Y WIDTH HEIGHT
  # The pointer off the window, so that no hint covers what is saved.
  xdotool mousemove 1000 740
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xwd -silent -root -out "$work/screen.xwd"
  python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$shot" "$X" "$Y" "$WIDTH" "$HEIGHT"
}

# Centres of the controls that are used, in the compact and the full layout.
txt1=(2707 262) txt2=(2707 622) list_first=(2707 1290) btndel=(847 1687)
command1_compact=(1507 3187) command1_full=(1507 4027)
btn2_compact=(3907 1567) btn2_full=(3907 2407)
bcrypt_compact=(2100 2647)

# Make: a user and a password, bcrypt, then "Make .htpasswd file...".
click "${txt1[@]}"
type_text alice
click "${txt2[@]}"
type_text 'Alice-pw1'
click "${bcrypt_compact[@]}"
click "${command1_compact[@]}"
file="$work/app/.htpasswd"
wait_for '[[ -s "$file" ]] && grep -q "^alice:" "$file"' "no password file made"
grep -q '^alice:\$2y\$' "$file" || fail "alice's hash is not bcrypt: $(cat "$file")"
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

# Open it through the "..." of "Old file".
click "${btn2_compact[@]}"
dialog=$(window "Open Apache htpasswd file")
xdotool windowfocus --sync "$dialog" 2>/dev/null || true
sleep 1
type_text "$(winpath "$file")"
keys Return
sleep 2

# Update: add bob, keeping alice ("One user only" is cleared in this mode).
click "${txt1[@]}"
type_text bob
click "${txt2[@]}"
type_text 'Bob-pw2'
click "${command1_full[@]}"
wait_for 'grep -q "^bob:" "$file"' "bob was not added"
grep -q '^alice:' "$file" || fail "alice was lost by the update"
wait_for '[[ $(status bob:Bob-pw2) == 200 ]]' "Apache refused bob"
[[ -n "$shot" ]] && screenshot

# Delete: pick alice, the first user, then "delete user" and confirm.
click "${list_first[@]}"
click "${btndel[@]}"
sleep 1
# "Are you shure?" defaults to Cancel: over to OK first.
keys shift+Tab space
wait_for '! grep -q "^alice:" "$file"' "alice was not deleted"
grep -q '^bob:' "$file" || fail "bob was lost by the delete"
wait_for '[[ $(status alice:Alice-pw1) == 401 ]]' "Apache still takes alice"
[[ $(status bob:Bob-pw2) == 200 ]] || fail "Apache refused bob after the delete"

# A user added to a file deep in a folder tree: the window's foot, read by
# OCR as a person reads it, names the user and the folder that holds the file.
if command -v tesseract >/dev/null; then
  deep="$work/web/customers/shopfront"
  mkdir -p "$deep"
  htpasswd -cbm "$deep/.htpasswd" erin Erin-pw1 >/dev/null 2>&1
  click "${btn2_full[@]}"
  dialog=$(window "Open Apache htpasswd file")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 1
  type_text "$(winpath "$deep/.htpasswd")"
  keys Return
  sleep 2
  click "${txt1[@]}"
  type_text carol
  click "${txt2[@]}"
  type_text 'Carol-pw1'
  click "${command1_full[@]}"
  wait_for 'grep -q "^carol:" "$deep/.htpasswd"' "carol was not added to the deep file"
  sleep 1
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xwd -silent -root -out "$work/screen.xwd"
  foot=$((525 / 15))
  python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$work/foot.png" "$X" "$((Y + HEIGHT - foot))" "$WIDTH" "$foot" 4
  [[ -n "${KEYWARDEN_FOOT_PICTURE:-}" ]] && cp "$work/foot.png" "$KEYWARDEN_FOOT_PICTURE"
  read_foot=$(tesseract "$work/foot.png" stdout --psm 6 2>/dev/null || true)
  grep -q carol <<<"$read_foot" || fail "the foot does not name carol: $read_foot"
  # The small bitmap face's "f" reads as a "t" to OCR at times.
  grep -Eq 'shop[ft]ront' <<<"$read_foot" || fail "the foot does not name shopfront: $read_foot"
fi

# The status window, its announcements, the hints and bcrypt's group, checked
# from inside a window of their own on this display.
if ! "$run" --prefix "$prefix" "$bin/test_win_window.exe" >"$work/window-test.log" 2>&1; then
  cat "$work/window-test.log" >&2
  fail "the window's own checks failed"
fi

# Every caption whole at 144 and 192 dpi too, then the prefix back at 96.
set_dpi() {
  "$run" --prefix "$prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$run" --prefix "$prefix" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$1" /f >/dev/null 2>&1
  "$run" --prefix "$prefix" --release
}
for dpi in 144 192; do
  set_dpi "$dpi"
  if ! "$run" --prefix "$prefix" "$bin/test_win_window.exe" --gtest_filter='*EveryCaption*:*StatusWindow*:*Widening*' \
      >"$work/window-test-$dpi.log" 2>&1; then
    set_dpi 96
    cat "$work/window-test-$dpi.log" >&2
    fail "the window's own checks failed at $dpi dpi"
  fi
done
set_dpi 96
echo "window smoke test passed"
