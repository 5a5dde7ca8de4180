#!/bin/bash
# The MDI program under a real X server (Xvfb, no window manager): the frame shows three
# coloured children; Ventana -> Mosaico tiles them side by side, checked on screen pixel by
# pixel at their expected places; the window menu activates and closes them one by one;
# Alt+F4 ends the program with 0.  Every wait is a bounded poll.
# Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo) x11-apps (xwd)
set -u
program=$1 pixels=$2 work=$3

if [ "${MDI_XVFB_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool xwininfo xwd; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work" || exit 1
  # the server never resets: else the pointer goes back to the centre when xdotool leaves
  MDI_XVFB_INSIDE=1 exec xvfb-run -a -n $((100 + ($$ + 3700) % 5000)) \
    -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$program" "$pixels" "$work"
fi

pid= wid=
fail() {
  echo "FAIL: $* (keyboard focus on $(xdotool getwindowfocus 2>&1), frame ${wid:-none})" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/mdi: /' "$work/mdi.out" "$work/mdi.err" >&2 2>/dev/null
  exit 1
}
# Polls (at most 20 s, so a loaded machine has time) until the command succeeds.
until_true() {
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
printed() { grep -q -- "$1" "$work/mdi.out"; }
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
frame() { xdotool search --onlyvisible --name "^Tarn MDI$" 2>/dev/null | grep -vx "$((root))" | head -n 1; }
found() { [ -n "$(frame)" ]; }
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
LSAN_OPTIONS=detect_leaks=0 "$program" >"$work/mdi.out" 2>"$work/mdi.err" &
pid=$!
until_true found || fail "no frame appeared"
wid=$(frame)
until_true printed "^children 3 " || fail "the frame did not show three children"

info=$(xwininfo -id "$wid")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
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
until_true printed "^children 3 Tres@397,0,199x396 Dos@198,0,199x396 Uno@0,0,198x396" ||
  fail "Mosaico did not tile the children"
until_true tiled || fail "the tiled children are not on screen where they should be"

# The window menu: "1" activates Uno, "C" (Cerrar) closes the active child; twice more.
menu 1
menu c
until_true printed "^closed Uno" || fail "the window menu did not close Uno"
until_true printed "^children 2 " || fail "two children are not left"
uno_gone() { [ "$(colour $((cx + 99)) $mid)" != "$red" ]; }
until_true uno_gone || fail "Uno is still on screen"
menu c
until_true printed "^children 1 " || fail "the window menu did not close the second child"
menu c
until_true printed "^children 0" || fail "the window menu did not close the last child"
empty() { [ "$(colour $((cx + 496)) $mid)" != "$blue" ] && [ "$(colour $((cx + 297)) $mid)" != "$green" ]; }
until_true empty || fail "closed children are still on screen"

xdotool key alt+F4
ended() { ! kill -0 "$pid" 2>/dev/null; }
for _ in $(seq 200); do
  ended && break
  sleep 0.1
done
ended || fail "Alt+F4 did not end the program"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "the program exited with $status"
printed "^end" || fail "the program did not end through its loop"
echo "MDI under X: ok"
exit 0
