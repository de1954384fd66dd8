#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds the Debian package from a configured and built tree (default: build)
# and checks it with the tools Debian uses: the desktop entry, the AppStream
# metadata and the .deb. Any error or warning fails; a warning that is kept
# is overridden in packaging/keywarden.lintian-overrides, saying why.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=${1:-build}

desktop-file-validate src/view/qt/resources/keywarden.desktop
appstreamcli validate --no-net --pedantic packaging/io.github.keywarden.keywarden.metainfo.xml

rm -f "$tree"/keywarden_*.deb
(cd "$tree" && cpack -G DEB >/dev/null)
deb=$(ls "$tree"/keywarden_*.deb)
# Run as root (as CI runs), lintian says it would rather not, and goes on.
report=$(lintian --fail-on error,warning --display-info "$deb") || { echo "$report"; exit 1; }
echo "$report"
# The program is built as Debian builds its own (fortify, stack protector,
# relro and now, PIE) and stripped as Debian strips: lintian's informational
# tags on that must not show either.
if grep -E "hardening-|binary-has-unneeded-section" <<<"$report"; then
  echo "the package is not built hardened and stripped as Debian's are" >&2
  exit 1
fi
echo "package checks passed: $deb"
