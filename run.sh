#!/usr/bin/env bash
# Builds Dravik.exe and starts it under wine: ./run.sh [FILE]
set -e
top=$(cd "$(dirname "$0")" && pwd)
source "$top/scripts/setup.sh"
"$top/scripts/build.sh" win32
export WINEPREFIX="$top/build/wineprefix" WINEDLLOVERRIDES="mscoree,mshtml=" WINEDEBUG=-all
mkdir -p "$WINEPREFIX"
prog="$top/build/run"
mkdir -p "$prog"
cp "$top/build/win32/Dravik.exe" "$prog/"
args=()
[ $# -gt 0 ] && args+=("$(winepath -w "$(realpath "$1")")")
cd "$prog"
exec wine ./Dravik.exe "${args[@]}"
