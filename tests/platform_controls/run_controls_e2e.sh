#!/bin/bash
# The gallery's controls page under a real X server (Xvfb, no window manager), driven by
# xdotool: typing into the Edit, the combo box's list, a thumb drag, a tree button and Alt+F4
# with the focus in the Edit. The page prints what its controls tell it.
# Exits 77 (skipped) when the X tools are missing.
set -u
gallery=$1 work=$2

. "$(dirname "$0")/../support/xvfb.sh" || exit 1
xvfb_start -w "$work" -r 2 2500 "$0" "$gallery" "$work"

out=$work/gallery.out err=$work/gallery.err
fail_details() {
  show_logs gallery "$out"
  [ -s "$err" ] && show_logs "gallery err" "$err"
}
# Waits until the output has a line matching the pattern.
expect() { until_true grep -q -- "$1" "$out" || fail "no line matching '$1'"; }

start_program "$gallery" --page controls
wait_window "^Tarn - controles" "no controls window appeared"
window_info "$wid"
ox=$(field "Absolute upper-left X") oy=$(field "Absolute upper-left Y")
expect "^geometria"
read -r _ _ comboItem _ treeItem _ indent < <(grep "^geometria" "$out")
at() { xdotool mousemove $((ox + $1)) $((oy + $2)) "${@:3}"; }
sleep 0.5

# Typing into the Edit: the text comes back through WM_GETTEXT, in UTF-8 on the way out.
at 60 21 click 1 || fail "click in the edit"
sleep 0.2
xdotool type --delay 60 "Año ñ€" || fail "xdotool type"
expect "^texto: Año ñ€$"

# The combo box's button maps its list; a click on the second row selects "Verde".
at $((10 + 150 - 10)) $((45 + 10)) click 1 || fail "click on the combo button"
until_true has_popup '^platform-gallery$' || fail "the combo box's list did not map"
list=$(popup '^platform-gallery$')
expect "^combo: abierto$"
window_info "$list"
lx=$(field "Absolute upper-left X") ly=$(field "Absolute upper-left Y")
xdotool mousemove $((lx + 20)) $((ly + 1 + comboItem + comboItem / 2)) click 1 || fail "click in the list"
expect "^combo: 1 Verde$"
until_true no_popup '^platform-gallery$' || fail "the list stayed open"

# A thumb drag: positions while it moves, and the drop where it ended.
at 32 88 || fail "move to the thumb"
xdotool mousedown 1 || fail "press on the thumb"
for dx in 20 40 60 80 100; do
  at $((32 + dx)) 88
  sleep 0.15
done
xdotool mouseup 1 || fail "release the thumb"
expect "^scroll: thumbposition"
tracks=$(grep -c "^scroll: thumbtrack" "$out")
[ "$tracks" -ge 3 ] || fail "only $tracks SB_THUMBTRACK lines"
last=$(grep "^scroll: thumbtrack" "$out" | tail -n 1 | awk '{print $3}')
drop=$(grep "^scroll: thumbposition" "$out" | tail -n 1 | awk '{print $3}')
[ "$last" = "$drop" ] || fail "the drop at $drop is not where the track ended ($last)"
[ "$drop" -gt 20 ] || fail "the thumb moved only to $drop"

# A click on the first root's button shows its two children.
at $((10 + 2 + indent / 2)) $((110 + 2 + treeItem / 2)) click 1 || fail "click on the tree button"
expect "^arbol: expandido Documentos visibles 5$"

# Alt+F4 with the focus back in the Edit ends the program with 0.
at 60 21 click 1
sleep 0.2
xdotool key alt+F4 || fail "xdotool key"
until_ended || fail "Alt+F4 did not end the gallery"
[ "$status" = 0 ] || fail "the gallery exited with $status"
echo "controls end to end: edit typing, combo list, thumb drag, tree button and Alt+F4"
exit 0
