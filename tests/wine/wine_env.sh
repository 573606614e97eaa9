# Set-up shared by the wine cases (sourced): a fresh folder, prefix and 16-bit X server of
# their own, so that a case runs beside the others. The caller sets case_name, exe and work,
# and may set wine_overrides (DLL overrides), wine_russian=1 (code page 1251), wine_screen
# (the X screen, 1024x768x16 unless given) and wine_managed=1 (below) first.
# Gives: dir, here, DISPLAY, wine_pid (killed at exit), step (named in failures), fail, shot,
# wait_for, xdo, answer_box, client_geometry, check_no_surprise and wine_closed_status.
set -u
here=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
source "$here/wait_for.sh"
source "$here/client_area.sh"
dir="$work/$case_name"
rm -rf "$dir"
mkdir -p "$dir/home" "$dir/shots" "$dir/run"
chmod 700 "$dir/run"
[ -f "$exe" ] || { echo "FAIL [$case_name]: no program at $exe"; exit 1; }

export WINEPREFIX="$dir/prefix" HOME="$dir/home" XDG_RUNTIME_DIR="$dir/run" WINEDEBUG=-all
export WINEDLLOVERRIDES="${wine_overrides:-mscoree,mshtml=}"
if [ "${wine_russian:-0}" = 1 ]; then
  locale -a 2>/dev/null | grep -qi '^ru_RU\.utf-\?8$' && export LC_ALL=ru_RU.UTF-8
fi

xvfb_pid="" wine_pid="" step=-
wine_env_cleanup() {
  [ -n "$wine_pid" ] && kill "$wine_pid" 2>/dev/null
  timeout 20 wineserver -k >/dev/null 2>&1
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  wait 2>/dev/null
  # The prefix is several hundred megabytes and made afresh by every run; the logs and
  # screenshots beside it stay.
  rm -rf "$WINEPREFIX"
}
trap wine_env_cleanup EXIT
fail() {
  echo "FAIL [$case_name $step]: $*" >&2
  if [ -n "${DISPLAY:-}" ]; then
    timeout 30 import -window root "$dir/shots/failure.png" 2>/dev/null
    echo "screenshot: $dir/shots/failure.png" >&2
  fi
  exit 1
}
# A program's status once its window has closed: 137 is taken as 0. Wine's server kills with
# SIGKILL a process that has ended whose last steps (the X and GL libraries' teardown) outlast
# its grace, which a starved machine does: 3 closes in 8 with 45 busy loops above the case's
# priority. A crash or a status of the program's own is never 137.
wine_closed_status() {
  if [ "$1" = 137 ]; then
    echo "note: wine's server cut the program's last steps short (status 137)" >&2
    echo 0
  else
    echo "$1"
  fi
}
shot() { timeout 30 import -window root -depth 8 "rgb:$dir/shots/$1.rgb" 2>/dev/null || fail "no screenshot $1"; }

# X server at 16 bits per pixel: the compatible display refuses deeper desktops.
: > "$dir/display"
Xvfb -displayfd 3 -screen 0 "${wine_screen:-1024x768x16}" -nolisten tcp 3>"$dir/display" >"$dir/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$dir/display" ] && break; sleep 0.1; done
[ -s "$dir/display" ] || { echo "FAIL [$case_name]: Xvfb did not start"; cat "$dir/xvfb.log"; exit 1; }
export DISPLAY=":$(head -1 "$dir/display")"
timeout 300 wineboot -i >"$dir/wineboot.log" 2>&1 || fail "wine prefix could not be created"
# No window manager runs on this display, and wine would wait 2 s for one at every close of a
# dialog or box: its windows are its own. A case that moves windows from outside, as a window
# manager does, keeps them managed (wine_managed=1): wine follows such moves of those alone.
if [ "${wine_managed:-0}" != 1 ]; then
  timeout 120 wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N /f >>"$dir/wineboot.log" 2>&1 ||
    fail "wine's windows could not be made its own (X11 Driver, Managed)"
fi
timeout 120 wineserver -w >/dev/null 2>&1

# xdotool with a time limit, so that a stuck X server cannot hold the case.
xdo() { timeout 20 xdotool "$@"; }
# Answers a box with a key typed as on the keyboard, the box holding it. Sent to the box's own
# window the key's release would find that window gone, as the box closes at the press, and
# the program would take the key as still held: the next box would close at once.
answer_box() { # box key
  xdo windowfocus --sync "$1" 2>/dev/null
  xdo key "$2" 2>/dev/null
}

# The main window's names: "Dravik" while it is made, then the title with the machine and
# the game. Every other visible top-level window is a box and fails the case.
main_name='^Dravik( 1\.00 .*)?$'
check_no_surprise() {
  local w name
  for w in $(xdo search --onlyvisible --name '.' 2>/dev/null); do
    name=$(xdo getwindowname "$w" 2>/dev/null) || continue
    [[ "$name" =~ $main_name ]] || fail "unexpected window \"$name\""
  done
}
