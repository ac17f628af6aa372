#!/bin/sh
# Runs a program inside a session bus of its own, with gnome-keyring's secret service started
# unlocked in a fresh HOME, so nothing of the user's own keyring is read or changed. The keyring
# daemon ends with the bus.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 0700 "$home/run"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
dbus-run-session -- sh -c 'printf test | gnome-keyring-daemon --unlock --components=secrets >/dev/null && "$@"' \
  run-with-keyring "$@"
