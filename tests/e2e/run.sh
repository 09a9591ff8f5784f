#!/usr/bin/env bash
# Runs one end-to-end script against the real binary: its own X server, its own session bus
# and accessibility bus, so scripts can run side by side.
# Usage: run.sh SCRIPT.py PATH/TO/orvendel-editor
set -eu
script=$1
binary=$2
export ORV_BINARY=$binary
export GTK_MODULES=gail:atk-bridge
export NO_AT_BRIDGE=0
export PYTHONDONTWRITEBYTECODE=1
# The editor's settings, recent files and recovery copies go to folders of this run, not the
# user's.
home=$(mktemp -d "${TMPDIR:-/tmp}/orv-e2e-home-XXXXXX")
trap 'rm -rf "$home"' EXIT
export XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_STATE_HOME=$home/state
mkdir -p "$XDG_CONFIG_HOME" "$XDG_DATA_HOME" "$XDG_STATE_HOME"
# The scripts click at places of a window larger than its default size, as a user's saved size.
mkdir -p "$XDG_CONFIG_HOME/orvendel-editor"
printf '[MainWindow]\nwidth=1024\nheight=720\n' >"$XDG_CONFIG_HOME/orvendel-editor/window.ini"
xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  # The script needs the accessibility bus; on a busy machine it takes a while to come up.
  for _ in $(seq 1 300); do
    # Asked only once the launcher owns its name, so that the question starts no second one.
    owned=$(dbus-send --session --print-reply=literal --dest=org.freedesktop.DBus \
      /org/freedesktop/DBus org.freedesktop.DBus.NameHasOwner string:org.a11y.Bus 2>/dev/null)
    case $owned in *true*) ;; *) sleep 0.1; continue ;; esac
    address=$(dbus-send --session --print-reply=literal --dest=org.a11y.Bus /org/a11y/bus \
      org.a11y.Bus.GetAddress 2>/dev/null) || { sleep 0.1; continue; }
    socket=${address#*unix:path=}
    socket=${socket%%,*}
    if [ "$socket" = "$address" ] || [ -S "$socket" ]; then break; fi
    sleep 0.1
  done
  /usr/bin/python3 "$0"
  status=$?
  kill $launcher 2>/dev/null || true
  exit $status' "$script"
