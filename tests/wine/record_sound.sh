#!/usr/bin/env bash
# The sound recorders under wine hold every frame the machine ran between their start and
# their stop, whatever time the player saw pass. As a player does: the game paused (Pause),
# Ctrl+W and the save dialog answered with a typed path, the game resumed and played for a
# while, paused again, Ctrl+W to stop; then the same with Ctrl+V for a VGM log. The
# frame-counter cartridge shows how many frames ran, read from the paused pictures before
# and after: the WAV must hold exactly that many frames of samples (735 pairs each at
# 44,100 Hz and 60 frames per second), the log's waits that many frames of 735 samples.
# Usage: record_sound.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=record_sound exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" 'CurrentWaveFormat=2\r\n'
cp "$cart" "$prog/counter.bin"
out="$dir/out"
mkdir -p "$out"

# The count shown in a new shot: 16 cells of 16 pixels across the picture, their middle
# 120 lines below its top (the picture's 224 lines start 8 lines down).
count_now() { # shot
  shot "$1"
  read -r x y <<<"$picture"
  python3 "$here/screen_image.py" bits "$dir/shots/$1.rgb" $((x + 8)) $((y + 120)) 16 16
}
# Paused: the count stands still over two seconds of shots (a condition for wait_for), which
# a program held up for a moment on a busy machine does not do.
settled() {
  local a b c
  a=$(count_now still-a) && sleep 1 && b=$(count_now still-b) && sleep 1 && c=$(count_now still-c) || return 1
  why="count $a, $b, then $c"
  count=$c
  [ "$a" = "$b" ] && [ "$b" = "$c" ] && [ "$c" -gt 0 ]
}
# Any visible window but the main one: the save dialog.
dialog_window() {
  local w name
  for w in $(xdo search --onlyvisible --name '.' 2>/dev/null); do
    name=$(xdo getwindowname "$w" 2>/dev/null) || continue
    [[ "$name" =~ $main_name ]] || { echo "$w"; return 0; }
  done
  return 1
}
dialog_shown() { dialog=$(dialog_window); }
dialog_gone() { ! dialog_window >/dev/null; }
le32() { od -An -tu4 -j"$2" -N4 "$1" | tr -d ' '; }

step=start
start_program "$prog" counter.bin
wait_game
check_no_surprise
# The game runs: its count moves.
moving() {
  local a b
  a=$(count_now moving-a) && sleep 0.5 && b=$(count_now moving-b) || return 1
  why="count $a, then $b"
  [ "$b" -gt "$a" ]
}
wait_for 120 "the count does not move" moving
echo "running: $why"

# The count passed the given one by two seconds of frames (a condition for wait_for).
passed() { # count
  local c
  c=$(count_now passed) || return 1
  why="count $c"
  [ "$c" -ge $(($1 + 120)) ]
}
# One recording, started and stopped with the game paused: key, file, byte offset of the
# frames' length in the file, and what one frame adds to it.
record() { # key file field per_frame
  local key=$1 file=$2 field=$3 per_frame=$4 before after t0 t1 length frames
  step="$file start"
  wait_for 120 "the game is not paused" settled
  before=$count
  t0=$SECONDS
  press "$key"
  wait_for 120 "no save dialog for $file" dialog_shown
  echo "$file: dialog \"$(xdo getwindowname "$dialog" 2>/dev/null)\""
  xdo windowfocus --sync "$dialog" 2>/dev/null
  xdo type --delay 20 "Z:$(printf '%s' "$out/$file" | tr / '\\')"
  xdo key Return
  wait_for 120 "the save dialog for $file stayed open" dialog_gone
  echo "$file: the save dialog held the program about $((SECONDS - t0)) s"
  # Made (its header may wait in the program's buffer while the game is paused).
  made() { [ -e "$out/$file" ]; }
  wait_for 60 "no $file made" made
  check_no_surprise
  step="$file play"
  t0=$SECONDS
  press Pause
  wait_for 180 "the game does not run on" passed "$before"
  step="$file stop"
  press Pause
  t1=$SECONDS
  wait_for 120 "the game did not pause" settled
  after=$count
  press "$key"
  # The stop writes the length into the file.
  stopped() { length=$(le32 "$out/$file" "$field"); why="length field ${length:-none}"; [ "${length:-0}" -gt 0 ]; }
  wait_for 60 "$file was not stopped" stopped
  check_no_surprise
  frames=$((after - before))
  echo "$file: $frames frames ran (count $before to $after) in about $((t1 - t0)) s; it holds $length," \
    "$(python3 -c "print('%.3f s' % ($length / ($per_frame * 60)))")"
  [ "$frames" -ge 120 ] || fail "only $frames frames ran while $file recorded"
  [ "$length" = $((frames * per_frame)) ] ||
    fail "$file holds $length, not the $((frames * per_frame)) of $frames frames"
}
step=pause
press Pause
# The WAV's data size (bytes, 4 a pair), the VGM's total samples.
record ctrl+w sound.wav 40 $((735 * 4))
record ctrl+v sound.vgm 24 735
soxi -s "$out/sound.wav" >/dev/null 2>&1 || fail "sox does not read the WAV"
step=close
close_program
echo "PASS [$case_name]"
exit 0
