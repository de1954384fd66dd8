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
lintian --fail-on error,warning --display-info "$deb"
echo "package checks passed: $deb"
