#!/usr/bin/env bash
# Files refused from the command line say so: a ZIP without a cartridge, a cut ZIP, one
# whose directory is damaged, random bytes named .zip, an empty file, a ZIP member that fails
# its CRC and members whose stated size their archive cannot hold show a box that says what
# is wrong in its caption and its text (read by box_text_probe) and leave the noise screen. A
# damaged archive is told as damaged, not as one without a game. None of them joins the file
# history; a game that starts does.
# Usage: play_refused.sh DRAVIK_EXE WORK_DIR
case_name=play_refused exe=$1 work=$2
source "$(dirname "$0")/play_lib.sh"

prog="$dir/prog"
make_program_folder "$prog" ''
i686-w64-mingw32-g++ -O2 -static -o "$dir/box_text.exe" "$here/box_text_probe.cpp" || fail "probe not built"
python3 - "$prog" <<'PY'
import os, random, sys, zipfile
prog = sys.argv[1]
with zipfile.ZipFile(os.path.join(prog, "none.zip"), "w") as z:
    z.writestr("readme.txt", "no cartridge here")
with zipfile.ZipFile(os.path.join(prog, "whole.zip"), "w") as z:
    z.writestr("game.bin", bytes(0x8000))
data = open(os.path.join(prog, "whole.zip"), "rb").read()
open(os.path.join(prog, "cut.zip"), "wb").write(data[:len(data) // 2])
# The directory's header no longer starts with its signature.
directory = bytearray(data)
directory[int.from_bytes(data[-6:-2], "little")] ^= 0x40
open(os.path.join(prog, "directory.zip"), "wb").write(directory)
random.seed(7)
open(os.path.join(prog, "noise.zip"), "wb").write(bytes(random.randrange(256) for _ in range(4096)))
open(os.path.join(prog, "empty.bin"), "wb").close()
# A stored member with one byte changed: its CRC fails.
crc = bytearray(data)
crc[30 + len("game.bin") + 100] ^= 0xFF
open(os.path.join(prog, "crc.zip"), "wb").write(crc)
# A small deflated member whose headers claim more than its bytes can inflate to.
def claiming(name, told):
    path = os.path.join(prog, name)
    with zipfile.ZipFile(path, "w", zipfile.ZIP_DEFLATED) as z:
        z.writestr("game.bin", bytes(random.randrange(256) for _ in range(300)))
    b = bytearray(open(path, "rb").read())
    central = int.from_bytes(b[-6:-2], "little")
    for at in (22, central + 24):
        b[at:at + 4] = told.to_bytes(4, "little")
    open(path, "wb").write(b)
claiming("short.zip", 0x100000)  # within the size limit: damaged
claiming("bomb.zip", 0x700000)   # above it: too large
PY

# Starts the program with the file and waits for a box whose name matches; checks its text
# and answers it.
expect_box() { # file name-pattern text
  local box="" end name text
  step=$1
  (cd "$prog" && exec timeout 300 wine ./Dravik.exe "$1") >"$dir/wine-$1.log" 2>&1 &
  wine_pid=$!
  end=$((SECONDS + 60))
  while [ $SECONDS -lt $end ] && [ -z "$box" ]; do
    box=$(xdo search --onlyvisible --name "$2" 2>/dev/null | head -1)
    kill -0 "$wine_pid" 2>/dev/null || fail "the program ended without a box"
    [ -z "$box" ] && sleep 0.5
  done
  [ -n "$box" ] || fail "no box for $1"
  name=$(xdo getwindowname "$box" 2>/dev/null)
  text=$(cd "$dir" && timeout 60 wine ./box_text.exe 2>/dev/null | tr -d '\r')
  echo "$1: box \"$name\": $text"
  [ "$text" = "$3" ] || fail "the box for $1 says \"$text\", not \"$3\""
  answer_box "$box" Return
  main=""
  for _ in $(seq 60); do
    main=$(xdo search --onlyvisible --name "$main_name" 2>/dev/null | head -1)
    [ -n "$main" ] && [ -z "$(xdo search --onlyvisible --name "$2" 2>/dev/null)" ] && break
    sleep 0.5
  done
  [ -n "$main" ] || fail "no main window after the box for $1"
  sleep 1
  check_no_surprise
  close_program
}
no_game='ZIP-архив не содержит файл BIN, GEN, MD, SMD или 32X.'
damaged='ZIP-архив повреждён или неполон.'
member='Файл игры в ZIP-архиве повреждён и не распаковывается.'
expect_box none.zip '^ROM не найден\.$' "$no_game"
for f in cut.zip directory.zip noise.zip; do expect_box "$f" '^Архив повреждён!$' "$damaged"; done
expect_box empty.bin '^Пустой файл!$' 'Файл пуст: в нём нет игры.'
for f in crc.zip short.zip; do expect_box "$f" '^Ошибка распаковки!$' "$member"; done
expect_box bomb.zip '^Большой файл!$' 'Вероятно, это не ROM Genesis/32X!'
history() { grep -a '^FileHistory0=' "$prog/Dravik.ini" | tr -d '\r'; }
[ "$(history)" = "FileHistory0=" ] || fail "a refused file joined the history: $(history)"
step=opened
start_program "$prog" whole.zip
wait_game
close_program
[[ "$(history)" == *'whole.zip' ]] || fail "the game that started is not in the history: $(history)"
echo "PASS [$case_name]"
exit 0
