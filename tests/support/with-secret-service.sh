#!/bin/sh
# SPDX-License-Identifier: Apache-2.0
# Runs a test program in a session bus of its own, with gnome-keyring's Secret
# Service on it and its login keyring (made new in a temporary folder)
# unlocked, as a desktop session has them. The program is told that the store
# must answer, so that a missing one fails the test rather than skipping it.
set -eu
keyrings=$(mktemp -d)
trap 'rm -rf "$keyrings"' EXIT
XDG_DATA_HOME="$keyrings" XDG_RUNTIME_DIR="$keyrings" KEYWARDEN_TEST_SECRET_SERVICE=required dbus-run-session -- sh -c '
  printf "keyring-of-the-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null
  # The daemon takes its name on the bus a moment after it returns.
  ask() {
    dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus "$@" 2>/dev/null
  }
  for _ in $(seq 100); do
    ask org.freedesktop.DBus.NameHasOwner string:org.freedesktop.secrets | grep -q "boolean true" && break
    sleep 0.1
  done
  daemon=$(ask org.freedesktop.DBus.GetConnectionUnixProcessID string:org.freedesktop.secrets | sed -n "s/.*uint32 //p")
  status=0
  "$@" || status=$?
  # The daemon outlives the bus otherwise.
  if [ -n "$daemon" ]; then kill "$daemon" 2>/dev/null || true; fi
  exit $status' sh "$@"
