#!/usr/bin/env bash
# The Direct3D display under wine (16-bit X server, Direct3D 7 through wine's OpenGL path):
#   default   the default start presents through Direct3D: noise in a 640 x 480 client area,
#             DebugFlags show a made device and textures, ForceCompatibleGFX stays 0
#   bad_size  a hand-edited DWindowSize is replaced by 640 x 480 and Direct3D still runs
#   game      a game's picture through Direct3D (point sampling, no NTSC crop) matches the
#             DirectDraw Double picture of the same frame within one colour step, above the
#             lines the on-screen messages may cover
#   fallback  with wine's 3D renderer off, the DirectDraw display takes over silently and
#             the fallback is saved as ForceCompatibleGFX=1
# Usage: d3d_display.sh DRAVIK_EXE WORK_DIR [CARTRIDGE]
set -u
exe=$1 work=$2 cart=${3:-}
case_name=d3d_display
source "$(dirname "$0")/wine_env.sh"

# Runs the program in a fresh folder with the settings given (CRLF lines), takes shot NAME,
# closes the window and leaves the saved settings in $prog/Dravik.ini. Sets `region` to the
# client area below the menu bar: "X Y W H".
run_and_shoot() { # name settings [cartridge]
  local name=$1 settings=$2 game=${3:-} main=""
  prog="$dir/prog-$name"
  mkdir -p "$prog"
  cp "$exe" "$prog/Dravik.exe"
  # The window pinned, so that every run shows the picture at the same place.
  printf 'AlternateTiming=1\r\nFPSEnabled=0\r\nDWindowXPos=16,0,0,0\r\nDWindowYPos=16,0,0,0\r\n%b' "$settings" \
    > "$prog/Dravik.ini"
  [ -n "$game" ] && cp "$game" "$prog/game.bin"
  (cd "$prog" && exec timeout 300 wine ./Dravik.exe ${game:+game.bin}) >"$dir/wine-$name.log" 2>&1 &
  wine_pid=$!
  for _ in $(seq 240); do
    main=$(xdotool search --onlyvisible --name '^Dravik( 1\.00 .*)?$' 2>/dev/null | head -1)
    [ -n "$main" ] && break
    kill -0 "$wine_pid" 2>/dev/null || break
    sleep 0.5
  done
  [ -n "$main" ] || fail "no main window"
  eval "$(xdotool getwindowgeometry --shell "$main")"
  region="$X $((Y + HEIGHT - 480)) 640 480"
  client_height=$HEIGHT
  # Every run shows noise or the game: the first picture comes late under load. A game's
  # picture is looked for above the start-up messages, and taken once two shots agree
  # there: what a busy machine shows first need not be the picture it settles on.
  pictured() {
    shot "$name"
    if [ -z "$game" ]; then
      read -r _ colours _ <<<"$(stats "$name")"
      why="$colours colours"
      [ "$colours" -gt 8 ]
      return
    fi
    read -r _ colours _ <<<"$(stats "$name" $compared)"
    why="$colours colours above the messages"
    [ "$colours" -gt 8 ] || return 1
    local last=$dir/shots/$name-last.rgb changed=1
    [ -f "$last" ] && changed=$(python3 "$here/screen_image.py" differ "$dir/shots/$name.rgb" "$last" $compared)
    cp "$dir/shots/$name.rgb" "$last"
    why="the picture still changes"
    [ "$changed" = 0 ]
  }
  read -r rx ry _ <<<"$region"
  compared="$rx $ry 640 $((480 - 144))"
  wait_for 120 "no picture" pictured
  check_no_surprise
  xdotool key --window "$main" alt+F4 2>/dev/null
  for _ in $(seq 60); do kill -0 "$wine_pid" 2>/dev/null || break; sleep 0.5; done
  kill -0 "$wine_pid" 2>/dev/null && fail "the program did not end when its window closed"
  wine_pid=""
  [ -f "$prog/Dravik.ini" ] || fail "no Dravik.ini written"
}
value() { tr -d '\r' < "$prog/Dravik.ini" | grep "^$1=" | cut -d= -f2; }
stats() { # name [X Y W H]
  local name=$1
  shift
  python3 "$here/screen_image.py" stats "$dir/shots/$name.rgb" ${*:-$region}
}

step=default
run_and_shoot default ''
read -r _ colours _ grey _ black <<<"$(stats default)"
echo "default: DebugFlags=$(value DebugFlags) ForceCompatibleGFX=$(value ForceCompatibleGFX), $colours colours"
flags=$(value DebugFlags)
[ "${flags%%,*}" = 0 ] || fail "Direct3D set-up failed (DebugFlags=$flags)"
[ "$(echo "$flags" | cut -d, -f3)" != 0 ] || fail "no main texture recorded (DebugFlags=$flags)"
[ "$(value ForceCompatibleGFX)" = 0 ] || fail "the compatible display was chosen"
[ "$colours" -gt 8 ] && [ "$grey" = 1 ] || fail "the noise screen is not shown"

step=bad_size
run_and_shoot bad_size 'DWindowSize=7,0,9,0\r\n'
flags=$(value DebugFlags)
echo "bad_size: DWindowSize=$(value DWindowSize) DebugFlags=$flags"
[ "${flags%%,*}" = 0 ] && [ "$(value ForceCompatibleGFX)" = 0 ] || fail "Direct3D did not run (DebugFlags=$flags)"
[ "$(value DWindowSize)" = "224,1,128,2" ] || fail "DWindowSize=$(value DWindowSize), not 640 x 480"

if [ -n "$cart" ]; then
  step=game
  run_and_shoot game_d3d 'DFiltered=0\r\nDNTSCAspect=0\r\nCurrentRenderMode=1\r\n' "$cart"
  d3d_region=$region
  run_and_shoot game_ddraw 'ForceCompatibleGFX=1\r\nCurrentRenderMode=1\r\n' "$cart"
  [ "$region" = "$d3d_region" ] || fail "the two windows differ: $d3d_region and $region"
  read -r _ colours _ <<<"$(stats game_d3d)"
  [ "$colours" -gt 8 ] || fail "the game's picture has $colours colours"
  # The neutral vertex colour 0x80 x 2 may round a channel up by one step. The start-up
  # messages take the bottom 137 lines for a couple of seconds, longer under load, and
  # the two runs need not show them at the same moment: the lines above are compared.
  read -r _ beyond _ worst <<<"$(python3 "$here/d3d_compare.py" "$dir/shots/game_d3d.rgb" \
    "$dir/shots/game_ddraw.rgb" $compared 9)"
  echo "game: $colours colours, $beyond pixels beyond one colour step, worst difference $worst"
  if [ "$beyond" != 0 ]; then
    echo "DirectDraw's picture against Direct3D's: $(python3 "$here/d3d_compare.py" --shift \
      "$dir/shots/game_d3d.rgb" "$dir/shots/game_ddraw.rgb" $compared 9)" \
      "(Direct3D $(stats game_d3d $compared), DirectDraw $(stats game_ddraw $compared))"
    fail "the Direct3D picture differs from the DirectDraw one in $beyond pixels"
  fi
fi

step=fallback
timeout 60 wine reg add 'HKCU\Software\Wine\Direct3D' /v renderer /t REG_SZ /d no3d /f >/dev/null 2>&1 ||
  fail "could not switch wine's 3D renderer off"
timeout 60 wineserver -w >/dev/null 2>&1
run_and_shoot fallback ''
flags=$(value DebugFlags)
read -r _ colours _ grey _ <<<"$(stats fallback)"
echo "fallback: DebugFlags=$flags ForceCompatibleGFX=$(value ForceCompatibleGFX), $colours colours"
[ "${flags%%,*}" != 0 ] || fail "Direct3D did not fail (DebugFlags=$flags)"
[ "$(value ForceCompatibleGFX)" = 1 ] || fail "the fallback was not saved in ForceCompatibleGFX"
[ "$colours" -gt 8 ] && [ "$grey" = 1 ] || fail "the DirectDraw display shows no noise"
echo "PASS [d3d_display]"
exit 0
