#!/bin/bash
# The gallery under a real X server (Xvfb, no window manager): its title and size, its colours
# on screen against its headless frame, the menu bar's popup opened by a click and closed by
# Escape, a click and typing reaching the tracking child, and Alt+F4 ending it.
# Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo) x11-apps (xwd)
set -u
gallery=$1 pixels=$2 work=$3

. "$(dirname "$0")/../support/xvfb.sh" || exit 1
xvfb_start -t "xwd" -w "$work" 0 "$0" "$gallery" "$pixels" "$work"

. "$(dirname "$0")/known_points.sh"
out=$work/gallery.out err=$work/gallery.err
fail_details() { [ -s "$err" ] && show_logs gallery "$err"; }
shot() { xwd -root -silent >"$work/$1.xwd" || fail "xwd failed"; }
# The area of a screenshot that differs from a colour, in window coordinates.
ink() { "$pixels" "$work/$1.xwd" ink $((ox + $2)) $((oy + $3)) $((ox + $4)) $((oy + $5)) "$6"; }

start_program "$gallery"
"$gallery" --headless --snapshot "$work/headless.png" 2>/dev/null || fail "headless frame"

# Named before it is mapped: wait for it on screen.
wait_window "^Tarn - " "no gallery window appeared"

title=$(xdotool getwindowname "$wid")
[ "$title" = "$GALLERY_TITLE" ] || fail "title is '$title'"
window_info "$wid"
ox=$(field "Absolute upper-left X") oy=$(field "Absolute upper-left Y")
size="$(field Width) $(field Height)"
[ "$size" = "$GALLERY_SIZE" ] || fail "size is $size"
[ "$(field "Map State")" = IsViewable ] || fail "the window is not mapped"

# The first frame is on screen once the yellow rectangle is.
first_frame() {
  shot first
  [ "$("$pixels" "$work/first.xwd" at $((ox + 300)) $((oy + 238)))" = FFC800 ]
}
until_true first_frame
check_known_points "$pixels" "$work/first.xwd" "$ox" "$oy" || fail "colours on screen"
# Everything above the children is drawn exactly as on the headless display.
diff=$("$pixels" "$work/first.xwd" same "$ox" "$oy" "$work/headless.png" 0 0 640 270)
[ "$diff" = 0 ] || fail "$diff pixels of the upper part differ from the headless frame"

# A click on "Archivo" opens its popup menu right under the item; the pointer highlights the
# item under it; Escape closes the popup and the bar item is drawn plain again.
xdotool mousemove $((ox + 20)) $((oy + 8)) click 1 || fail "xdotool click on the menu bar"
until_true has_popup '^platform-gallery$' || fail "no popup menu window appeared"
menu=$(popup '^platform-gallery$')
window_info "$menu"
mx=$(field "Absolute upper-left X") my=$(field "Absolute upper-left Y")
mw=$(field Width) mh=$(field Height)
[ "$mx $my" = "$ox $((oy + 19))" ] || fail "the popup is at $mx,$my, not under Archivo"
[ "$mw" -gt 60 ] && [ "$mh" -gt 30 ] || fail "the popup is only ${mw}x$mh"
# Its first item, "Reiniciar contador", is at rows 3..19 of the popup.
xdotool mousemove $((mx + mw / 2)) $((my + 10)) || fail "xdotool move over the popup"
first_lit() {
  shot menu
  [ "$("$pixels" "$work/menu.xwd" at $((mx + mw - 8)) $((my + 10)))" = 0A246A ] &&
    [ "$("$pixels" "$work/menu.xwd" at $((mx + mw - 8)) $((my + mh - 6)))" = D4D0C8 ]
}
until_true first_lit || fail "the popup does not show its items with the first one highlighted"
# The highlighted item's text and the plain last item's text are drawn.
[ "$("$pixels" "$work/menu.xwd" ink $((mx + 20)) $((my + 4)) $((mx + mw - 20)) $((my + 19)) \
  0A246A)" -gt 50 ] || fail "no text on the highlighted item"
[ "$("$pixels" "$work/menu.xwd" ink $((mx + 20)) $((my + mh - 19)) $((mx + mw - 20)) \
  $((my + mh - 4)) D4D0C8)" -gt 20 ] || fail "no text on the last item"
xdotool key Escape || fail "xdotool key Escape"
until_true no_popup '^platform-gallery$' || fail "Escape did not close the popup menu"
bar_plain() {
  shot closed
  [ "$("$pixels" "$work/closed.xwd" at $((ox + 4)) $((oy + 10)))" = D4D0C8 ]
}
until_true bar_plain || fail "the menu bar item stays highlighted after Escape"
diff=$("$pixels" "$work/closed.xwd" same "$ox" "$oy" "$work/headless.png" 0 0 640 270)
[ "$diff" = 0 ] || fail "$diff pixels of the upper part differ after the popup closed"

# A click in the tracking child gives it the focus and shows where it landed; typing follows.
line1=$(ink first 14 283 306 299 FFFFFF)
line2=$(ink first 14 301 306 317 FFFFFF)
xdotool mousemove $((ox + 112)) $((oy + 311)) click 1 || fail "xdotool click"
sleep 0.3
xdotool type --delay 30 "hola mundo" || fail "xdotool type"
now1='' now2=''
typed_shown() {
  shot typed
  now1=$(ink typed 14 283 306 299 FFFFFF)
  now2=$(ink typed 14 301 306 317 FFFFFF)
  [ "$now1" != "$line1" ] && [ "$now2" -gt $((line2 + 100)) ]
}
until_true typed_shown ||
  fail "click/typing not shown (line 1 ink $line1 -> $now1, line 2 ink $line2 -> $now2)"

# Alt+F4 closes the form, which ends the program.
kill -0 "$pid" 2>/dev/null || fail "the gallery ended early"
xdotool key alt+F4 || fail "xdotool key"
until_ended || fail "Alt+F4 did not end the gallery"
[ "$status" = 0 ] || fail "the gallery exited with $status"
echo "gallery end to end: title, size, colours, popup menu, click, typing and Alt+F4"
exit 0
