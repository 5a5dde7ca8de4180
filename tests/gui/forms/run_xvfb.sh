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
. "$(dirname "$0")/../../support/xvfb.sh" || exit 1
xvfb_start -t "xprop" -w "$work" 2500 "$0" "$program" "$work"

out=$work/forms.out err=$work/forms.err wid=
fail_details() {
  echo "keyboard focus on $(xdotool getwindowfocus 2>&1), form ${wid:-none}" >&2
  [ -n "${FORMS_XVFB_SHOT:-}" ] && xwd -root -silent >"$work/fail.xwd"
  show_logs forms "$out" "$err"
}

cd "$work" || exit 1
xdotool mousemove 5 5  # away from the form, so that no hint shows yet
start_program "$program"

wait_window "^Tarn forms$" "no form appeared"
until_true printed "at 312,224 size 400x319" || fail "the form did not report its place"

window_info "$wid"
size="$(field Width) $(field Height)"
[ "$size" = "400 319" ] || fail "outer size is $size"
at="$(field "Absolute upper-left X") $(field "Absolute upper-left Y")"
[ "$at" = "312 224" ] || fail "position is $at"
xprop -id "$wid" _NET_WM_ICON | grep -q "=" || fail "no window icon"
# no 1x1 (or empty) window is ever mapped: the application window stays unmapped
for w in $(mapped); do
  window_info "$w"
  ww=$(field Width) wh=$(field Height)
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
two_saves() { [ "$(grep -cx guardar "$out")" = 2 ]; }
until_true two_saves || fail "Ctrl+S did not reach the form while its hint showed"

# away from where the hint shows (under the pointer's last resting place)
xdotool mousemove 680 520 click 1
until_true printed "click main" || fail "a click on the form fired no OnClick"

# The modal form: its owner ignores clicks; closing it gives ModalResult 2.
xdotool key alt+a
xdotool key m
until_true found "^Modal$" || fail "Alt+A, M opened no modal form"
until_true printed "modal at 412,323" || fail "the modal form is not centred on its owner"
clicks=$(grep -cx "click main" "$out")
xdotool mousemove 330 500 click 1
xdotool mousemove 332 502 click 1
sleep 0.5  # nothing should happen; give a wrong click time to show
[ "$(grep -cx "click main" "$out")" = "$clicks" ] ||
  fail "a click on the modal form's owner fired OnClick"
xdotool key alt+F4
until_true printed "modal result 2" || fail "Alt+F4 on the modal form did not end it with 2"

# Alt+F4 on the main form ends the program with 0.
modal_gone() { ! found "^Modal$"; }
until_true modal_gone || fail "the modal form stays mapped"
xdotool key alt+F4
until_ended || fail "Alt+F4 did not end the program"
[ "$status" = 0 ] || fail "the program exited with $status"
printed "closequery" && printed "close" || fail "no OnCloseQuery and OnClose"
echo "forms under X: ok"
exit 0
