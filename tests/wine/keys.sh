#!/usr/bin/env bash
# The shortcut keys as a player presses them, with a game running, on the compatible and on
# the Direct3D display: the Alt+digit picture keys pressed one after the other each do their
# item (the setting the program saves changes with every key), and after each the menu bar is
# not left in its keyboard mode and the game's picture still moves; Alt pressed and released
# alone still opens the menu, which Escape leaves; CTRL+F11 toggles the low-pass filter on
# both displays. On the compatible display a key held down past the keyboard's repeat acts
# as the program's messages show: Backspace (fast forward) once, F6 (the next slot) at each
# repeat; held until the system has taken ten presses of it, Shift+F12 writes one screenshot
# and Alt+Enter switches to full screen once and stays there.
# Usage: keys.sh DRAVIK_EXE WORK_DIR CARTRIDGE OSD_TEXT
case_name=keys exe=$1 work=$2 cart=$3 osd_text=${4:-}
source "$(dirname "$0")/play_lib.sh"
[ -s "$cart" ] || fail "no cartridge at $cart"
[ -x "$osd_text" ] || fail "no message tool at $osd_text"
i686-w64-mingw32-g++ -O2 -static -o "$dir/probe.exe" "$here/commands_probe.cpp" || fail "probe not built"
probe() { (cd "$dir" && timeout 120 wine ./probe.exe "$@") | tr -d '\r'; }

# The key goes to the window that has the keyboard, as a player's does.
chord() { # xdotool key name
  xdo windowfocus --sync "$main" 2>/dev/null
  xdo key "$1" || fail "the key $1 could not be sent"
}
# The settings as the program holds them now: the session's end makes it save them.
saved() { # key value
  probe endsession >/dev/null || { why="the session end was not answered"; return 1; }
  why="$1=$(tr -d '\r' < "$prog/Dravik.ini" | sed -n "s/^$1=//p")"
  [ "$why" = "$1=$2" ]
}
menu_mode() { # 0 or 1
  why="menu mode $(probe menumode)"
  [ "$why" = "menu mode $1" ]
}
# The middle of the main window, clear of its menu bar and of the messages at the bottom.
middle() {
  eval "$(xdo getwindowgeometry --shell "$main")"
  echo "$((X + WIDTH / 4)) $((Y + HEIGHT / 4)) $((WIDTH / 2)) $((HEIGHT / 4))"
}
# Not held in the menu's loop: the game runs on and its picture moves.
goes_on() {
  local n
  menu_mode 0 || return 1
  shot move1
  sleep 0.5
  shot move2
  n=$(python3 "$here/screen_image.py" differ "$dir/shots/move1.rgb" "$dir/shots/move2.rgb" $(middle))
  why="$n pixels of the picture changed"
  [ "$n" -gt 100 ]
}
# Presses the key and waits for the setting it changes, then for the game to go on.
key_does() { # key setting value
  step="$1"
  chord "$1"
  wait_for 120 "$1 did not set $2=$3" saved "$2" "$3"
  wait_for 60 "the game did not go on after $1" goes_on
  echo "$1: $2=$3, $why"
}
# Alt alone opens the menu (the game stops meanwhile); Escape leaves it and the game goes on.
alt_alone() {
  step=alt
  chord alt
  wait_for 60 "Alt alone did not open the menu" menu_mode 1
  chord Escape
  wait_for 60 "the game did not go on after the menu" goes_on
  echo "Alt alone: the menu opened and closed, $why"
}
# The pixels of the messages shown in order, the last at the bottom (Windows-1251 texts).
marks() { # name texts...
  local name=$1
  shift
  "$osd_text" "$@" >"$dir/$name.osd" || fail "the message tool drew nothing for $name"
}
# "N of M" with every one of the M pixels drawn.
all_drawn() { [ "${1% of *}" = "${1#* of }" ]; }
# The picture's messages end with the first stack of marks, and not with the second.
ends_with() { # marks [marks not shown]
  local counts first second
  shot messages
  counts=$(python3 "$here/screen_image.py" shown "$dir/shots/messages.rgb" $picture "$dir/$1.osd" \
    ${2:+"$dir/$2.osd"}) || fail "the shot cannot be compared: $counts"
  first=$(echo "$counts" | sed -n 1p) second=$(echo "$counts" | sed -n 2p)
  why="$1: $first${2:+, $2: $second}"
  all_drawn "$first" || return 1
  [ -z "${2:-}" ] || ! all_drawn "$second"
}
# Any three slots one after the other end the messages.
three_slots() {
  local n
  for n in 0 1 2 3 4 5 6 7 8 9; do
    ends_with "slots$n" && return 0
  done
  return 1
}
# Keys held past the keyboard's repeat delay, until the system has taken ten presses of each.
# Backspace is followed by one press of F6, whose message comes after every repeat's:
# the fast forward was switched once ("Перемотка ВКЛ" alone, no "Перемотка ОТКЛ" before it).
# Then F6 held goes on stepping: three slot messages in a row, which one press cannot give.
held_keys() {
  local ff_on=$'\xCF\xE5\xF0\xE5\xEC\xEE\xF2\xEA\xE0 \xC2\xCA\xCB'
  local ff_off=$'\xCF\xE5\xF0\xE5\xEC\xEE\xF2\xEA\xE0 \xCE\xD2\xCA\xCB'
  local slot=$'\xC2\xFB\xE1\xF0\xE0\xED \xD1\xEB\xEE\xF2 \xCF\xE0\xEC\xFF\xF2\xE8' n
  marks once "$ff_on" "$slot 1"
  marks twice "$ff_off" "$ff_on" "$slot 1"
  for n in 0 1 2 3 4 5 6 7 8 9; do
    marks "slots$n" "$slot $(((n + 8) % 10))" "$slot $(((n + 9) % 10))" "$slot $n"
  done
  # The Normal picture: the window took its size.
  client_geometry "$main" || fail "the main window has no client area"
  picture="$X $((Y + HEIGHT - 240))"
  step="held Backspace"
  hold BackSpace 0x08
  hold_end
  press F6
  wait_for 120 "held Backspace did not switch the fast forward once" ends_with once twice
  echo "held Backspace: $why"
  step="held F6"
  hold F6 0x75
  hold_end
  wait_for 120 "held F6 did not step at its repeats" three_slots
  echo "held F6: $why"
  held_once
}
# Holds the chord until the system has taken ten presses of its last key (the press and nine
# repeats of the keyboard), however slowly a busy machine delivers them, then lets it go; the
# probe that counts them writes to $dir/hold.out when the main window took or left the whole
# screen meanwhile, until hold_end.
hold_pid=""
hold() { # chord virtual-key
  rm -f "$dir/stop"
  (cd "$dir" && exec timeout 300 wine ./probe.exe hold "$2" 10 stop) >"$dir/hold.out" 2>>"$dir/probe.log" &
  hold_pid=$!
  wait_for 60 "the probe did not watch the keyboard" grep -q '^ready' "$dir/hold.out"
  xdo windowfocus --sync "$main" 2>/dev/null
  xdo keydown "$1" || fail "the key $1 could not be held"
  wait_for 120 "the system took no ten presses of $1" grep -q '^held ' "$dir/hold.out"
  xdo keyup "$1"
}
# The program has answered every repeat of a key held once a key pressed after them has done
# its work (high quality sound switched, as Dravik.ini shows).
hq=0
answered() { # chord
  hq=$((1 - hq))
  chord F11
  wait_for 120 "F11 after $1 did not set SoundSuperHQ=$hq" saved SoundSuperHQ "$hq"
}
hold_end() {
  : >"$dir/stop"
  wait "$hold_pid" 2>/dev/null
  hold_pid=""
  grep -q '^downs ' "$dir/hold.out" || fail "the probe that counted the presses failed: $(tr -d '\r' <"$dir/hold.out")"
}
# The presses of the held key that the system took in all.
presses() { sed -n 's/^downs \([0-9]*\).*/\1/p' "$dir/hold.out"; }
# The window's moves as the probe saw them: "0 1" is windowed, then full screen, no more.
window_moves() { sed -n 's/^window \([01]\).*/\1/p' "$dir/hold.out" | tr '\n' ' '; }
# The main window covers the X screen.
full_screen() {
  eval "$(xdo getwindowgeometry --shell "$main")"
  why="at $X,$Y, $WIDTH x $HEIGHT"
  [ "$X" = 0 ] && [ "$Y" = 0 ] && [ "$WIDTH" = 1024 ] && [ "$HEIGHT" = 768 ]
}
# Keys that act once per press, held: Shift+F12 writes one screenshot, not one a frame;
# Alt+Enter (the Alt chords' repeats come as system keys) switches to full screen once and
# stays there.
held_once() {
  local n moves
  shots() { ls "$prog" | grep -ci '^game[0-9][0-9][0-9]\.\(bmp\|tga\)$'; }
  step="held Shift+F12"
  [ "$(shots)" = 0 ] || fail "screenshots before the key was held"
  hold shift+F12 0x7B
  answered shift+F12
  hold_end
  shot_taken() { n=$(shots); why="$n screenshots"; [ "$n" -gt 0 ]; }
  wait_for 120 "held Shift+F12 wrote no screenshot" shot_taken
  # Frames ran after every repeat had been answered: a shot asked for is taken.
  wait_for 60 "the game did not go on after Shift+F12" goes_on
  n=$(shots)
  [ "$n" = 1 ] || fail "held Shift+F12 ($(presses) presses) wrote $n screenshots"
  echo "held Shift+F12: one screenshot, $(presses) presses"
  step="held Alt+Enter"
  hold alt+Return 0x0D
  answered alt+Return
  # Each repeat run would switch back and forth: the probe sees the window leave the screen.
  stays_full() {
    local moves
    moves=$(window_moves)
    full_screen || return 1
    why="$why, the window went $moves"
    [ "$moves" = "0 1 " ]
  }
  wait_for 60 "held Alt+Enter did not switch to full screen once" stays_full
  hold_end
  moves=$(window_moves)
  [ "$moves" = "0 1 " ] || fail "held Alt+Enter: the window went $moves ($(presses) presses)"
  echo "held Alt+Enter: full screen once, $(presses) presses"
  step="Alt+Enter back"
  chord alt+Return
  windowed() { ! full_screen; }
  wait_for 120 "Alt+Enter did not leave full screen" windowed
}
run_display() { # name settings keys...
  local name=$1 settings=$2
  shift 2
  prog="$dir/$name"
  make_program_folder "$prog" "$settings"
  cp "$cart" "$prog/game.bin"
  step="$name start"
  start_program "$prog" game.bin
  wait_game
  while [ $# -gt 0 ]; do
    key_does "$1" "$2" "$3"
    shift 3
  done
  # The messages are looked for in the Normal picture of the compatible display.
  if [ "$name" = compatible ]; then held_keys; fi
  alt_alone
  key_does ctrl+F11 SoundFilter 1
  step="$name close"
  close_program
  tr -d '\r' < "$prog/Dravik.ini" | grep -qx 'SoundFilter=1' || fail "the filter is not on in Dravik.ini at exit"
}

# The compatible display: normal, double size, scanlines and TV under ALT+1 to ALT+4.
run_display compatible 'CurrentRenderMode=1\r\nSoundFilter=0\r\nSoundSuperHQ=0\r\n' \
  alt+3 CurrentRenderMode 2 alt+2 CurrentRenderMode 1 alt+1 CurrentRenderMode 0 \
  alt+4 CurrentRenderMode 3 alt+2 CurrentRenderMode 1 alt+1 CurrentRenderMode 0
# The Direct3D display: the scanline strengths under ALT+1 to ALT+5, the picture modes under
# ALT+6 to ALT+8.
run_display direct3d 'ForceCompatibleGFX=0\r\nDRenderMode=1\r\nDScanlines=2\r\nSoundFilter=0\r\n' \
  alt+1 DScanlines 0 alt+2 DScanlines 1 alt+3 DScanlines 2 alt+4 DScanlines 3 alt+5 DScanlines 4 \
  alt+6 DRenderMode 0 alt+7 DRenderMode 1 alt+8 DRenderMode 2 alt+6 DRenderMode 0
echo "PASS [$case_name]"
