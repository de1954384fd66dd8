# SPDX-License-Identifier: Apache-2.0
# What the Win32 window's scripts share, sourced by each of them:
#   source wine_window.sh NAME
# gives a work folder /tmp/keywarden-NAME-XXXXXX that goes at exit together
# with every process listed in `pids`, and:
#   fail TEXT             say what failed (the screen saved to
#                         $KEYWARDEN_SMOKE_FAILURE when set) and stop; a script
#                         may define on_failure to add what it knows
#   portable_copy         keywarden.exe and htpasswd.exe from $bin in $work/app,
#                         beside an empty data.ini, which keeps the data there
#   winpath PATH          the path as Wine's Z: drive names it
#   start_display SIZE    a private X server (SIZE like 1024x768), $DISPLAY set
#   window TITLE          waits for the newest top-level window of that exact title
#   click X Y             a click on the window $main, at a point in twips from its
#                         client area's corner (15 twips a pixel at 96 dpi);
#                         then a pause of $click_pause seconds

work=$(mktemp -d "/tmp/keywarden-$1-XXXXXX")
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT

fail() {
  echo "FAILED: $*" >&2
  [[ -n "${KEYWARDEN_SMOKE_FAILURE:-}" ]] && xwd -silent -root -out "$KEYWARDEN_SMOKE_FAILURE"
  declare -F on_failure >/dev/null && on_failure
  exit 1
}

portable_copy() {
  mkdir -p "$work/app"
  cp "$bin/keywarden.exe" "$bin/htpasswd.exe" "$work/app/"
  : >"$work/app/data.ini"
}

winpath() { echo "Z:$(echo "$1" | tr / '\\')"; }

# The server picks a free display itself and writes its number once it takes
# clients, so no other server's display is ever taken.
start_display() {
  local number="$work/display-number"
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$number" >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 150); do
    [[ -s "$number" ]] && break
    sleep 0.2
  done
  [[ -s "$number" ]] || fail "the X server did not start"
  export DISPLAY=":$(head -n 1 "$number")"
}

window() {
  for _ in $(seq 300); do
    local id
    id=$(xdotool search --name "^$1\$" 2>/dev/null | tail -1) && [[ -n "$id" ]] && { echo "$id"; return; }
    sleep 0.2
  done
  fail "no window \"$1\""
}

click_pause=0.7
click() {
  xdotool mousemove --window "$main" $(($1 / 15)) $(($2 / 15)) click 1
  sleep "$click_pause"
}
