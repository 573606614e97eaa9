#!/usr/bin/env bash
# The code list and the code search under wine, driven through their control identifiers:
# a bad code (too short, with more digits than its form holds, or a half without a digit) is
# refused with a box, a good one is listed and switched on, a value search round reports its
# count, and the game's code file holds the code after the program closes.
# Started again, the game lists its code; the player deletes it ("Стереть", OK), and after
# the program closes the code file holds no code.
# Started once more, the game gets a code and a saved slot, and the power goes off (Файл >
# Откл. питания); the Master System that Аппаратная перезагрузка then starts over an empty
# cartridge space saves no slot (Сохраниться, Сохранить игру как...), loads no state from a
# file (Загрузить сохранение из...), refuses the code list with its box and names its
# screenshot after itself: every file the game left stays as it was, and no other is written
# but that screenshot.
# Then a Master System game of the same name, which shares the code file: it lists none of
# the Mega Drive game's codes, gets one of its own, and its leave keeps the Mega Drive line;
# the Mega Drive game started again lists only its code, and its leave keeps the Master System's.
# No close of the many dialogs and boxes waits for a window manager (wine says so among its
# event messages, which the program's logs hold).
# Usage: cheats.sh DRAVIK_EXE WORK_DIR CARTRIDGE SMS_CARTRIDGE
exe=$1 work=$2 cart=$3 sms_cart=$4 case_name=cheats
wine_overrides="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
wine_russian=1
source "$(dirname "$0")/wine_env.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"
[ -f "$sms_cart" ] || fail "no cartridge at $sms_cart"
mkdir -p "$dir/prog"
cp "$exe" "$dir/prog/Dravik.exe"
cp "$cart" "$dir/prog/mdgame.md"
cp "$sms_cart" "$dir/prog/mdgame.sms"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/cheats_probe.cpp" || fail "probe not built"
printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=1\r\nFullScreen=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nMSNStatusEnabled=0\r\nSMSBIOSDisable=1\r\n' \
  > "$dir/prog/Dravik.ini"
# The title names the machine once the game runs.
started() {
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended at start"
  xdo search --onlyvisible --name '^Dravik 1\.00 - ' >/dev/null 2>&1
}
start() { # [game]
  (cd "$dir/prog" && exec env WINEDEBUG=-all,fixme+event timeout 300 wine ./Dravik.exe "${1:-mdgame.md}") \
    >"$dir/wine-$step.log" 2>&1 &
  wine_pid=$!
  wait_for 120 "the game did not start" started
}
close() {
  (cd "$dir" && timeout 30 wine ./probe.exe exit) >/dev/null 2>&1
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end"
  wine_pid=""
}
# The probe in a mode, its report shown and kept in $dir/NAME.txt; its last line is the failure.
probe() { # mode name [arguments...]
  (cd "$dir" && timeout 120 wine ./probe.exe "$1" "${@:3}") >"$dir/$2.txt" 2>"$dir/$2.log"
  local result=$?
  tr -d '\r' <"$dir/$2.txt"
  [ $result = 0 ] || fail "$(tail -1 "$dir/$2.txt" | tr -d '\r')"
}
step=start
start
step=dialogs
probe run probe
step=exit
close
[ -f "$dir/prog/mdgame.pat" ] || fail "no code file written at exit"
[ "$(cat "$dir/prog/mdgame.pat")" = $'FF8000:1234\tlives\r' ] || fail "code file holds: $(od -c "$dir/prog/mdgame.pat" | head -3)"
step=again
start
step=delete
probe delete delete
[ "$(tr -d '\r' < "$dir/delete.txt" | head -1)" = $'FF8000:1234\tlives' ] || fail "the game did not list its code"
step=deleted
close
if [ -f "$dir/prog/mdgame.pat" ]; then
  grep -q '[^[:space:]]' "$dir/prog/mdgame.pat" && fail "the deleted code is back in the file: $(od -c "$dir/prog/mdgame.pat" | head -3)"
fi
step=leave
start
probe add add FF8000:4321 power >/dev/null
probe command save 40051  # Сохраниться
probe command off 40039   # Откл. питания
# Every file but the settings, which the exit writes.
files() { (cd "$dir/prog" && find . -type f ! -name Dravik.ini ! -name '* System000.tga' | sort | xargs -d '\n' sha1sum); }
files >"$dir/left.txt"
[ -f "$dir/prog/mdgame.gs0" ] || fail "no slot file written"
[ "$(cat "$dir/prog/mdgame.pat")" = $'FF8000:4321\tpower\r' ] || fail "code file holds: $(od -c "$dir/prog/mdgame.pat" | head -3)"
step=empty
# Сохранить игру как... is refused as Сохраниться is, Загрузить сохранение из... as Загрузить
# сохранение is: a dialog would hold the command.
# Аппаратная перезагрузка, Сохраниться, Сохранить игру как..., Загрузить сохранение из..., the screenshot
probe command empty 40092 40051 40003 40002 40238
shot_taken() {
  why="screenshots: $(cd "$dir/prog" && ls -- *.tga 2>/dev/null | tr '\n' ' ')"
  [ -f "$dir/prog/Master System000.tga" ]
}
wait_for 120 "no screenshot named after the empty console" shot_taken
probe refused refused
[ "$(tr -d '\r' <"$dir/refused.txt")" = "Перед использованием кодов загрузите какую-нибудь игру!" ] ||
  fail "the code list's box says: $(cat "$dir/refused.txt")"
probe command off_again 40039
step=empty_exit
close
files >"$dir/after.txt"
diff "$dir/left.txt" "$dir/after.txt" >"$dir/files.diff" || fail "the empty console wrote the game's files: $(cat "$dir/files.diff")"
# A game of the shared name comes and goes: it lists LISTED (the probe in MODE, which may add
# a code first), and its leave leaves FILE in the code file (without its last line feed).
visit() { # step game listed file mode [code description]
  step=$1
  start "$2"
  probe "$5" "$1" "${@:6}" >/dev/null
  [ "$(tr -d '\r' <"$dir/$1.txt")" = "$3" ] || fail "$2 listed: $(cat "$dir/$1.txt")"
  close
  [ "$(cat "$dir/prog/mdgame.pat")" = "$4" ] ||
    fail "after $2 the code file holds: $(od -c "$dir/prog/mdgame.pat" | head -5)"
}
visit same_name mdgame.sms $'00C100:05\tammo' $'00C100:05\tammo\r\nFF8000:4321\tpower\r' add 00C100:05 ammo
visit same_name_md mdgame.md $'FF8000:4321\tpower' $'FF8000:4321\tpower\r\n00C100:05\tammo\r' list
step=closes
waited=$(grep -c 'wait_for_withdrawn_state.*wait timed out' "$dir"/wine-*.log | awk -F: '{ n += $NF } END { print n + 0 }')
[ "$waited" = 0 ] || fail "$waited closes of a window waited for a window manager"
echo "wine cheats: 1 passed, 0 failed"
