#!/usr/bin/env bash
# Runs the soak program in a home of its own (preferences, database, keyring) inside a private
# D-Bus session with a fresh, unlocked gnome-keyring: the register's secure store is the real one.
#   run_soak.sh <vidivo-soak> [soak options...]
set -euo pipefail
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
export HOME=$home XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
  XDG_CACHE_HOME=$home/cache XDG_RUNTIME_DIR=$home/run
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen} TZ=${TZ:-UTC} LC_ALL=${LC_ALL:-C.UTF-8}
dbus-run-session -- bash -c '
  printf soak-keyring | gnome-keyring-daemon --unlock --components=secrets >/dev/null 2>&1
  exec "$@"' _ "$@"
