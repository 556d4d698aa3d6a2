#!/usr/bin/env bash
# Runs a command in a desktop of its own, as a screen reader's user has it: an X server (Xvfb)
# and a D-Bus session, which starts the accessibility bus when a program asks for it. With
# --window-manager, openbox manages the windows (a screen reader follows the active window).
# A machine without Xvfb or dbus-run-session runs the command as it is: the tests that need the
# desktop then say what was missing and skip.
set -u
manager=0
if [ "${1:-}" = --window-manager ]; then
  manager=1
  shift
fi
if ! command -v Xvfb >/dev/null || ! command -v dbus-run-session >/dev/null; then
  exec "$@"
fi
dir=$(mktemp -d)
mkdir -m 700 "$dir/run"
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$dir/display" 2>"$dir/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do
  [ -s "$dir/display" ] && break
  sleep 0.1
done
export DISPLAY=":$(head -n1 "$dir/display")"
# The accessibility bus is this desktop's own, not one another session left in ~/.cache.
export XDG_RUNTIME_DIR="$dir/run"
if [ "$manager" = 1 ]; then
  # openbox wants the session bus too: both run inside it.
  dbus-run-session -- bash -c 'openbox >/dev/null 2>&1 & wm=$!; sleep 0.5; "$@"; status=$?; kill $wm; exit $status' desktop "$@"
else
  dbus-run-session -- "$@"
fi
status=$?
kill "$xvfb" 2>/dev/null
wait "$xvfb" 2>/dev/null
rm -rf "$dir"
exit $status
