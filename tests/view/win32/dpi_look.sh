#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Win32 window under Wine at 96, 144 and 192 dpi, saved as pictures for a
# look: the controls and their text must grow together. A prefix of its own
# (copied from PREFIX when that exists) takes each DPI in turn.
#   dpi_look.sh BIN_DIR WINE_RUN PREFIX OUT_DIR
set -euo pipefail

bin="$1" run="$2" prefix="$3" out="$4"
work=$(mktemp -d /tmp/keywarden-dpi-XXXXXX)
pids=()
cleanup() {
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$out" "$work/app"
cp "$bin/keywarden.exe" "$bin/htpasswd.exe" "$work/app/"
: >"$work/app/data.ini"
[[ -d "$prefix" ]] && cp -a "$prefix" "$work/prefix"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1200x24 -nolisten tcp >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
for _ in $(seq 50); do xdpyinfo >/dev/null 2>&1 && break; sleep 0.2; done 2>/dev/null || sleep 2

for dpi in 96 144 192; do
  "$run" --prefix "$work/prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$run" --prefix "$work/prefix" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$run" --prefix "$work/prefix" --release
  "$run" --prefix "$work/prefix" "$work/app/keywarden.exe" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  main=""
  for _ in $(seq 300); do
    main=$(xdotool search --name '^Keywarden$' 2>/dev/null | tail -1) && [[ -n "$main" ]] && break
    sleep 0.2
  done
  [[ -n "$main" ]] || { echo "no window at $dpi dpi" >&2; exit 1; }
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xwd -silent -root -out "$work/screen.xwd"
  python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$out/window-$dpi.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "$dpi dpi: ${WIDTH}x${HEIGHT} -> $out/window-$dpi.png"
  kill "$app" 2>/dev/null || true
  "$run" --prefix "$work/prefix" --release
  wait "$app" 2>/dev/null || true
done
