#!/usr/bin/env bash
# Builds Dravik.exe and starts it under wine: ./run.sh [FILE]
set -e
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"
"$top/scripts/build.sh" win32
export WINEPREFIX="$top/build/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
# The program's texts are Windows-1251, the code page of the Russian locale.
locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && export LC_ALL=ru_RU.UTF-8
mkdir -p "$WINEPREFIX"
prog="$top/build/run"
mkdir -p "$prog"
cp "$top/build/win32/Dravik.exe" "$prog/"
args=()
[ $# -gt 0 ] && args+=("$(winepath -w "$(realpath "$1")")")
cd "$prog"
exec wine ./Dravik.exe "${args[@]}"
