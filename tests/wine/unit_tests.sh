#!/usr/bin/env bash
# The Windows tree's test programs under wine, in one prefix of their own that every program
# shares (made once by the fixture's set-up, removed by its clean-up).
# Usage: unit_tests.sh prefix WORK_DIR
#        unit_tests.sh run WORK_DIR PROGRAM [GTEST_FILTER]
#        unit_tests.sh clean WORK_DIR
set -u
what=$1 work=$2/unit
export WINEPREFIX="$work/prefix" HOME="$work/home" XDG_RUNTIME_DIR="$work/run" WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="
# The programs are console programs: no display, so that none can open a window.
unset DISPLAY WAYLAND_DISPLAY
case $what in
  prefix)
    rm -rf "$work"
    mkdir -p "$work/home" "$work/run"
    chmod 700 "$work/run"
    timeout 600 wineboot -i >"$work/wineboot.log" 2>&1 || { echo "FAIL: wine prefix could not be made"; tail -20 "$work/wineboot.log"; exit 1; }
    timeout 300 wineserver -w
    [ -d "$WINEPREFIX/drive_c/windows" ] || { echo "FAIL: the wine prefix has no drive C:"; exit 1; }
    echo "prefix $WINEPREFIX ready" ;;
  clean)
    timeout 60 wineserver -k >/dev/null 2>&1
    rm -rf "$WINEPREFIX" ;;
  run)
    program=$3 filter=${4:-}
    name=$(basename "$program" .exe)
    [ -f "$program" ] || { echo "FAIL [$name]: no program at $program"; exit 1; }
    [ -d "$WINEPREFIX/drive_c" ] || { echo "FAIL [$name]: no wine prefix at $WINEPREFIX"; exit 1; }
    log="$work/$name.log"
    args=()
    [ -n "$filter" ] && args=("--gtest_filter=$filter")
    # From its own folder: the fixtures' paths from the root are then taken on Z:, the root.
    (cd "$(dirname "$program")" && timeout 1200 wine "./$name.exe" "${args[@]}") 2>&1 | tr -d '\r' | tee "$log"
    rc=${PIPESTATUS[0]}
    [ "$rc" = 0 ] || { echo "FAIL [$name]: exit status $rc"; exit 1; }
    # A run that says nothing of its tests proves nothing.
    grep -Eq '^\[  PASSED  \] [1-9][0-9]* tests?\.' "$log" || { echo "FAIL [$name]: no passing tests reported"; exit 1; }
    grep -q '^\[  FAILED  \]' "$log" && { echo "FAIL [$name]: tests failed"; exit 1; }
    echo "PASS [$name]" ;;
  *) echo "usage: $0 prefix|run|clean WORK_DIR ..."; exit 2 ;;
esac
exit 0
