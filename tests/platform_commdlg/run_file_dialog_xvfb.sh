#!/bin/bash
# The file dialog under a real X server (Xvfb, no window manager), driven by xdotool: the
# gallery's dialogs page opens it at once; a folder path typed with its trailing "/" opens that
# folder, then a name typed and Enter choose the file, which the page prints; the program ends
# with 0. Every wait is a bounded poll. Exits 77 (skipped) when the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool
set -u
gallery=$1 work=$2

if [ "${FILE_DIALOG_XVFB_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work" || exit 1
  FILE_DIALOG_XVFB_INSIDE=1 exec xvfb-run -a -n $((100 + ($$ + 3700) % 5000)) \
    -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$gallery" "$work"
fi

out=$work/gallery.out
pid=
fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/gallery: /' "$out" "$work/gallery.err" >&2 2>/dev/null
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
dialog() { xdotool search --onlyvisible --name "^Abrir$" 2>/dev/null | head -n 1; }
shown() { [ -n "$(dialog)" ]; }
printed() { grep -qx -- "$1" "$out"; }

mkdir -p "$work/files/sub" && : >"$work/files/nota.txt" || exit 1
LSAN_OPTIONS=detect_leaks=0 "$gallery" --page dialogs --run open --files "$work/files" \
  >"$out" 2>"$work/gallery.err" &
pid=$!

until_true shown || fail "no file dialog appeared"
xdotool windowfocus "$(dialog)" 2>/dev/null
xdotool type --delay 20 "$work/files/sub/"
xdotool key Return
# The folder opened: the name field is empty again and the dialog still shows.
xdotool type --delay 20 "dentro.txt"
xdotool key Return
until_true printed "abrir $work/files/sub/dentro.txt" || fail "the typed path was not chosen"
for _ in $(seq 200); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
kill -0 "$pid" 2>/dev/null && fail "the program did not end after the dialog"
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "the program exited with $status"
echo "file dialog under X: ok"
exit 0
