# Set-up shared by the play cases (sourced): the wine case environment without a sound
# device, and helpers to start the program and watch it.
# The caller sets case_name, exe and work before sourcing.
# No sound device: timer pacing, and no case waits on an audio server.
wine_overrides="mscoree,mshtml=;winealsa.drv,winepulse.drv,wineoss.drv=d"
wine_russian=1
source "$(dirname "${BASH_SOURCE[0]}")/wine_env.sh"

# Starts the program in folder $1 with the given arguments (relative to it) and waits for
# its window: sets main to the window and picture to the 320 x 240 picture of the Normal
# render mode (the client area's bottom, below the menu bar): "X Y".
start_program() { # folder args...
  local prog=$1 end
  shift
  (cd "$prog" && exec timeout 300 wine ./Dravik.exe "$@") >"$dir/wine-$step.log" 2>&1 &
  wine_pid=$!
  main="" end=$((SECONDS + 120))
  while [ $SECONDS -lt $end ]; do
    main=$(xdo search --onlyvisible --name "$main_name" 2>/dev/null | head -1)
    [ -n "$main" ] && break
    kill -0 "$wine_pid" 2>/dev/null || fail "the program ended at start"
    check_no_surprise
    sleep 0.5
  done
  [ -n "$main" ] || fail "no main window"
  eval "$(xdo getwindowgeometry --shell "$main")"
  picture="$X $((Y + HEIGHT - 240))"
}

# Closes the main window and waits for the program to end.
close_program() {
  kill -0 "$wine_pid" 2>/dev/null || fail "the program ended before its window was closed"
  xdo key --window "$main" alt+F4 2>/dev/null
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end when its window closed"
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
