#!/usr/bin/env bash
# Master System and Game Gear games from the command line under wine: the Master System's
# 256 columns and the Game Gear's 160 x 144 window in the 320 x 240 picture are the headless
# runner's pictures of the same moment, the picture around them is the black side columns
# or the Game Gear's case, and the pad reaches the game (Right scrolls three times as fast,
# which no frame of the plain run shows). The Enter that answers a dialog (Shift+F5's save),
# held as a person holds it, is the Master System's Pause: once the dialog has gone the game
# takes no press of it, and goes on in step with the plain run while it is held (a pause
# would freeze the scroll). So is the Enter that chooses a menu item (Графика > Normal, the
# mode the picture has), the menu opened with Alt and the keyboard.
# The test program's picture repeats every 512 frames, so each screenshot is matched
# against one whole period of the runner's pictures.
# Usage: play_sms.sh DRAVIK_EXE WORK_DIR MDRUN SMS_CARTRIDGE GG_CARTRIDGE
case_name=play_sms exe=$1 work=$2 mdrun=$3 sms=$4 gg=$5
source "$(dirname "$0")/play_lib.sh"
[ -x "$mdrun" ] || fail "no runner at $mdrun"
[ -f "$sms" ] || fail "no cartridge at $sms"
[ -f "$gg" ] || fail "no cartridge at $gg"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || fail "probe not built"
menu_mode() { # 0 or 1
  why="menu mode $(cd "$dir" && timeout 120 wine ./probe.exe menumode | tr -d '\r')"
  [ "$why" = "menu mode $1" ]
}

prog="$dir/prog"
make_program_folder "$prog" 'SMSBIOSDisable=1\r\n'
cp "$sms" "$prog/smstest.sms"
cp "$gg" "$prog/ggtest.gg"

# match SHOT CART AREA: sets rows and pixels for the shot's area against the runner.
match() {
  local out
  out=$(PICTURE_AREA="$3" timeout 300 python3 "$here/play_compare.py" match "$dir/shots/$1.rgb" $picture \
    "$mdrun" "$2" 512 512 "$dir/runner-$(basename "$2")") || fail "the comparison of $1 failed"
  read -r _ frame _ rows _ pixels _ next <<<"$out"
  echo "$1: best frame $frame, $rows lines equal, $pixels/1000 pixels, next best $next/1000"
}
# colour SHOT AREA: the commonest colour of the area and its share.
colour() {
  PICTURE_AREA="$2" python3 "$here/play_compare.py" colour "$dir/shots/$1.rgb" $picture
}
# A new shot of the area is a picture of the runner with at least LINES equal lines.
matches() { # shot cart area lines
  shot "$1"
  match "$1" "$2" "$3"
  why="best $rows lines, $pixels/1000 pixels"
  [ "$rows" -ge "$4" ] && [ "$pixels" -ge 995 ]
}

step=sms
start_program "$prog" smstest.sms
# Past the start message over the bottom lines, which stays longer under load.
wait_for 180 "shot sms is no picture of the runner" matches sms "$sms" "32 0 256 240" 236
check_no_surprise
read -r c share <<<"$(colour sms '0 0 32 240')"
[ "$c" = 000000 ] && [ "$share" -ge 999 ] || fail "the Master System's left side is $c ($share/1000)"
read -r c share <<<"$(colour sms '288 0 32 240')"
[ "$c" = 000000 ] && [ "$share" -ge 999 ] || fail "the Master System's right side is $c ($share/1000)"
step=sms_dialog
save_dialog=""
save_dialog_shown() {
  save_dialog=$(xdo search --onlyvisible --name '^Сохранение$' 2>/dev/null | head -1)
  [ -n "$save_dialog" ]
}
save_dialog_gone() { [ -z "$(xdo search --onlyvisible --name '^Сохранение$' 2>/dev/null)" ]; }
# Two shots in a row in step: a frozen scroll meets the plain run's once in 256 frames.
in_step() { matches dialog1 "$sms" "32 0 256 240" 236 && matches dialog2 "$sms" "32 0 256 240" 236; }
xdo windowfocus --sync "$main" 2>/dev/null
xdo key shift+F5
wait_for 120 "no save dialog" save_dialog_shown
xdo windowfocus --sync "$save_dialog" 2>/dev/null
xdo type --delay 30 "Z:$(printf '%s' "$prog/named.ssx" | tr / '\\')"
xdo keydown Return
sleep 0.3
wait_for 120 "the save dialog stayed open" save_dialog_gone
wait_for 180 "with Enter held after the dialog the game left the plain run" in_step
echo "$step: with Enter held, $why"
xdo keyup Return
[ -s "$prog/named.ssx" ] || fail "the dialog saved no state"
check_no_surprise
step=sms_menu
press alt 0.2
wait_for 60 "Alt did not open the menu" menu_mode 1
press Right 0.2
press Down 0.2
xdo keydown Return
sleep 0.3
wait_for 60 "Enter did not close the menu" menu_mode 0
wait_for 180 "with Enter held after the menu the game left the plain run" in_step
echo "$step: with Enter held, $why"
xdo keyup Return
check_no_surprise
step=sms_pad
press Right 1.5
# Out of step for good: no frame of the plain run shows the picture any more.
differs() {
  shot faster
  match faster "$sms" "32 0 256 240"
  why="best $rows lines"
  [ "$rows" -lt 200 ]
}
wait_for 120 "Right did not reach the game" differs
step=sms_close
close_program

step=gg
start_program "$prog" ggtest.gg
wait_for 180 "shot gg is no picture of the runner" matches gg "$gg" "80 48 160 144" 142
check_no_surprise
# The case picture around the window is no single colour.
read -r c share <<<"$(colour gg '0 0 80 240')"
[ "$share" -lt 900 ] || fail "no Game Gear case beside the window ($c, $share/1000)"
step=gg_close
close_program
echo "PASS [$case_name]"
exit 0
