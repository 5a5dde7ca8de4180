#!/bin/bash
# The MDI program under a real X server (Xvfb, no window manager): the frame shows three
# coloured children; Ventana -> Mosaico tiles them side by side, checked on screen pixel by
# pixel at their expected places; the window menu activates and closes them one by one;
# Alt+F4 ends the program with 0.  Every wait is a bounded poll.
# Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo) x11-apps (xwd)
set -u
program=$1 pixels=$2 work=$3
. "$(dirname "$0")/../../support/xvfb.sh" || exit 1
xvfb_start -t "xwd" -w "$work" 3700 "$0" "$program" "$pixels" "$work"

out=$work/mdi.out err=$work/mdi.err wid=
fail_details() {
  echo "keyboard focus on $(xdotool getwindowfocus 2>&1), frame ${wid:-none}" >&2
  show_logs mdi "$out" "$err"
}
# The colour of a screen point, from a fresh screenshot.
colour() {
  xwd -root -silent >"$work/shot.xwd" || return 1
  "$pixels" "$work/shot.xwd" at "$1" "$2"
}
# Polls until every "X Y RRGGBB" triple of the arguments is on screen.
on_screen() {
  xwd -root -silent >"$work/shot.xwd" || return 1
  while [ $# -ge 3 ]; do
    [ "$("$pixels" "$work/shot.xwd" at "$1" "$2")" = "$3" ] || return 1
    shift 3
  done
}
menu() {  # Alt, V (Ventana), then the item's key
  xdotool key alt
  xdotool key v
  xdotool key "$1"
}

cd "$work" || exit 1
xdotool mousemove 5 5
start_program "$program"
wait_window "^Tarn MDI$" "no frame appeared"
until_true printed "children 3 .*" || fail "the frame did not show three children"

window_info "$wid"
ox=$(field "Absolute upper-left X") oy=$(field "Absolute upper-left Y")
[ "$(field Width) $(field Height)" = "600 419" ] || fail "the frame is $(field Width)x$(field Height)"
# the children's area: below the 19-pixel menu bar, inside the client's 2-pixel edge
cx=$((ox + 2)) cy=$((oy + 19 + 2))
mid=$((cy + 200))
red=FF0000 green=00FF00 blue=0000FF
# Tiled side by side, 596 pixels split 198/199/199: each child's client area shows its colour
# at its middle and on both sides of each boundary.
tiled() {
  on_screen $((cx + 99)) $mid $red $((cx + 190)) $mid $red $((cx + 206)) $mid $green \
    $((cx + 297)) $mid $green $((cx + 389)) $mid $green $((cx + 405)) $mid $blue \
    $((cx + 496)) $mid $blue $((cx + 588)) $mid $blue
}
tiled && fail "the children are tiled before Mosaico"
menu m
until_true printed "children 3 Tres@397,0,199x396 Dos@198,0,199x396 Uno@0,0,198x396.*" ||
  fail "Mosaico did not tile the children"
until_true tiled || fail "the tiled children are not on screen where they should be"

# The window menu: "1" activates Uno, "C" (Cerrar) closes the active child; twice more.
menu 1
menu c
until_true printed "closed Uno.*" || fail "the window menu did not close Uno"
until_true printed "children 2 .*" || fail "two children are not left"
uno_gone() { [ "$(colour $((cx + 99)) $mid)" != "$red" ]; }
until_true uno_gone || fail "Uno is still on screen"
menu c
until_true printed "children 1 .*" || fail "the window menu did not close the second child"
menu c
until_true printed "children 0.*" || fail "the window menu did not close the last child"
empty() { [ "$(colour $((cx + 496)) $mid)" != "$blue" ] && [ "$(colour $((cx + 297)) $mid)" != "$green" ]; }
until_true empty || fail "closed children are still on screen"

xdotool key alt+F4
until_ended || fail "Alt+F4 did not end the program"
[ "$status" = 0 ] || fail "the program exited with $status"
printed "end.*" || fail "the program did not end through its loop"
echo "MDI under X: ok"
exit 0
