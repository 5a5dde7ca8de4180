#!/bin/bash
# The preview program under a real X server (Xvfb, no window manager): the page panel, its
# shadows and the silver surround where the full-size layout puts them; a click zooms in and a
# double click back out; Page Down, End, Page Up and Home page through the three pages;
# ViewZoom on the landscape page gives an 800 x 564 panel, measured by scrolling to its edges.
# Every wait is a bounded poll. Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo) x11-apps (xwd)
set -u
program=$1 pixels=$2 work=$3
. "$(dirname "$0")/../../support/xvfb.sh" || exit 1
xvfb_start -t "xwd" -w "$work" 1200 "$0" "$program" "$pixels" "$work"

out=$work/preview.out err=$work/preview.err
fail_details() { show_logs preview "$out" "$err"; }
lines() { [ "$(grep -c -- "$1" "$out")" -ge "$2" ]; }
shot() { xwd -root -silent >"$work/$1.xwd" || fail "xwd failed"; }
colour() { "$pixels" "$work/$1.xwd" at $((ox + $2)) $((oy + $3)); }
# Fails unless the last screenshot shows each "X Y RRGGBB" point of the client area after WHAT.
colours_are() {
  local what=$1 p x y want got
  shift
  for p in "$@"; do
    read -r x y want <<<"$p"
    got=$(colour now "$x" "$y")
    [ "$got" = "$want" ] || fail "${what}colour at ($x, $y) is $got, expected $want"
  done
}
# Waits until the screen shows the colour at a point of the form's client area.
shows() {
  for _ in $(seq 100); do
    shot now
    [ "$(colour now "$1" "$2")" = "$3" ] && return 0
    sleep 0.1
  done
  echo "at ($1, $2): $(colour now "$1" "$2"), expected $3" >&2
  return 1
}

cd "$work" || exit 1
xdotool mousemove 1000 760
CUPS_SERVER=127.0.0.1:1 start_program "$program"
wait_window "^Tarn preview$" "no preview window appeared"
until_true printed "shown" || fail "the form did not show"
window_info "$wid"
ox=$(field "Absolute upper-left X") oy=$(field "Absolute upper-left Y")

# full size on A4: a 212 x 300 panel at (143, 49), shadows 2 wide, silver around
shows 250 300 FFFFFF || fail "the page panel"
colours_are "" "356 200 000000" "250 350 000000" "50 200 C0C0C0" "356 50 C0C0C0" "144 351 C0C0C0" \
  "143 200 000000"

# a click zooms in to the normal size: the panel from (49, 49), 400 wide
xdotool mousemove $((ox + 250)) $((oy + 200)) click 1
until_true printed "zoom 1" || fail "a click did not zoom in"
shows 60 60 FFFFFF || fail "the normal-size panel"
[ "$(colour now 451 300)" = 000000 ] || fail "the right shadow at the normal size"
# a double click: its first press zooms in, the double click back out; it starts past the
# double-click time (500 ms) of the click above, which would otherwise pair with its first press
sleep 0.6
xdotool click --repeat 2 --delay 80 1
until_true lines "^zoom 1$" 2 || fail "a double click did not zoom back out"
printed "zoom 2" || fail "the double click's first press did not zoom in"

# the paging keys, with the focus on the preview (a click on the surround gives it)
xdotool mousemove $((ox + 20)) $((oy + 200)) click 1
sleep 0.3
for key in Next End Prior Home; do xdotool key "$key"; done
until_true lines "^page " 5 || fail "the keys did not page: $(grep page "$out" | tr '\n' ' ')"
pages=$(grep '^page ' "$out" | tr '\n' ' ')
[ "$pages" = "page 1 page 2 page 3 page 2 page 1 " ] || fail "pages went $pages"

# ViewZoom on the landscape page 2: twice the normal size, an 800 x 564 panel at (49, 49)
xdotool mousemove $((ox + 550)) $((oy + 24)) click 1
until_true printed "viewzoom 2 2" || fail "the Zoom button did not zoom the landscape page"
shows 200 200 FFFFFF || fail "the zoomed panel"
colours_are "zoomed: " "48 200 C0C0C0" "49 200 000000" "200 48 C0C0C0" "200 49 000000"
# dragging 390 pixels left scrolls as far: the right edge at 49 + 800 - 390, shadow 6 wide
xdotool mousemove $((ox + 450)) $((oy + 200)) mousedown 1 mousemove_relative -- -390 0 mouseup 1
shows 465 200 C0C0C0 || fail "the zoomed panel's right side after dragging"
colours_are "zoomed, dragged: " "464 200 000000" "459 200 000000" "455 200 FFFFFF"
# six lines down (40 pixels each): the bottom edge at 49 + 564 - 240, shadow 6 high
for _ in 1 2 3 4 5 6; do xdotool key Down; done
shows 200 379 C0C0C0 || fail "the zoomed panel's bottom after six lines down"
colours_are "zoomed, scrolled: " "200 378 000000" "200 373 000000" "200 370 FFFFFF"

xdotool key alt+F4
until_true printed "end" || fail "Alt+F4 did not end the program"
until_ended || fail "the program did not end after its loop"
[ "$status" = 0 ] || fail "the program ended with $status"
echo "preview under Xvfb: layout, zoom, paging and the zoomed landscape page as expected"
