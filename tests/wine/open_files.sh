#!/usr/bin/env bash
# Every way of opening a game under wine, each checked by what it opened: the title names the
# machine and the game, the picture is the game's (one colour each; the disc's is the stub
# BIOS's green once it has read the disc), and the code files follow the games: a game's own
# codes come back when it opens, and the running game's codes, changed meanwhile, go into its
# own file when another game or a disc opens, leaving the other game's file as it was.
# First run: the command line (game A), the four open dialogs answered by typing a path
# (Ctrl+G game B, Ctrl+M and Ctrl+A the Master System program, Ctrl+C a disc image), then
# files dropped on the window (game A; a CUE sheet naming no track, through Ctrl+C: a box
# says so and game A goes on, its codes unwritten; then the disc). Second run: the file
# history, whose first entry's file is gone (Ctrl+Alt+L: a box names it), then its other
# entries (game B, the disc), and the disc from the drive with no drive chosen (Ctrl+B: a box
# says where to choose one, and the Mega-CD starts again with an empty drive: the stub BIOS's
# red), then a Genesis cartridge chosen in the Master System dialog (refused as no SMS/GG
# file). Third run, the BIOS file named in the settings not there: game A (named through the
# folder above), then the disc dropped (a box says which BIOS to install, and game A goes on).
# A refused file never joins the file history, which names a file once, by its full path.
# Last, the first run's settings name the file each dialog was answered with.
# Usage: open_files.sh DRAVIK_EXE WORK_DIR GAME_A GAME_B SMS_PROGRAM DISC_BIOS XDND_DROP
case_name=open_files exe=$1 work=$2 game_a=$3 game_b=$4 sms=$5 disc_bios=$6 drop=$7
source "$(dirname "$0")/play_lib.sh"
for f in "$game_a" "$game_b" "$sms" "$disc_bios"; do [ -s "$f" ] || fail "no input at $f"; done
[ -x "$drop" ] || fail "no drop tool at $drop"
for p in cheats_probe commands_probe box_text_probe; do
  i686-w64-mingw32-g++ -O2 -static -o "$dir/$p.exe" "$here/$p.cpp" || fail "$p not built"
done

prog="$dir/prog"
settings='SMSBIOSDisable=1\r\nSCDUSABIOS=disc_bios.bin\r\nCurrentCountry=0\r\nCountryAutoDetect=0\r\nMSNStatusEnabled=0\r\n'
make_program_folder "$prog" "$settings"
cp "$game_a" "$prog/a.md"
cp "$game_b" "$prog/b.md"
cp "$sms" "$prog/c.sms"
cp "$sms" "$prog/d.gg"
cp "$disc_bios" "$prog/disc_bios.bin"
python3 "$here/../../tools/outputs/make_discs.py" "$prog" || fail "no disc images"
[ -s "$prog/Game.iso" ] || fail "no Game.iso"
printf 'REM a sheet naming no track\r\n' >"$prog/notrack.cue"
printf 'FF8000:1234\tlives\r\n' >"$prog/a.pat"
printf 'FF9000:0002\tb code\r\n' >"$prog/b.pat"
cp "$prog/b.pat" "$dir/b.pat.before"

winpath() { printf 'Z:%s' "$(printf '%s' "$1" | tr / '\\')"; }
machine_a='Dravik 1.00 - Genesis - GAME A'
machine_b='Dravik 1.00 - Genesis - GAME B'
disc='Dravik 1.00 - SegaCD - DRAVIK TEST DISC'

title_is() { # title
  why="title \"$(xdo getwindowname "$main" 2>/dev/null)\""
  [ "$why" = "title \"$1\"" ]
}
await_title() { # title
  wait_for 120 "the title is not \"$1\"" title_is "$1"
  echo "$step: $why"
}
# The game has started: its title, its picture, and no box beside it.
opened() { # title shot channel
  await_title "$1"
  await "$2" "$3"
  check_no_surprise
}
# The Game Gear's window (160 x 144 in the middle of the picture) is red.
gg_window_red() { # shot
  local c share
  shot "$1"
  read -r c share <<<"$(PICTURE_AREA="80 48 160 144" python3 "$here/play_compare.py" colour "$dir/shots/$1.rgb" $picture)"
  why="$1: window $c ($share/1000)"
  [ "$share" -ge 900 ] && [ $((16#${c:0:2})) -gt 128 ] && [ $((16#${c:2:2})) -lt 64 ] && [ $((16#${c:4:2})) -lt 64 ]
}
# The code list of the running game, one line each.
codes() {
  (cd "$dir" && timeout 120 wine ./cheats_probe.exe list) 2>"$dir/cheats-$step.log" | tr -d '\r' ||
    fail "the code list could not be read"
}
expect_codes() { # lines
  local got
  got=$(codes)
  [ "$got" = "$1" ] || fail "the code list holds \"$got\", not \"$1\""
  echo "$step: codes \"${got//$'\n'/ | }\""
}
add_code() { # code description
  (cd "$dir" && timeout 120 wine ./cheats_probe.exe add "$1" "$2") >"$dir/cheats-$step.txt" 2>&1 ||
    fail "the code $1 was not added: $(tr -d '\r' <"$dir/cheats-$step.txt" | tail -1)"
}
# A code file holds exactly these lines (CR LF each).
expect_file() { # name lines...
  local name=$1
  shift
  printf '%s\r\n' "$@" >"$dir/expected"
  cmp -s "$dir/expected" "$prog/$name" ||
    fail "$name holds \"$(tr -d '\r' <"$prog/$name" 2>/dev/null | tr '\n' '|')\", not \"$*\""
  echo "$step: $name as expected"
}
# Gives the main window a key, as the player presses it.
key() { # keys
  xdo windowfocus --sync "$main" 2>/dev/null
  xdo key "$1"
}
# The open dialog of the key: waits for it by its caption, types the path into its file name
# field and confirms with Enter, held as a person holds it: until the game it opens shows its
# picture (the condition given: Enter is the pad's Start and the Master System's Pause, which
# the game must not take for a press), or 0.3 s when a box is to answer the file; waits until
# the dialog has gone.
open_dialog() { # key caption path [condition...]
  local chord=$1 caption=$2 path=$3 dialog=""
  shift 3
  dialog_shown() {
    dialog=$(xdo search --onlyvisible --name "^$caption\$" 2>/dev/null | head -1)
    [ -n "$dialog" ]
  }
  dialog_gone() { [ -z "$(xdo search --onlyvisible --name "^$caption\$" 2>/dev/null)" ]; }
  key "$chord"
  wait_for 120 "no dialog \"$caption\"" dialog_shown
  xdo windowfocus --sync "$dialog" 2>/dev/null
  xdo type --delay 30 "$path"
  xdo keydown Return
  sleep 0.3
  if [ $# -gt 0 ]; then
    wait_for 120 "the dialog \"$caption\" stayed open" dialog_gone
    wait_for 120 "the game did not show its picture with Enter held" "$@"
    echo "$step: with Enter held, $why"
  fi
  xdo keyup Return
  wait_for 120 "the dialog \"$caption\" stayed open" dialog_gone
}
drop_file() { # path
  timeout 150 "$drop" "$main" "$1" >"$dir/drop-$step.log" 2>&1 || fail "the drop failed: $(tail -1 "$dir/drop-$step.log")"
}
# A box whose caption matches shows the text; it is answered with Enter.
expect_box() { # caption text
  local box=""
  box_shown() {
    box=$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null | head -1)
    [ -n "$box" ]
  }
  wait_for 120 "no box \"$1\"" box_shown "$1"
  local text
  text=$(cd "$dir" && timeout 60 wine ./box_text_probe.exe 2>/dev/null | tr -d '\r')
  [ "$text" = "$2" ] || fail "the box says \"$text\", not \"$2\""
  echo "$step: box \"$1\": ${text//$'\n'/ | }"
  answer_box "$box" Return
  box_gone() { [ -z "$(xdo search --onlyvisible --name "^$1\$" 2>/dev/null)" ]; }
  wait_for 120 "the box \"$1\" stayed open" box_gone "$1"
}
# A menu command, as the menu gives it.
menu() { # id
  (cd "$dir" && timeout 300 wine ./commands_probe.exe post "$1" "$1") >"$dir/menu-$step.txt" 2>&1 ||
    fail "the menu command $1 was not taken: $(tr -d '\r' <"$dir/menu-$step.txt" | tail -1)"
  grep -q 'box:' "$dir/menu-$step.txt" && fail "the menu command $1 showed a box: $(tr -d '\r' <"$dir/menu-$step.txt")"
  return 0
}

step=command_line
start_program "$prog" a.md
opened "$machine_a" a r
expect_codes $'FF8000:1234\tlives'
add_code ff8100:0001 more

step=genesis_dialog
open_dialog ctrl+g 'Открыть ROM Genesis/32X' "$(winpath "$prog/b.md")" shows b b
opened "$machine_b" b b
expect_file a.pat $'FF8000:1234\tlives' $'FF8100:0001\tmore'
cmp -s "$dir/b.pat.before" "$prog/b.pat" || fail "b.pat changed: $(tr -d '\r' <"$prog/b.pat" | tr '\n' '|')"
expect_codes $'FF9000:0002\tb code'
add_code ff9100:0003 'b more'

step=master_system_dialog
open_dialog ctrl+m 'Открыть ROM Master System' "$(winpath "$prog/c.sms")" shows sms g
opened 'Dravik 1.00 - Master System - c' sms g
expect_file b.pat $'FF9000:0002\tb code' $'FF9100:0003\tb more'

step=game_gear_dialog
open_dialog ctrl+a 'Открыть ROM GG' "$(winpath "$prog/d.gg")" gg_window_red gg
await_title 'Dravik 1.00 - GameGear - d'
wait_for 120 "no red Game Gear window" gg_window_red gg
echo "$step: $why"
check_no_surprise

step=disc_dialog
open_dialog ctrl+c 'Открыть образ SegaCD' "$(winpath "$prog/Game.iso")" shows disc g
opened "$disc" disc g

step=drop_cartridge
drop_file "$prog/a.md"
opened "$machine_a" drop_a r
expect_codes $'FF8000:1234\tlives\nFF8100:0001\tmore'
add_code ff8200:0004 third

# A refused disc changes nothing of the running game: its title, picture and codes stay, and
# its code file is not written yet.
step=refused_disc
open_dialog ctrl+c 'Открыть образ SegaCD' "$(winpath "$prog/notrack.cue")"
expect_box 'ОШИБКА Загрузки!' "Нет дорожек в CUE-файле $(winpath "$prog/notrack.cue")"
title_is "$machine_a" || fail "a refused disc changed the machine: $why"
expect refused_disc r
expect_codes $'FF8000:1234\tlives\nFF8100:0001\tmore\nFF8200:0004\tthird'
expect_file a.pat $'FF8000:1234\tlives' $'FF8100:0001\tmore'
check_no_surprise

step=drop_disc
drop_file "$prog/Game.iso"
opened "$disc" drop_disc g
expect_file a.pat $'FF8000:1234\tlives' $'FF8100:0001\tmore' $'FF8200:0004\tthird'
close_program
# The history the program kept: what opened, not what it refused.
history_holds() { # name
  tr -d '\r' <"$prog/Dravik.ini" | grep -q "^FileHistory[0-9A-F]*=.*$1\$"
}
history_holds 'Game\.iso' || fail "the disc that opened is not in the file history"
history_holds 'notrack\.cue' && fail "the refused sheet joined the file history"
echo "$step: the file history holds the disc, not the refused sheet"
# Game A, named on the command line by its name in the folder the program started in, then
# dropped by its full path: one entry, by the full path.
a_entries=$(tr -d '\r' <"$prog/Dravik.ini" | grep -i '^FileHistory[0-9A-F]*=.*a\.md$' | sed 's/^[^=]*=//')
[ "$a_entries" = "$(winpath "$prog/a.md")" ] ||
  fail "the file history holds game A as \"${a_entries//$'\n'/\" and \"}\", not once by its full path"
echo "$step: the file history holds game A once, as $a_entries"
cp "$prog/Dravik.ini" "$dir/first_run.ini"  # what the open dialogs remembered, checked at the end

step=history_gone
make_program_folder "$prog" "${settings}FileHistory0=$(winpath "$prog/gone.md" | sed 's/\\/\\\\/g')\r\nFileHistory1=$(winpath "$prog/b.md" | sed 's/\\/\\\\/g')\r\nFileHistory2=$(winpath "$prog/Game.iso" | sed 's/\\/\\\\/g')\r\n"
start_program "$prog"
key ctrl+alt+l
expect_box 'ОШИБКА Загрузки!' "Файл не найден:
$(winpath "$prog/gone.md")"
title_is 'Dravik 1.00 Rus' || fail "a file not there changed the machine: $why"
check_no_surprise

step=history_cartridge
menu 40242
opened "$machine_b" history_b b
expect_codes $'FF9000:0002\tb code\nFF9100:0003\tb more'
add_code ff9200:0005 'b third'

step=history_disc
# The history is now B, the missing file, the disc.
menu 40243
opened "$disc" history_disc g
expect_file b.pat $'FF9000:0002\tb code' $'FF9100:0003\tb more' $'FF9200:0005\tb third'

step=no_drive
key ctrl+b
expect_box 'Запустить SegaCD с диска' 'CD-дисковод не выбран.
Выберите его в меню Опции > CD-дисковод.'
await no_drive r
check_no_surprise

# The open dialogs: the dialog's family is the kind the file opens as (a Genesis cartridge
# chosen in the Master System dialog is no SMS/GG file), and each dialog remembers the file
# chosen through it, in its own setting (the first run's, written when its window closed).
step=family_dialog
cp "$game_b" "$prog/e.bin"
open_dialog ctrl+m 'Открыть ROM Master System' "$(winpath "$prog/e.bin")"
expect_box 'ROM не найден.' 'Это не файл SMS/GG!'
check_no_surprise
close_program

# A disc whose BIOS is not there changes nothing of the running game either.
step=no_bios
make_program_folder "$prog" "${settings/SCDUSABIOS=disc_bios.bin/SCDUSABIOS=gone_bios.bin}"
# Named from a folder above, with '/' between the folders.
start_program "$prog" ../prog/a.md
opened "$machine_a" no_bios_a r
add_code ff8300:0006 fourth
drop_file "$prog/Game.iso"
expect_box 'BIOS не найден' 'Установите BIOS для США в Опции=>Настройки=>Sega CD'
title_is "$machine_a" || fail "a disc without its BIOS changed the machine: $why"
expect no_bios r
expect_codes $'FF8000:1234\tlives\nFF8100:0001\tmore\nFF8200:0004\tthird\nFF8300:0006\tfourth'
expect_file a.pat $'FF8000:1234\tlives' $'FF8100:0001\tmore' $'FF8200:0004\tthird'
check_no_surprise
close_program
# The codes were game A's all along: written under its name when the program ended.
expect_file a.pat $'FF8000:1234\tlives' $'FF8100:0001\tmore' $'FF8200:0004\tthird' $'FF8300:0006\tfourth'
history_holds 'a\.md' || fail "the game that opened is not in the file history"
first_entry=$(tr -d '\r' <"$prog/Dravik.ini" | grep '^FileHistory0=')
[ "$first_entry" = "FileHistory0=$(winpath "$prog/a.md")" ] ||
  fail "the file history begins \"$first_entry\", not game A by its full path"
history_holds 'Game\.iso' && fail "the disc refused for its BIOS joined the file history"
echo "$step: the file history holds game A, not the refused disc"

# A dialog keeps the file last chosen through it, refused or not: the disc dialog's last
# answer was the sheet that names no track.
step=remembered_files
for setting in LastGenesisROM=b.md LastSMSROM=c.sms LastGGROM=d.gg LastSegaCDImage=notrack.cue; do
  want="${setting%%=*}=$(winpath "$prog/${setting#*=}")"
  got=$(tr -d '\r' <"$dir/first_run.ini" | grep "^${setting%%=*}=")
  [ "$got" = "$want" ] || fail "the settings hold \"$got\", not \"$want\""
  echo "$step: $got"
done
echo "PASS [$case_name]"
exit 0
