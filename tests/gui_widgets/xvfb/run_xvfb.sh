#!/bin/bash
# The dialogs program under a real X server (Xvfb, no window manager), driven by xdotool: the
# file dialog takes a typed path and the program prints the chosen name; the confirmation box
# is answered with a click on its first button ("&Si", 6); Alt+F4 on the form ends the program
# with 0. Every wait is a bounded poll. Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo)
set -u
program=$1 work=$2

if [ "${DIALOGS_XVFB_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool xwininfo; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work" || exit 1
  DIALOGS_XVFB_INSIDE=1 exec xvfb-run -a -n $((100 + ($$ + 4300) % 5000)) \
    -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$program" "$work"
fi

out=$work/dialogs.out
pid=
fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/dialogs: /' "$out" "$work/dialogs.err" >&2 2>/dev/null
  exit 1
}
# Polls (at most 20 s) until the command succeeds while the program runs.
until_true() {
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
shown() { [ -n "$(window "$1")" ]; }
gone() { [ -z "$(window "$1")" ]; }
printed() { grep -qx -- "$1" "$out"; }

mkdir -p "$work/files" && : >"$work/files/nota.txt" || exit 1
cd "$work" || exit 1
LSAN_OPTIONS=detect_leaks=0 "$program" "$work/files" >"$out" 2>"$work/dialogs.err" &
pid=$!

until_true printed "shown" || fail "the form did not show"
until_true shown "^Abrir$" || fail "no file dialog appeared"
xdotool windowfocus "$(window "^Abrir$")" 2>/dev/null
xdotool type --delay 20 "$work/files/carta"
xdotool key Return
# the chosen filter's extension is added to a name typed without one
until_true printed "file $work/files/carta.txt" || fail "the typed path was not chosen"

# (the title's "ó" is left out of the patterns: xdotool matches bytes in the C locale)
until_true shown "^Confirmaci.*n$" || fail "no confirmation box appeared"
box=$(window "^Confirmaci.*n$")
info=$(xwininfo -id "$box")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
x=$(field "Absolute upper-left X") y=$(field "Absolute upper-left Y")
w=$(field Width) h=$(field Height)
# two buttons: the first at (width - 140) / 16 * 5, 70 x 24, its top 36 above the bottom
xdotool mousemove $((x + (w - 140) / 16 * 5 + 35)) $((y + h - 24)) click 1
until_true printed "msgbox 6" || fail "the click on the first button did not answer 6"
until_true gone "^Confirmaci.*n$" || fail "the box stays mapped"

until_true printed "ready" || fail "the program did not go on"
xdotool windowfocus "$(window "^Tarn dialogs$")" 2>/dev/null
xdotool key alt+F4
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "Alt+F4 did not end the program"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "the program exited with $status"
printed "end" || fail "the program did not return from its loop"
echo "dialogs under X: ok"
exit 0
