# Helpers for driving the real program on an X display with xdotool.
# Sourced by scripts/screenshots and scripts/e2e-gui; expects DISPLAY set.

gui_fail() {
  echo "FAILED: $*" >&2
  exit 1
}

# gui_wait_display [SECONDS]: waits until the X server of DISPLAY answers.
# xvfb-run can hand over before its server takes connections on a loaded
# machine, and a Qt program that finds no display aborts at once.
gui_wait_display() {
  local limit="${1:-10}" end
  end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    xdotool getdisplaygeometry >/dev/null 2>&1 && return 0
    sleep 0.1
  done
  return 1
}

# gui_find_window REGEX: prints the id of the first visible window of the
# program whose name matches (an extended regular expression). Frameless
# windows carry their name only in a form that a search by name misses, so
# the program's windows are listed by class and their names compared here.
gui_find_window() {
  local win name
  for win in $(xdotool search --onlyvisible --class Feedwright 2>/dev/null || true); do
    name=$(xdotool getwindowname "$win" 2>/dev/null || true)
    if grep -Eq -- "$1" <<<"$name"; then
      echo "$win"
      return 0
    fi
  done
  return 0
}

# gui_wait_window REGEX [SECONDS]: prints the id of the first visible window
# whose name matches, polling until it shows up.
gui_wait_window() {
  local regex="$1" limit="${2:-15}" win="" end
  end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    win=$(gui_find_window "$regex")
    if [ -n "$win" ]; then
      echo "$win"
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# gui_visible ID: whether the program's window is on screen (mapped).
gui_visible() {
  xdotool search --onlyvisible --class Feedwright 2>/dev/null | grep -qx -- "$1"
}

# gui_wait_gone ID [SECONDS]: waits until the window is no longer visible.
gui_wait_gone() {
  local win="$1" limit="${2:-15}" end
  end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    gui_visible "$win" || return 0
    sleep 0.1
  done
  return 1
}

# gui_wait_file PATH [SECONDS]: waits until a file exists.
gui_wait_file() {
  local path="$1" limit="${2:-30}" end
  end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    [ -e "$path" ] && return 0
    sleep 0.1
  done
  return 1
}

# gui_capture ID FILE: a picture of a window (FILE as ImageMagick names it,
# "rgb:-" for raw pixels on standard output). Fails when the window is not
# on screen: ImageMagick's import, given a window that was unmapped, grabs
# the display and waits for that window to be exposed, which then never
# happens, and every program on the display hangs with it. The time limit
# covers a window that goes between the look and the capture.
gui_capture() {
  gui_visible "$1" || return 1
  timeout 10 import -window "$1" "$2" 2>/dev/null
}

# gui_wait_still ID [SECONDS]: waits until two captures of a window in a row
# are the same, so what it shows has been painted.
gui_wait_still() {
  local win="$1" limit="${2:-10}" end a b=""
  end=$((SECONDS + limit))
  while [ "$SECONDS" -le "$end" ]; do
    sleep 0.15
    a=$(gui_capture "$win" rgb:- | md5sum)
    [ "$a" = "$b" ] && return 0
    b="$a"
  done
  return 1
}

# gui_content_top ID HEIGHT: where a window's content starts below its menu
# bar, given the content's design height.
gui_content_top() {
  local win="$1" design_height="$2" h
  h=$(xdotool getwindowgeometry --shell "$win" | sed -n 's/^HEIGHT=//p')
  echo $((h - design_height))
}

# gui_click ID X Y: a left click at a point of a window.
gui_click() {
  xdotool mousemove --window "$1" "$2" "$3" click 1
}

# gui_key ID KEY...: focuses the window and presses the keys.
gui_key() {
  local win="$1" try
  shift
  # A window that has just been mapped may not take the focus at once; a
  # failure here used to end the script without a word.
  for try in 1 2 3 4 5; do
    if xdotool windowactivate --sync "$win" 2>/dev/null || xdotool windowfocus --sync "$win" 2>/dev/null; then
      xdotool key --clearmodifiers "$@"
      return 0
    fi
    sleep 0.2
  done
  gui_fail "window $win would not take the keyboard (keys: $*)"
}

# gui_make_home HOME LANGUAGE: a fresh home with preferences in the given
# language (0 English, 1 French, 2 German), a Sparkle.framework in its
# documents folder (a link to a download kept in Downloads, as users keep
# it) and a small application bundle, work/Foo.app.
gui_make_home() {
  local home="$1" lang="$2" fw
  mkdir -p "$home/.config/Tinkerloft" "$home/work/Foo.app/Contents/MacOS"
  printf 'PrefsVersion\n2\nRef Length\n135.00000\nUnits\n0\nLangage\n%s\nOrientation\n1\nOld MW position\n120\n200\nNbrRecents\n0\n-1\nCheckAtStart\n0\nwww.example.com/updates/\n1\n' \
    "$lang" > "$home/.config/Tinkerloft/MacPrefsFeedwright.txt"
  fw="$home/Downloads/Sparkle-2.framework"
  mkdir -p "$fw/Versions/A/Resources" "$home/Documents"
  ln -s "$fw" "$home/Documents/Sparkle.framework"
  printf 'engine\n' > "$fw/Versions/A/Sparkle"
  printf '<plist/>\n' > "$fw/Versions/A/Resources/Info.plist"
  ln -s A "$fw/Versions/Current"
  ln -s Versions/Current/Sparkle "$fw/Sparkle"
  ln -s Versions/Current/Resources "$fw/Resources"
  printf '#!/bin/sh\nexit 0\n' > "$home/work/Foo.app/Contents/MacOS/Foo"
  chmod +x "$home/work/Foo.app/Contents/MacOS/Foo"
  cat > "$home/work/Foo.app/Contents/Info.plist" <<'PLIST'
<?xml version="1.0" encoding="UTF-8"?>
<!DOCTYPE plist PUBLIC "-//Apple//DTD PLIST 1.0//EN" "http://www.apple.com/DTDs/PropertyList-1.0.dtd">
<plist version="1.0">
<dict>
	<key>CFBundleExecutable</key>
	<string>Foo</string>
	<key>CFBundleName</key>
	<string>Foo</string>
	<key>CFBundlePackageType</key>
	<string>APPL</string>
	<key>CFBundleShortVersionString</key>
	<string>1.2.3</string>
	<key>CFBundleVersion</key>
	<string>1.2.3</string>
</dict>
</plist>
PLIST
}
