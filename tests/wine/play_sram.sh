#!/usr/bin/env bash
# A cartridge with battery RAM under wine: its save is written when the program ends (and
# not before), next to the program as the cartridge's name with ".srm", and the next start
# hands it back to the game. The counter cartridge adds one to its saved byte at every
# start and shows the count: red for the first start, green for the second, blue after.
# A save that cannot be written at exit shows a box, keeps the old file and saves on Retry.
# Usage: play_sram.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=play_sram exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/counter.bin"
srm="$prog/counter.srm"

saved_count() { od -An -tu1 -j1 -N1 "$srm" | tr -d ' '; }

# A file of the user's named like the save's temporary file is never written nor removed.
echo mine >"$srm.tmp"
runs=("1 r 0" "2 g 1" "3 b 2")
for run in "${runs[@]}"; do
  read -r n want count <<<"$run"
  step=run$n
  start_program "$prog" counter.bin
  # A backdrop of another count never turns into the one wanted.
  await "start$n" "$want"
  check_no_surprise
  if [ "$n" = 1 ]; then
    [ -e "$srm" ] && fail "counter.srm was written before the program ended"
  fi
  close_program
  [ -f "$srm" ] || fail "no counter.srm after the program ended"
  # The counter writes byte 1 only: the file holds bytes 0 and 1, byte 0 still blank.
  size=$(stat -c %s "$srm")
  [ "$size" = 2 ] || fail "counter.srm holds $size bytes, not 2"
  [ "$(od -An -tu1 -N1 "$srm" | tr -d ' ')" = 255 ] || fail "counter.srm byte 0 changed"
  [ "$(saved_count)" = "$count" ] || fail "counter.srm holds count $(saved_count), not $count"
  [ "$(cat "$srm.tmp" 2>/dev/null)" = mine ] || fail "the save wrote over or removed counter.srm.tmp"
  echo "run $n: counter.srm holds count $count"
done

# A save that cannot be written at exit is said in a box, the old file stays, and Retry
# writes the battery RAM still in memory once the way is clear.
step=blocked
# Folders in the way of every name the temporary file may take (counter.srm.tmp, then
# counter.srm.1.tmp to counter.srm.99.tmp): the new file cannot be made.
rm "$srm.tmp"
blockers=("$prog/counter.srm.tmp")
for n in $(seq 99); do blockers+=("$prog/counter.srm.$n.tmp"); done
mkdir "${blockers[@]}"
before=$(od -An -tx1 "$srm")
start_program "$prog" counter.bin
await blocked b
check_no_surprise
xdo key --window "$main" alt+F4 2>/dev/null
box=""
for _ in $(seq 60); do
  box=$(xdo search --onlyvisible --name '^Dravik : WARNING$' 2>/dev/null | head -1)
  [ -n "$box" ] && break
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended without a word about the failed save"
  sleep 0.5
done
[ -n "$box" ] || fail "no box for the failed battery-RAM write at exit"
[ "$(od -An -tx1 "$srm")" = "$before" ] || fail "the old counter.srm changed"
rmdir "${blockers[@]}"
answer_box "$box" Return
for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end after the retried save"
wine_pid=""
[ "$(saved_count)" = 3 ] || fail "the retried save holds count $(saved_count), not 3"
echo "blocked: a box, the old file kept, the retry saved count 3"
echo "PASS [$case_name]"
exit 0
