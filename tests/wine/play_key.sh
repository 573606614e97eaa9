#!/usr/bin/env bash
# The keyboard reaches the game: on a cartridge whose picture changes only with input (a
# red backdrop that turns green at a press of Start), the picture stands still for several
# shots, then one press of Return (Start) turns it green and it stays so; a second press
# brings the red back.
# Usage: play_key.sh DRAVIK_EXE WORK_DIR CARTRIDGE
case_name=play_key exe=$1 work=$2 cart=$3
source "$(dirname "$0")/play_lib.sh"
[ -f "$cart" ] || fail "no cartridge at $cart"

prog="$dir/prog"
make_program_folder "$prog" ''
cp "$cart" "$prog/latch.bin"

# The backdrop's strongest channel (r or g), away from the messages at the bottom.
backdrop() { # shot
  local colour share r g b
  read -r colour share <<<"$(python3 "$here/play_compare.py" colour "$dir/shots/$1.rgb" $picture)"
  [ "$share" -ge 700 ] || fail "the picture of $1 is not one backdrop colour ($colour, $share/1000)"
  r=$((16#${colour:0:2})) g=$((16#${colour:2:2})) b=$((16#${colour:4:2}))
  if [ $r -gt 128 ] && [ $g -lt 64 ] && [ $b -lt 64 ]; then echo r
  elif [ $g -gt 128 ] && [ $r -lt 64 ] && [ $b -lt 64 ]; then echo g
  else echo "-$colour"; fi
}
expect() { # shot channel
  local got
  got=$(backdrop "$1")
  echo "$1: backdrop $got"
  [ "$got" = "$2" ] || fail "$1: backdrop $got, want $2"
}
press() { # key
  xdo windowfocus "$main" 2>/dev/null
  sleep 0.3
  xdo keydown "$1"; sleep 0.3; xdo keyup "$1"
  sleep 0.7
}

step=start
start_program "$prog" latch.bin
sleep 4
check_no_surprise
step=still
for i in 1 2 3; do shot "still$i"; expect "still$i" r; sleep 0.5; done
step=press
press Return
for i in 1 2; do shot "pressed$i"; expect "pressed$i" g; sleep 0.5; done
press Return
shot again
expect again r
check_no_surprise
step=close
close_program
echo "PASS [$case_name]"
exit 0
