#!/usr/bin/env bash
# SPDX-License-Identifier: Apache-2.0
# Installs, with apt-get, whatever Keywarden needs to build and test that this
# Debian machine does not have yet. Installs nothing when everything is there.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools libgl-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  apache2-utils
  libsecret-1-dev
)
if [[ "${1:-}" == "--test" ]]; then
  # The sanitizer and fuzzing builds use clang, the screenshot Xvfb, and the
  # end-to-end test a private Apache HTTP Server.
  packages+=(clang libclang-rt-14-dev xvfb xauth apache2-bin)
  # The Windows build: the cross compiler, Wine to run it, Wine's fonts for the
  # window, xdotool and xwd for its smoke test and screenshot, dpkg-dev for
  # fetching Apache's sources (htpasswd.exe), curl to ask the server.
  packages+=(g++-mingw-w64-x86-64-posix wine64 fonts-wine xdotool x11-apps x11-utils dpkg-dev curl python3)
  # The accessibility test: a real AT-SPI client walks the Qt window on Xvfb,
  # over a session bus of its own.
  packages+=(python3-pyatspi at-spi2-core dbus)
  # The account's keys of remembered passwords: a Secret Service of the
  # test's own (gnome-keyring) on a private session bus.
  packages+=(gnome-keyring dbus)
  # Reading the window's foot as a person does, by OCR.
  packages+=(tesseract-ocr tesseract-ocr-eng)
  # The package checks Debian uses: the desktop entry, the AppStream
  # metadata and the .deb itself.
  packages+=(desktop-file-utils appstream lintian)
fi

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if ((${#missing[@]} == 0)); then
  exit 0
fi

sudo=()
if [[ $(id -u) -ne 0 ]]; then sudo=(sudo); fi
echo "Installing: ${missing[*]}"
"${sudo[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
