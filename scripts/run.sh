#!/usr/bin/env bash
# Builds Keywarden (installing what it needs) and starts it.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKEYWARDEN_BUILD_TESTS=OFF
cmake --build build --target keywarden
exec build/src/ui/keywarden "$@"
