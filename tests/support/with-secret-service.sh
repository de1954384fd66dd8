#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs a test program in a session bus of its own, with gnome-keyring's Secret
# Service on it and its login keyring (made new in a temporary folder)
# unlocked, as a desktop session has them. The program is told that the store
# must answer, so that a missing one fails the test rather than skipping it.
set -eu
keyrings=$(mktemp -d)
trap 'rm -rf "$keyrings"' EXIT
XDG_DATA_HOME="$keyrings" KEYWARDEN_TEST_SECRET_SERVICE=required dbus-run-session -- sh -c '
  printf "keyring-of-the-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  # The daemon takes its name on the bus a moment after it returns.
  for _ in $(seq 100); do
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
      org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets 2>/dev/null | grep -q "boolean true" && break
    sleep 0.1
  done
  "$@"' sh "$@"
