#!/usr/bin/env bash
# Several windows of the program from one folder, as netplay on one machine runs them.
#   first_run  two started together without Dravik.ini: one asks the first-start question,
#              and the file is there while it asks; the other starts without asking; answered,
#              both run, and once both have ended Dravik.ini holds every key in order
#   settings   a setting made in each window (the settings sheet, a menu command) is in
#              Dravik.ini once both have ended, whichever closed first, and what neither
#              touched keeps the value an earlier window saved
# Usage: settings_windows.sh first_run|settings DRAVIK_EXE WORK_DIR [GOLDEN_INI]
mode=$1 exe=$2 work=$3 golden=${4:-}
case_name=settings_windows_$mode
source "$(dirname "$0")/play_lib.sh"
prog="$dir/prog"
ini="$prog/Dravik.ini"
step=build
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/settings_probe.cpp" -lcomctl32 || fail "probe not built"
probe() { (cd "$dir" && timeout 120 wine ./probe.exe "$@") 2>>"$dir/probe.log" | tr -d '\r'; }
value() { tr -d '\r' < "$ini" | grep -a "^$1=" | cut -d= -f2-; }
keys_of() { tr -d '\r' < "$1" | grep -av '^;' | grep -a '=' | cut -d= -f1; }

pids=() handles=()
# The main windows' handles, one a line.
windows() { probe windows | sort; }
# Starts one more program from the folder; its index is the next in pids.
launch() {
  (cd "$prog" && exec timeout 900 wine ./Dravik.exe) >"$dir/wine-${#pids[@]}.log" 2>&1 &
  pids+=($!)
}
# Waits for the window of program N, the one handle that was not there before.
await_window() { # n, handles before
  local n=$1 before=$2
  appeared() {
    kill -0 "${pids[$n]}" 2>/dev/null || { why="program $((n + 1)) ended"; return 1; }
    check_no_surprise
    new=$(comm -13 <(echo "$before") <(windows) | head -1)
    [ -n "$new" ]
  }
  wait_for 180 "no window from program $((n + 1))" appeared
  handles[$n]=$new
  echo "program $((n + 1)): window $new"
}
# Ends program N with the File menu's exit; a normal exit's status is 0.
close_window() { # n
  local n=$1 status
  probe close "${handles[$n]}" >/dev/null || fail "program $((n + 1)) could not be told to exit"
  ended() { ! kill -0 "${pids[$n]}" 2>/dev/null; }
  wait_for 120 "program $((n + 1)) did not end on the exit command" ended
  wait "${pids[$n]}"
  status=$(wine_closed_status $?)
  [ "$status" = 0 ] || fail "program $((n + 1)) ended with status $status"
  echo "program $((n + 1)) ended"
}
expect_line() { # key value
  [ "$(value "$1")" = "$2" ] || fail "Dravik.ini holds $1=$(value "$1"), want $1=$2"
}

if [ "$mode" = first_run ]; then
  [ -f "$golden" ] || fail "no golden file at $golden"
  mkdir -p "$prog"
  cp "$exe" "$prog/Dravik.exe"
  step=start
  box_name='Quor Dravik'
  # The first-start box is expected now: any other window but the main ones fails the case.
  check_no_surprise() {
    local w name
    for w in $(xdo search --onlyvisible --name '.' 2>/dev/null); do
      name=$(xdo getwindowname "$w" 2>/dev/null) || continue
      [[ "$name" =~ $main_name || "$name" == *"$box_name"* ]] || fail "unexpected window \"$name\""
    done
  }
  count() { xdo search --onlyvisible --name "$1" 2>/dev/null | wc -l; }
  launch
  launch
  # One asks, the other goes on to its window (a second box would come instead of it).
  one_asks() {
    check_no_surprise
    local boxes mains
    boxes=$(count "$box_name") mains=$(count "$main_name")
    why="$boxes boxes, $mains main windows"
    [ "$boxes" -le 1 ] || fail "the first-start question was asked $boxes times"
    [ "$boxes" = 1 ] && [ "$mains" = 1 ]
  }
  wait_for 240 "not one question and one window" one_asks
  echo "one window asks, the other runs: $why"
  [ -f "$ini" ] || fail "no Dravik.ini while the question is asked"
  box=$(xdo search --onlyvisible --name "$box_name" | head -1)
  # The other program's window may stand over the box: it is raised, and its one button,
  # OK, at the middle of its foot, clicked.
  answered() {
    if eval "$(xdo getwindowgeometry --shell "$box" 2>/dev/null)"; then
      xdo windowraise "$box" 2>/dev/null
      xdo mousemove --window "$box" $((WIDTH / 2)) $((HEIGHT - 21)) click 1 2>/dev/null
    fi
    why="$(count "$box_name") boxes, $(count "$main_name") main windows"
    [ "$(count "$box_name")" = 0 ] && [ "$(count "$main_name")" = 2 ]
  }
  wait_for 120 "the answered program did not go on to its window" answered
  echo "answered: $why"
  list=$(windows)
  [ "$(wc -l <<<"$list")" = 2 ] || fail "the windows are not two: $list"
  # Which program has which window does not matter here: each is closed by its window.
  mapfile -t handles <<<"$list"
  step=close
  for n in 0 1; do
    probe close "${handles[$n]}" >/dev/null || fail "window ${handles[$n]} could not be told to exit"
  done
  all_ended() { ! kill -0 "${pids[0]}" 2>/dev/null && ! kill -0 "${pids[1]}" 2>/dev/null; }
  wait_for 120 "the programs did not end on the exit command" all_ended
  for n in 0 1; do
    wait "${pids[$n]}"
    status=$(wine_closed_status $?)
    [ "$status" = 0 ] || fail "a program ended with status $status"
  done
  pids=()
  if ! diff <(keys_of "$golden") <(keys_of "$ini") >"$dir/keys.diff"; then
    cat "$dir/keys.diff"
    fail "Dravik.ini does not hold every key in order"
  fi
  echo "PASS [$case_name]"
  exit 0
fi

[ "$mode" = settings ] || fail "unknown mode $mode"
make_program_folder "$prog" 'SMSUSABIOS=\r\nGGBIOS=\r\nMultiTapType=0\r\n'
# Round 1: a BIOS file typed in the first window, the TeamPlayer box checked in the second;
# the first closes first.
step=round1
launch
await_window 0 ""
launch
await_window 1 "${handles[0]}"
probe edit "${handles[0]}" 0 1092 'C:\bios\us.sms' || fail "the BIOS file was not typed in window 1"
probe click "${handles[1]}" 4 1107 || fail "the TeamPlayer box was not checked in window 2"
close_window 0
close_window 1
expect_line SMSUSABIOS 'C:\bios\us.sms'
expect_line MultiTapType 1
echo "round 1: both windows' settings kept"
pids=() handles=()
timeout 60 wineserver -w >/dev/null 2>&1

# Round 2: the frame counter turned on from the first window's menu, the Game Gear BIOS typed
# in the second; the second closes first. Round 1's settings, touched by neither, stay.
step=round2
launch
await_window 0 ""
launch
await_window 1 "${handles[0]}"
probe command "${handles[0]}" 40063 >/dev/null || fail "the frame counter command was not answered in window 1"
probe edit "${handles[1]}" 0 1012 'C:\bios\gg.gg' || fail "the Game Gear BIOS file was not typed in window 2"
close_window 1
close_window 0
expect_line FPSEnabled 1
expect_line GGBIOS 'C:\bios\gg.gg'
expect_line SMSUSABIOS 'C:\bios\us.sms'
expect_line MultiTapType 1
echo "round 2: both windows' settings and round 1's kept"
echo "PASS [$case_name]"
