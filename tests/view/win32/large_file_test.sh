#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The real Win32 window under Wine opens a password file of 200,000 users
# round after round and must answer throughout: each round starts the
# program, opens the file through the "..." of "Old file", waits for the full
# layout that shows the list, and presses Quit, after which the program must
# end. A window that hangs while it reads (as a worker thread once made it)
# fails the round.
#   large_file_test.sh BIN_DIR WINE_RUN PREFIX [ROUNDS]
set -euo pipefail

bin="$1" run="$2" prefix="$3" rounds="${4:-20}"
source "$(dirname "$0")/wine_window.sh" large
round=0
on_failure() { echo "in round $round" >&2; }

# A portable copy beside its data.ini, and the file in a folder of its own.
portable_copy
mkdir -p "$work/site"
file="$work/site/.htpasswd"
python3 - "$file" <<'PY'
import sys
with open(sys.argv[1], "w", newline="\n") as f:
    for i in range(200000):
        f.write(f"user{i:06d}:$apr1$9pzzLMZH$Iry7n7VRnyBkORfEMUTvd/\n")
PY
start_display 1024x768

height() { xdotool getwindowgeometry --shell "$1" 2>/dev/null | sed -n 's/^HEIGHT=//p'; }
click_pause=0.3
btn2_compact=(3907 1567) command2_full=(3727 4027)

for round in $(seq "$rounds"); do
  "$run" --prefix "$prefix" "$work/app/keywarden.exe" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  main=$(window Keywarden)
  xdotool windowfocus --sync "$main" 2>/dev/null || true
  sleep 0.5
  compact=$(height "$main")

  click "${btn2_compact[@]}"
  dialog=$(window "Open Apache htpasswd file")
  xdotool windowfocus --sync "$dialog" 2>/dev/null || true
  sleep 0.5
  xdotool type --delay 20 "$(winpath "$file")"
  xdotool key Return

  # The full layout comes once the list was read; a hung window never gets there.
  for _ in $(seq 300); do
    [[ "$(height "$main")" != "$compact" ]] && break
    sleep 0.2
  done
  [[ "$(height "$main")" != "$compact" ]] || fail "the window never showed the list"
  sleep 0.3
  click "${command2_full[@]}"
  for _ in $(seq 150); do
    kill -0 "$app" 2>/dev/null || break
    sleep 0.2
  done
  if kill -0 "$app" 2>/dev/null; then
    fail "Quit did not end the program"
  fi
  wait "$app" 2>/dev/null || true
done
[[ "$(head -c 10 "$file")" == "user000000" ]] || fail "the file was changed"
echo "opened a file of 200,000 users $rounds times; the window answered every time"
