#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds Keywarden and runs every test (installing what it needs): the whole
# suite with ctest and the Debian package through Debian's own checks, then
# the core suite again under AddressSanitizer and UndefinedBehaviorSanitizer,
# then the Windows build under Wine (the core suites against Apache's
# htpasswd.exe, and the window's smoke test) and its zip.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --test
jobs=$(nproc)

cmake --preset default
cmake --build --preset default -j "$jobs"
QT_QPA_PLATFORM=offscreen ctest --preset default -j "$jobs"
scripts/check-package.sh build

cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

# Apache's htpasswd.exe and the Wine prefix are cached between runs
# (~/.cache/keywarden, build-windows/wine); a clean machine makes both.
cmake --preset windows
cmake --build --preset windows -j "$jobs"
wine_prefix=(--prefix build-windows/wine)
scripts/wine-run.sh "${wine_prefix[@]}" --hold
trap 'scripts/wine-run.sh "${wine_prefix[@]}" --release' EXIT
# A test that hangs under Wine fails after five minutes instead of holding CI;
# one that fails is run once more, since Wine itself now and then stumbles
# under load (a second failure fails the run).
ctest --preset windows -j "$jobs" --timeout 300 --repeat until-pass:2
(cd build-windows && cpack -G ZIP >/dev/null && ls keywarden-*-win64.zip)
