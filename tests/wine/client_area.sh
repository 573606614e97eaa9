# client_geometry, for the wine cases (sourced).
# A top-level X window holds the menu bar above the client area, and where wine's windows are
# its own (no window manager runs here) the frame and caption too. The program draws its
# picture in the child window wine made for the client area: client_geometry sets client to
# it and X, Y, WIDTH and HEIGHT to where it is on the screen, and fails while there is none.
client_geometry() { # window
  local info
  client=$(timeout 20 xwininfo -children -id "$1" 2>/dev/null | awk '/^ +0x[0-9a-f]+ / { print $1; exit }')
  [ -n "$client" ] && info=$(timeout 20 xwininfo -id "$client" 2>/dev/null) || return 1
  # xdotool places a child window by its parent's corner twice over: xwininfo's figures.
  X=$(awk '/Absolute upper-left X:/ { print $4 }' <<<"$info")
  Y=$(awk '/Absolute upper-left Y:/ { print $4 }' <<<"$info")
  WIDTH=$(awk '$1 == "Width:" { print $2 }' <<<"$info")
  HEIGHT=$(awk '$1 == "Height:" { print $2 }' <<<"$info")
  [ -n "$X" ] && [ -n "$Y" ] && [ -n "$WIDTH" ] && [ -n "$HEIGHT" ]
}
