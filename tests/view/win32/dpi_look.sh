#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# The Win32 window under Wine at 96, 144 and 192 dpi, saved as pictures for a
# look: the controls and their text must grow together. A prefix of its own
# (copied from PREFIX when that exists) takes each DPI in turn.
#   dpi_look.sh BIN_DIR WINE_RUN PREFIX OUT_DIR
set -euo pipefail

bin="$1" run="$2" prefix="$3" out="$4"
source "$(dirname "$0")/wine_window.sh" dpi
mkdir -p "$out"
portable_copy
[[ -d "$prefix" ]] && cp -a "$prefix" "$work/prefix"
start_display 1600x1200

for dpi in 96 144 192; do
  "$run" --prefix "$work/prefix" reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$run" --prefix "$work/prefix" reg add 'HKCC\Software\Fonts' /v LogPixels /t REG_DWORD /d "$dpi" /f >/dev/null 2>&1
  "$run" --prefix "$work/prefix" --release
  "$run" --prefix "$work/prefix" "$work/app/keywarden.exe" >/dev/null 2>&1 &
  app=$!
  pids+=("$app")
  main=$(window Keywarden)
  sleep 2
  eval "$(xdotool getwindowgeometry --shell "$main" | grep -E '^(X|Y|WIDTH|HEIGHT)=')"
  xwd -silent -root -out "$work/screen.xwd"
  python3 "$(dirname "$0")/xwd_to_png.py" "$work/screen.xwd" "$out/window-$dpi.png" "$X" "$Y" "$WIDTH" "$HEIGHT"
  echo "$dpi dpi: ${WIDTH}x${HEIGHT} -> $out/window-$dpi.png"
  kill "$app" 2>/dev/null || true
  "$run" --prefix "$work/prefix" --release
  wait "$app" 2>/dev/null || true
done
