#!/bin/sh
# Runs a program inside a private session bus with an unlocked secret service (gnome-keyring's
# secrets component) whose keyrings live in a temporary home folder, removed afterwards.
set -eu
exec dbus-run-session -- sh -c '
  home=$(mktemp -d)
  export HOME="$home" XDG_DATA_HOME="$home/.local/share" XDG_CONFIG_HOME="$home/.config"
  printf "tt-test" | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  status=0
  "$@" || status=$?
  rm -rf "$home"
  exit $status
' sh "$@"
