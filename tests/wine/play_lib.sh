# Set-up shared by the play cases (sourced): the wine case environment without a sound
# device, and helpers to start the program and watch it.
# The caller sets case_name, exe and work before sourcing.
# No sound device: timer pacing, and no case waits on an audio server.
wine_overrides="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
wine_russian=1
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

# Starts the program in folder $1 with the given arguments (relative to it) and waits for
# its window: sets wine_pid, main to the window and picture to the 320 x 240 picture of the
# Normal render mode (the client area's bottom, below the menu bar): "X Y". Programs the case
# started before may still run: the window is the one that was not there before. The program
# runs for at most program_seconds (300 unless set).
# On a machine under heavy load wine now and then fails to make the main window: the
# program then ends at once with status 2, as it does when its window cannot be created.
# Such a start is tried again, for as long as five minutes allow (twice in a row was seen);
# any other early end fails the case.
start_program() { # folder args...
  local prog=$1 end status tries_end=$((SECONDS + 300)) before w
  shift
  before=" $(xdo search --onlyvisible --name "$main_name" 2>/dev/null | tr '\n' ' ')"
  while :; do
    (cd "$prog" && exec timeout "${program_seconds:-300}" wine ./Dravik.exe "$@") >"$dir/wine-$step.log" 2>&1 &
    wine_pid=$!
    main="" status="" end=$((SECONDS + 120))
    while [ $SECONDS -lt $end ]; do
      for w in $(xdo search --onlyvisible --name "$main_name" 2>/dev/null); do
        [[ "$before" == *" $w "* ]] || { main=$w; break; }
      done
      [ -n "$main" ] && break
      if ! kill -0 "$wine_pid" 2>/dev/null; then
        wait "$wine_pid"
        status=$?
        break
      fi
      check_no_surprise
      sleep 0.5
    done
    [ "$status" = 2 ] && [ $SECONDS -lt $tries_end ] || break
    echo "note: the program ended before its window showed; started once more"
    # The wine server settles once no program runs; beside others it never ends.
    [ "$before" = " " ] && timeout 60 wineserver -w >/dev/null 2>&1
  done
  [ -z "$status" ] || fail "the program ended at start (exit status $status)"
  [ -n "$main" ] || fail "no main window"
  wait_for 60 "the main window has no client area" client_geometry "$main"
  picture="$X $((Y + HEIGHT - 240))"
}

# Waits until the title names a machine: the game from the command line is running.
wait_game() {
  titled() {
    why="title \"$(xdo getwindowname "$main" 2>/dev/null)\""
    [[ "$why" == 'title "Dravik 1.00 - '* ]]
  }
  wait_for 120 "no game started" titled
}

# Closes the main window and waits for the program to end.
close_program() {
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended before its window was closed"
  xdo key --window "$main" alt+F4 2>/dev/null
  ended() { ! kill -0 "$wine_pid" 2>/dev/null; }
  wait_for 120 "the program did not end when its window closed" ended
  wine_pid=""
  timeout 60 wineserver -w >/dev/null 2>&1
}

# A program folder with the settings given (CRLF lines): the compatible display in the
# Normal render mode, the window pinned, no frame counter.
make_program_folder() { # folder settings
  mkdir -p "$1"
  cp "$exe" "$1/Dravik.exe"
  printf 'ForceCompatibleGFX=1\r\nCurrentRenderMode=0\r\nAlternateTiming=1\r\nSoundDisabled=1\r\nFPSEnabled=0\r\nDWindowXPos=40,0,0,0\r\nDWindowYPos=40,0,0,0\r\n%b' \
    "$2" > "$1/Dravik.ini"
}

# The one-colour cartridges' cases (play_key, play_state, play_sram, play_addons, mcd_mars):
# the backdrop's strongest channel (r, g or b) when one colour fills most of the picture,
# else "-COLOUR/SHARE".
backdrop() { # shot
  local colour share r g b
  read -r colour share <<<"$(python3 "$here/play_compare.py" colour "$dir/shots/$1.rgb" $picture)"
  r=$((16#${colour:0:2})) g=$((16#${colour:2:2})) b=$((16#${colour:4:2}))
  if [ "$share" -lt 700 ]; then echo "-$colour/$share"
  elif [ $r -gt 128 ] && [ $g -lt 64 ] && [ $b -lt 64 ]; then echo r
  elif [ $g -gt 128 ] && [ $r -lt 64 ] && [ $b -lt 64 ]; then echo g
  elif [ $b -gt 128 ] && [ $r -lt 64 ] && [ $g -lt 64 ]; then echo b
  else echo "-$colour/$share"; fi
}
# A new shot's backdrop is the channel (a condition for wait_for).
shows() { # shot channel
  shot "$1"
  why="$1: backdrop $(backdrop "$1")"
  [ "$why" = "$1: backdrop $2" ]
}
# The backdrop is the channel now, or once it has changed to it.
expect() { # shot channel
  shows "$1" "$2" || fail "$why, want $2"
  echo "$why"
}
await() { # shot channel
  wait_for 120 "no backdrop $2" shows "$1" "$2"
  echo "$why"
}
# Gives the main window the keyboard, then holds the key down for a while (0.3 s unless
# given). Whatever the key does is awaited by the caller.
press() { # key [seconds]
  xdo windowfocus --sync "$main" 2>/dev/null
  xdo keydown "$1"; sleep "${2:-0.3}"; xdo keyup "$1"
}
