#!/usr/bin/env bash
# Starts the real built bundle under a virtual display, waits for the main
# window to appear after the splash, quits it with Ctrl+Q, and checks the
# exit status and the preferences file that quitting writes.
set -euo pipefail
bundle="$1"
# The tests run offscreen; this one needs the real display.
export QT_QPA_PLATFORM=xcb

run() {
  # xvfb-run can hand over before its server takes connections on a loaded
  # machine; a Qt program that finds no display aborts at once.
  for _ in $(seq 1 100); do
    xdotool getdisplaygeometry >/dev/null 2>&1 && break
    sleep 0.1
  done
  HOME="$home" XDG_CONFIG_HOME="$home/.config" "$bundle/Contents/MacOS/Feedwright" &
  pid=$!
  # The splash gives way to the main window after three seconds.
  win=""
  for _ in $(seq 1 100); do
    win=$(xdotool search --onlyvisible --name '^Feedwright  Version' 2>/dev/null | head -n 1 || true)
    [ -n "$win" ] && break
    sleep 0.1
  done
  if [ -z "$win" ]; then
    echo "the main window never appeared"; kill "$pid"; exit 1
  fi
  xdotool windowfocus --sync "$win"
  xdotool key ctrl+q
  status=0
  for _ in $(seq 1 100); do
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.1
  done
  if kill -0 "$pid" 2>/dev/null; then
    echo "the program did not quit"; kill "$pid"; exit 1
  fi
  wait "$pid" || status=$?
  [ "$status" -eq 0 ] || { echo "exit status $status"; exit 1; }
}

if [ "${2:-}" = "--inside-display" ]; then
  home="$3"
  run
  exit 0
fi

home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
xvfb-run -a -s "-screen 0 1280x900x24" "$0" "$bundle" --inside-display "$home"
prefs="$home/.config/Tinkerloft/MacPrefsFeedwright.txt"
[ -f "$prefs" ] || { echo "no preferences file after quitting"; exit 1; }
head -n 2 "$prefs" | tr '\n' ' ' | grep -q '^PrefsVersion 2 ' || { echo "unexpected preferences file"; exit 1; }
echo "started, showed the main window, quit with status 0"
