#!/bin/bash
# The file dialog under a real X server (Xvfb, no window manager), driven by xdotool: the
# gallery's dialogs page opens it at once; a folder path typed with its trailing "/" opens that
# folder, then a name typed and Enter choose the file, which the page prints; the program ends
# with 0. Every wait is a bounded poll. Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo)
set -u
gallery=$1 work=$2
. "$(dirname "$0")/../support/xvfb.sh" || exit 1
xvfb_start -w "$work" 3700 "$0" "$gallery" "$work"

out=$work/gallery.out err=$work/gallery.err
fail_details() { show_logs gallery "$out" "$err"; }

mkdir -p "$work/files/sub" && : >"$work/files/nota.txt" || exit 1
start_program "$gallery" --page dialogs --run open --files "$work/files"

wait_window "^Abrir$" "no file dialog appeared"
xdotool windowfocus "$wid" 2>/dev/null
xdotool type --delay 20 "$work/files/sub/"
xdotool key Return
# The folder opened: the name field is empty again and the dialog still shows.
xdotool type --delay 20 "dentro.txt"
xdotool key Return
until_true printed "abrir $work/files/sub/dentro.txt" || fail "the typed path was not chosen"
until_ended || fail "the program did not end after the dialog"
[ "$status" = 0 ] || fail "the program exited with $status"
echo "file dialog under X: ok"
exit 0
