#!/bin/bash
# The forms program under a real X server (Xvfb, no window manager): title, outer size (client
# plus menu bar), centred position and icon; no 1x1 window mapped (the application window stays
# unmapped); Ctrl+S reaching the menu; a click on "Archivo" mapping a popup that Escape unmaps;
# the hint after the pointer rests, with typing still reaching the form; the modal form's owner
# ignoring clicks; Alt+F4 ending the program with 0.  Every wait is a bounded poll.
# Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo, xprop)
set -u
program=$1 work=$2

if [ "${FORMS_XVFB_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work" || exit 1
  FORMS_XVFB_INSIDE=1 exec xvfb-run -a -n $((100 + ($$ + 2500) % 5000)) \
    -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$0" "$program" "$work"
fi

pid= wid=
fail() {
  echo "FAIL: $* (keyboard focus on $(xdotool getwindowfocus 2>&1), form ${wid:-none})" >&2
  [ -n "${FORMS_XVFB_SHOT:-}" ] && xwd -root -silent >"$work/fail.xwd"
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/forms: /' "$work/forms.out" "$work/forms.err" >&2 2>/dev/null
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
printed() { grep -qx -- "$1" "$work/forms.out"; }
root=$(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')
# Mapped windows but the root (which a server that never resets lists too).
mapped() { xdotool search --onlyvisible --name "${1:-}" 2>/dev/null | grep -vx "$((root))"; }
visible() { mapped "$1" | head -n 1; }
found() { [ -n "$(visible "$1")" ]; }

cd "$work" || exit 1
# (the server never resets: else the pointer goes back to the centre when xdotool leaves)
xdotool mousemove 5 5  # away from the form, so that no hint shows yet
LSAN_OPTIONS=detect_leaks=0 "$program" >"$work/forms.out" 2>"$work/forms.err" &
pid=$!

until_true found "^Tarn forms$" || fail "no form appeared"
wid=$(visible "^Tarn forms$")
until_true printed "at 312,224 size 400x319" || fail "the form did not report its place"

info=$(xwininfo -id "$wid")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
size="$(field Width) $(field Height)"
[ "$size" = "400 319" ] || fail "outer size is $size"
at="$(field "Absolute upper-left X") $(field "Absolute upper-left Y")"
[ "$at" = "312 224" ] || fail "position is $at"
xprop -id "$wid" _NET_WM_ICON | grep -q "=" || fail "no window icon"
# no 1x1 (or empty) window is ever mapped: the application window stays unmapped
for w in $(mapped); do
  winfo=$(xwininfo -id "$w")
  ww=$(sed -n 's/^ *Width: *//p' <<<"$winfo") wh=$(sed -n 's/^ *Height: *//p' <<<"$winfo")
  [ "$ww" -gt 1 ] && [ "$wh" -gt 1 ] || fail "a ${ww}x${wh} window is visible"
done
[ "$(mapped)" = "$wid" ] ||
  fail "windows other than the form are visible"
printed "hint Guarda el documento" && fail "a hint showed with the pointer away from the form"

xdotool key ctrl+s
until_true printed "guardar" || fail "Ctrl+S did not reach the menu"

before=$(mapped | sort)
new_window() {
  comm -13 <(echo "$before") <(mapped | sort) |
    head -n 1
}
has_new() { [ -n "$(new_window)" ]; }
xdotool mousemove 330 233 click 1
until_true has_new || fail "a click on Archivo mapped no popup"
popup=$(new_window)
xdotool key Escape
popup_gone() { ! mapped | grep -qx "$popup"; }
until_true popup_gone || fail "Escape left the popup mapped"

# The pointer rests on the form: the hint shows, and keys still go to the form.
xdotool mousemove 500 400
until_true printed "hint Guarda el documento" || fail "no hint after the pointer rested"
xdotool key ctrl+s
two_saves() { [ "$(grep -cx guardar "$work/forms.out")" = 2 ]; }
until_true two_saves || fail "Ctrl+S did not reach the form while its hint showed"

# away from where the hint shows (under the pointer's last resting place)
xdotool mousemove 680 520 click 1
until_true printed "click main" || fail "a click on the form fired no OnClick"

# The modal form: its owner ignores clicks; closing it gives ModalResult 2.
xdotool key alt+a
xdotool key m
until_true found "^Modal$" || fail "Alt+A, M opened no modal form"
until_true printed "modal at 412,323" || fail "the modal form is not centred on its owner"
clicks=$(grep -cx "click main" "$work/forms.out")
xdotool mousemove 330 500 click 1
xdotool mousemove 332 502 click 1
sleep 0.5  # nothing should happen; give a wrong click time to show
[ "$(grep -cx "click main" "$work/forms.out")" = "$clicks" ] ||
  fail "a click on the modal form's owner fired OnClick"
xdotool key alt+F4
until_true printed "modal result 2" || fail "Alt+F4 on the modal form did not end it with 2"

# Alt+F4 on the main form ends the program with 0.
modal_gone() { ! found "^Modal$"; }
until_true modal_gone || fail "the modal form stays mapped"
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
printed "closequery" && printed "close" || fail "no OnCloseQuery and OnClose"
echo "forms under X: ok"
exit 0
