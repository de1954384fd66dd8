#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Builds Keywarden (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake --preset default >/dev/null
cmake --build --preset default --target keywarden
exec build/src/view/qt/keywarden "$@"
