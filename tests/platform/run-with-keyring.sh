#!/bin/sh
# Runs a program inside a session bus of its own, with gnome-keyring's secret service started
# unlocked in a fresh HOME, so nothing of the user's own keyring is read or changed. The keyring
# daemon is ended with the program.
set -eu
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
mkdir -m 0700 "$home/run"
printf test > "$home/password"
export HOME="$home" XDG_RUNTIME_DIR="$home/run" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
dbus-run-session -- sh -c '
  gnome-keyring-daemon --foreground --unlock --components=secrets < "$HOME/password" > /dev/null 2>&1 &
  daemon=$!
  tries=0
  while [ ! -S "$XDG_RUNTIME_DIR/keyring/control" ] && [ $tries -lt 1000 ]; do
    sleep 0.01
    tries=$((tries + 1))
  done
  status=0
  "$@" || status=$?
  kill "$daemon" 2>/dev/null || true
  wait "$daemon" 2>/dev/null || true
  exit $status' run-with-keyring "$@"
