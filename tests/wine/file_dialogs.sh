#!/usr/bin/env bash
# The commands that ask for a file under wine, each answered through its own dialog with a
# name that has no extension: the WAV and VGM recorders write "sound.wav" and "log.vgm"
# between their two commands, "Save state as" writes "game.gsx", and "Load state from"
# takes it back.
# Usage: file_dialogs.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=file_dialogs exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/record_probe.cpp" || fail "probe not built"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/mdtest.md"
out="$dir/out"
mkdir -p "$out"
winpath() { printf 'Z:%s' "$(printf '%s' "$out/$1" | tr / '\\')"; }
probe() { # step args...
  local name=$1
  shift
  timeout 120 wine "$dir/probe.exe" "$@" >"$dir/probe-$name.log" 2>&1 ||
    fail "$name: $(tr -d '\r' <"$dir/probe-$name.log" | tail -1)"
  sleep 1
  check_no_surprise
}
magic() { # file bytes
  written() { [ -s "$out/$1" ]; }
  wait_for 60 "no $1" written "$1"
  [ "$(head -c ${#2} "$out/$1")" = "$2" ] || fail "$1 does not start with $2"
  echo "$1: $(stat -c %s "$out/$1") bytes"
}

step=start
start_program "$prog" mdtest.md
wait_game
check_no_surprise
step=wav
probe wav-start dialog wav "$(winpath sound)"
sleep 2
probe wav-stop post wav
magic sound.wav RIFF
step=vgm
probe vgm-start dialog vgm "$(winpath log)"
sleep 2
probe vgm-stop post vgm
magic log.vgm "Vgm "
step=save
probe save dialog save-state "$(winpath game)"
magic game.gsx GST
step=load
probe load dialog load-state "$(winpath game.gsx)"
step=close
close_program
echo "PASS [$case_name]"
exit 0
