#!/bin/sh
# Runs a command under an unlocked keyring daemon on the current (private) session bus, so the
# keychain path of the token store can be tested on a headless machine.
set -e
dir=$(mktemp -d)
trap 'kill "$keyring_pid" 2>/dev/null || true; rm -rf "$dir"' EXIT
export XDG_DATA_HOME="$dir" XDG_RUNTIME_DIR="$dir" HOME="$dir"
eval "$(printf 'sealed' | gnome-keyring-daemon --unlock --components=secrets)"
keyring_pid=$GNOME_KEYRING_PID
"$@"
