#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Runs a Windows program under wine64 in Keywarden's own Wine prefix, quietly
# and without needing a display: the emulator of the cross-built tests.
#   wine-run.sh [--prefix DIR] program.exe [arguments...]
#   wine-run.sh [--prefix DIR] --hold      start the prefix's server and services, detached
#   wine-run.sh [--prefix DIR] --release   stop them
# The prefix (default: $KEYWARDEN_WINEPREFIX, else ~/.cache/keywarden/wine) is
# made on first use, with Wine's own fonts (else labels are cut) and dot files
# shown in the dialogs (as Windows shows ".htpasswd").
set -euo pipefail

prefix="${KEYWARDEN_WINEPREFIX:-${XDG_CACHE_HOME:-$HOME/.cache}/keywarden/wine}"
if [[ "${1:-}" == "--prefix" ]]; then
  prefix="$(realpath -m "$2")"
  shift 2
fi
export WINEPREFIX="$prefix"
export WINEDEBUG="${WINEDEBUG:--all}"
export WINEARCH=win64
# No Mono or Gecko: nothing here needs them, and their installers would ask.
export WINEDLLOVERRIDES="${WINEDLLOVERRIDES:-mscoree,mshtml=}"

# Debian's wine64 package keeps its loader out of PATH.
wine=$(command -v wine64 || echo /usr/lib/wine/wine64)
wineserver=$(command -v wineserver || echo /usr/lib/wine/wineserver)

make_prefix() {
  mkdir -p "$WINEPREFIX"
  "$wine" wineboot --init >/dev/null 2>&1 || true
  "$wineserver" -w || true
  local fonts="$WINEPREFIX/drive_c/windows/Fonts"
  mkdir -p "$fonts"
  cp -n /usr/share/wine/fonts/* "$fonts/" 2>/dev/null || true
  "$wine" reg add 'HKCU\Software\Wine' /v ShowDotFiles /d Y /f >/dev/null 2>&1 || true
  "$wineserver" -w || true
  touch "$WINEPREFIX/.keywarden-ready"
}

# Parallel tests share the prefix: the first one makes it, the others wait.
mkdir -p "$(dirname "$WINEPREFIX")"
if [[ ! -e "$WINEPREFIX/.keywarden-ready" ]]; then
  exec 9>"$WINEPREFIX.lock"
  flock 9
  [[ -e "$WINEPREFIX/.keywarden-ready" ]] || make_prefix
  flock -u 9
  exec 9>&-
fi

# Around a whole test run: the server and Wine's background services start
# once, with their output going nowhere. Started by the first test program
# instead, a service would inherit that program's output pipe and keep ctest
# waiting for it long after the test ended.
if [[ "${1:-}" == "--hold" ]]; then
  "$wineserver" -p </dev/null >/dev/null 2>&1 || true
  "$wine" wineboot </dev/null >/dev/null 2>&1 || true
  exit 0
fi
if [[ "${1:-}" == "--release" ]]; then
  "$wineserver" -k </dev/null >/dev/null 2>&1 || true
  exit 0
fi

# A server that outlives each program for a while: tests start programs one
# after another, and one that connects while the last server is exiting is
# cut off. Its output goes nowhere, so it never holds a caller's pipe open.
"$wineserver" -p60 </dev/null >/dev/null 2>&1 || true

exec "$wine" "$@"
