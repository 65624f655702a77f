#!/usr/bin/env bash
# The installed program as a desktop finds and starts it, from the staging folder alone: GIO finds
# the launcher entry by its desktop id and GTK's icon theme the icon at 48 and 256 px, with
# XDG_DATA_DIRS at the staging folder (and a folder holding only the theme's index, which GTK's own
# package installs); the entry's Exec line, started as a launcher does (gtk-launch), opens the
# staged program's window under a display and a session bus of the test's own; and that window's
# WM_CLASS and GTK application id are the entry's name, so the desktop matches the two.
#   program_test.sh <staging folder> <package> <source folder> <desktop_lookup>
set -uo pipefail
source "$(dirname "$0")/common.sh"
if [[ -z "${PROGRAM_TEST_DISPLAY:-}" ]]; then
  # Xvfb takes a free display number itself and writes it once it accepts connections.
  mkfifo "$scratch/display"
  Xvfb -displayfd 3 -screen 0 1600x1000x24 -nolisten tcp 3>"$scratch/display" 2>"$scratch/xvfb.log" &
  xvfb=$!
  if read -r -t 60 number <"$scratch/display"; then
    PROGRAM_TEST_DISPLAY=:$number dbus-run-session -- bash "$0" "$@"
    rc=$?
  else
    echo "FAILED: Xvfb did not start: $(cat "$scratch/xvfb.log")"
    rc=1
  fi
  kill "$xvfb" 2>/dev/null
  wait "$xvfb" 2>/dev/null
  exit "$rc"
fi

stage=$1
lookup=$4

home=$scratch/home
mkdir -p "$home" "$scratch/theme/icons/hicolor"
cp /usr/share/icons/hicolor/index.theme "$scratch/theme/icons/hicolor/"
export DISPLAY=$PROGRAM_TEST_DISPLAY HOME=$home XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config \
  XDG_CACHE_HOME=$home/.cache XDG_DATA_DIRS=$stage/usr/share:$scratch/theme PATH=$stage/usr/bin:/usr/bin:/bin \
  NO_AT_BRIDGE=1
cd "$scratch"

found=$("$lookup" "$id.desktop" 48 256 2>&1)
want="entry $stage/usr/share/applications/$id.desktop
exec tallyvane
icon $id
icon 48 $stage/usr/share/icons/hicolor/48x48/apps/$id.png
icon 256 $stage/usr/share/icons/hicolor/256x256/apps/$id.png"
[[ "$found" == "$want" ]] || fail "the desktop found"$'\n'"$found"$'\n'"not"$'\n'"$want"

# The desktop id in full: gtk-launch adds ".desktop" only to a name that does not end so already.
if ! gtk-launch "$id.desktop" >"$scratch/launch.log" 2>&1; then
  fail "gtk-launch could not start the entry: $(cat "$scratch/launch.log")"
elif ! window=$(timeout 120 xdotool search --sync --onlyvisible --name '^Tallyvane$' 2>/dev/null | head -n 1) ||
  [[ -z "$window" ]]; then
  fail "no window titled Tallyvane opened: $(cat "$scratch/launch.log")"
else
  pid=$(xdotool getwindowpid "$window")
  program=$(readlink "/proc/$pid/exe")
  [[ "$program" == "$(realpath "$stage/usr/bin/tallyvane")" ]] || fail "the window belongs to $program, not the staged program"
  class=$(xprop -id "$window" WM_CLASS)
  application=$(xprop -id "$window" _GTK_APPLICATION_ID)
  startup_class=$(sed -n 's/^StartupWMClass=//p' "$stage/usr/share/applications/$id.desktop")
  # WM_CLASS is the instance name and then the class, which GTK writes with a capital.
  [[ "$class" == "WM_CLASS(STRING) = \"$id\", "* ]] || fail "the window's WM_CLASS is not the entry's name: $class"
  [[ "$application" == "_GTK_APPLICATION_ID(UTF8_STRING) = \"$id\"" ]] ||
    fail "the window's application id is not the entry's name: $application"
  [[ "$startup_class" == "$id" ]] || fail "the entry's StartupWMClass is \"$startup_class\", not \"$id\""
  kill "$pid"
  timeout 30 tail --pid="$pid" -f /dev/null || fail "the program did not end when asked to"
fi
finish
