#!/bin/bash
# The preview program under a real X server (Xvfb, no window manager): the page panel, its
# shadows and the silver surround where the full-size layout puts them; a click zooms in and a
# double click back out; Page Down, End, Page Up and Home page through the three pages.
# Every wait is a bounded poll. Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo) x11-apps (xwd)
set -u
program=$1 pixels=$2 work=$3

if [ "${PREVIEW_XVFB_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool xwininfo xwd; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work" || exit 1
  PREVIEW_XVFB_INSIDE=1 exec xvfb-run -a -n $((100 + ($$ + 1200) % 5000)) \
    -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$program" "$pixels" "$work"
fi

pid=
fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/preview: /' "$work/preview.out" "$work/preview.err" >&2 2>/dev/null
  exit 1
}
until_true() {
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
printed() { grep -qx -- "$1" "$work/preview.out"; }
lines() { [ "$(grep -c -- "$1" "$work/preview.out")" -ge "$2" ]; }
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
visible() { xdotool search --onlyvisible --name "$1" 2>/dev/null | grep -vx "$((root))" | head -n 1; }
found() { [ -n "$(visible "$1")" ]; }
shot() { xwd -root -silent >"$work/$1.xwd" || fail "xwd failed"; }
colour() { "$pixels" "$work/$1.xwd" at $((ox + $2)) $((oy + $3)); }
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
CUPS_SERVER=127.0.0.1:1 LSAN_OPTIONS=detect_leaks=0 "$program" >"$work/preview.out" 2>"$work/preview.err" &
pid=$!
until_true found "^Tarn preview$" || fail "no preview window appeared"
wid=$(visible "^Tarn preview$")
until_true printed "shown" || fail "the form did not show"
info=$(xwininfo -id "$wid")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
ox=$(field "Absolute upper-left X") oy=$(field "Absolute upper-left Y")

# full size on A4: a 212 x 300 panel at (143, 49), shadows 2 wide, silver around
shows 250 300 FFFFFF || fail "the page panel"
for p in "356 200 000000" "250 350 000000" "50 200 C0C0C0" "356 50 C0C0C0" "144 351 C0C0C0" \
         "143 200 000000"; do
  read -r x y want <<<"$p"
  got=$(colour now "$x" "$y")
  [ "$got" = "$want" ] || fail "colour at ($x, $y) is $got, expected $want"
done

# a click zooms in to the normal size: the panel from (49, 49), 400 wide
xdotool mousemove $((ox + 250)) $((oy + 200)) click 1
until_true printed "zoom 1" || fail "a click did not zoom in"
shows 60 60 FFFFFF || fail "the normal-size panel"
[ "$(colour now 451 300)" = 000000 ] || fail "the right shadow at the normal size"
# a double click: its first press zooms in, the double click back out
xdotool click --repeat 2 --delay 80 1
until_true lines "^zoom 1$" 2 || fail "a double click did not zoom back out"
printed "zoom 2" || fail "the double click's first press did not zoom in"

# the paging keys, with the focus on the preview (a click on the surround gives it)
xdotool mousemove $((ox + 20)) $((oy + 200)) click 1
sleep 0.3
for key in Next End Prior Home; do xdotool key "$key"; done
until_true lines "^page " 5 || fail "the keys did not page: $(grep page "$work/preview.out" | tr '\n' ' ')"
pages=$(grep '^page ' "$work/preview.out" | tr '\n' ' ')
[ "$pages" = "page 1 page 2 page 3 page 2 page 1 " ] || fail "pages went $pages"

xdotool key alt+F4
until_true printed "end" || fail "Alt+F4 did not end the program"
wait "$pid"
status=$?
[ "$status" = 0 ] || fail "the program ended with $status"
echo "preview under Xvfb: layout, zoom and paging as expected"
