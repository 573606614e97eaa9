#!/usr/bin/env bash
# Builds Dravik.exe and starts it under wine: ./run.sh [--xvfb] [FILE]
#   --xvfb   on a virtual display of its own (Xvfb), for a machine without one
set -e
top=$(cd "$(dirname "$0")" && pwd)
virtual=0
if [ "${1:-}" = --xvfb ]; then
  virtual=1
  shift
fi
# A file that is not there would start the program on its noise screen instead.
if [ $# -gt 0 ]; then
  [ -e "$1" ] || { echo "run.sh: $1: no such file" >&2; exit 1; }
  [ -f "$1" ] || { echo "run.sh: $1: not a file" >&2; exit 1; }
  file=$(realpath "$1")
fi
# Wine shows the program's window on an X display; without one it could only end at once.
if [ -z "${DISPLAY:-}" ] && [ $virtual = 0 ]; then
  echo "run.sh: Dravik.exe needs a display, and DISPLAY is not set." >&2
  echo "  Start it from a desktop session, over ssh -X, or with one of its own: ./run.sh --xvfb" >&2
  exit 1
fi
source "$top/scripts/setup.sh"
"$top/scripts/build.sh" win32
# The set-up installs Xvfb with the rest: a fresh machine has it only from here on.
if [ $virtual = 1 ]; then
  display_file=$(mktemp)
  # 16 bits per pixel: the compatible display refuses deeper desktops.
  Xvfb -displayfd 3 -screen 0 1024x768x16 -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  trap 'kill $xvfb_pid 2>/dev/null; rm -f "$display_file"' EXIT
  for _ in $(seq 100); do [ -s "$display_file" ] && break; sleep 0.1; done
  [ -s "$display_file" ] || { echo "run.sh: the virtual display (Xvfb) did not start" >&2; exit 1; }
  export DISPLAY=":$(head -1 "$display_file")"
  echo "run.sh: on the virtual display $DISPLAY" >&2
fi
export WINEPREFIX="$top/build/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# The program's texts are Windows-1251, the code page of the Russian locale.
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && export LC_ALL=ru_RU.UTF-8
if [ $virtual = 1 ]; then
  # No window manager runs on the virtual display, and wine would wait 2 s for one at every
  # close of a dialog or box, the game standing still: there wine's windows are its own. A
  # prefix apart keeps the desktop's as the player set it, also while both run.
  export WINEPREFIX="$top/build/wineprefix-xvfb"
  wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >/dev/null ||
    { echo "run.sh: wine could not set up its prefix $WINEPREFIX" >&2; exit 1; }
fi
mkdir -p "$WINEPREFIX"
prog="$top/build/run"
mkdir -p "$prog"
# A program already running from this folder reads its own file as it goes: the new build
# takes the name under a new file, and the running ones keep the old one.
if ! cmp -s "$top/build/win32/Dravik.exe" "$prog/Dravik.exe"; then
  cp "$top/build/win32/Dravik.exe" "$prog/Dravik.exe.$$"
  mv -f "$prog/Dravik.exe.$$" "$prog/Dravik.exe"
fi
args=()
[ -n "${file:-}" ] && args+=("$(winepath -w "$file")")
cd "$prog"
status=0
wine ./Dravik.exe "${args[@]}" || status=$?
# Wine's own messages are silenced above: a start that failed says so here.
case $status in
  0) ;;
  2) echo "run.sh: Dravik.exe could not make its window: can wine open the display $DISPLAY?" >&2 ;;
  *) echo "run.sh: Dravik.exe ended with status $status" >&2 ;;
esac
exit $status
