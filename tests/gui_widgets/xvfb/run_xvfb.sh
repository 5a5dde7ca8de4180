#!/bin/bash
# The dialogs program under a real X server (Xvfb, no window manager), driven by xdotool: the
# file dialog takes a typed path and the program prints the chosen name; the confirmation box
# is answered with a click on its first button ("&Si", 6); Alt+F4 on the form ends the program
# with 0. Every wait is a bounded poll. Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo)
set -u
program=$1 work=$2
. "$(dirname "$0")/../../support/xvfb.sh" || exit 1
xvfb_start -w "$work" 4300 "$0" "$program" "$work"

out=$work/dialogs.out err=$work/dialogs.err
fail_details() { show_logs dialogs "$out" "$err"; }
gone() { ! found "$1"; }

mkdir -p "$work/files" && : >"$work/files/nota.txt" || exit 1
cd "$work" || exit 1
start_program "$program" "$work/files"

until_true printed "shown" || fail "the form did not show"
until_true found "^Abrir$" || fail "no file dialog appeared"
xdotool windowfocus "$(visible "^Abrir$")" 2>/dev/null
xdotool type --delay 20 "$work/files/carta"
xdotool key Return
# the chosen filter's extension is added to a name typed without one
until_true printed "file $work/files/carta.txt" || fail "the typed path was not chosen"

# (the title's "ó" is left out of the patterns: xdotool matches bytes in the C locale)
until_true found "^Confirmaci.*n$" || fail "no confirmation box appeared"
box=$(visible "^Confirmaci.*n$")
window_info "$box"
x=$(field "Absolute upper-left X") y=$(field "Absolute upper-left Y")
w=$(field Width) h=$(field Height)
# two buttons: the first at (width - 140) / 16 * 5, 70 x 24, its top 36 above the bottom
xdotool mousemove $((x + (w - 140) / 16 * 5 + 35)) $((y + h - 24)) click 1
until_true printed "msgbox 6" || fail "the click on the first button did not answer 6"
until_true gone "^Confirmaci.*n$" || fail "the box stays mapped"

until_true printed "ready" || fail "the program did not go on"
xdotool windowfocus "$(visible "^Tarn dialogs$")" 2>/dev/null
xdotool key alt+F4
until_ended || fail "Alt+F4 did not end the program"
[ "$status" = 0 ] || fail "the program exited with $status"
printed "end" || fail "the program did not return from its loop"
echo "dialogs under X: ok"
exit 0
