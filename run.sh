#!/usr/bin/env bash
# Builds Dravik.exe and starts it under wine: ./run.sh [FILE]
set -e
top=$(cd "$(dirname "$0")" && pwd)
# A file that is not there would start the program on its noise screen instead.
if [ $# -gt 0 ]; then
  [ -e "$1" ] || { echo "run.sh: $1: no such file" >&2; exit 1; }
  [ -f "$1" ] || { echo "run.sh: $1: not a file" >&2; exit 1; }
  file=$(realpath "$1")
fi
# Wine shows the program's window on an X display; without one it could only end at once.
if [ -z "${DISPLAY:-}" ]; then
  echo "run.sh: Dravik.exe needs a display, and DISPLAY is not set." >&2
  echo "  Start it from a desktop session, over ssh -X, or with one of its own: xvfb-run ./run.sh" >&2
  exit 1
fi
source "$top/scripts/setup.sh"
"$top/scripts/build.sh" win32
export WINEPREFIX="$top/build/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# The program's texts are Windows-1251, the code page of the Russian locale.
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && export LC_ALL=ru_RU.UTF-8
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
