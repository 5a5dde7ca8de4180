#!/bin/bash
# The gallery's controls page under a real X server (Xvfb, no window manager), driven by
# xdotool: typing into the Edit, the combo box's list, a thumb drag, a tree button and Alt+F4
# with the focus in the Edit. The page prints what its controls tell it.
# Exits 77 (skipped) when the X tools are missing.
set -u
gallery=$1 work=$2

if [ "${CONTROLS_E2E_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool xwininfo; do
    if ! command -v "$tool" >/dev/null; then
      echo "SKIP: $tool not installed"
      exit 77
    fi
  done
  # A busy machine can starve one run of the X server; a second, fresh one decides.
  for attempt in 1 2; do
    rm -rf "$work" && mkdir -p "$work" || exit 1
    CONTROLS_E2E_INSIDE=1 xvfb-run -a -n $((100 + ($$ + 2500 + attempt) % 5000)) \
      -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$gallery" "$work" && exit 0
    echo "controls end to end: attempt $attempt failed" >&2
  done
  exit 1
fi

out=$work/gallery.out
pid=
fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/gallery: /' "$out" >&2
  [ -s "$work/gallery.err" ] && sed 's/^/gallery err: /' "$work/gallery.err" >&2
  exit 1
}
# Waits until the output has a line matching the pattern.
expect() {
  for _ in $(seq 150); do
    grep -q -- "$1" "$out" && return 0
    sleep 0.1
  done
  fail "no line matching '$1'"
}

LSAN_OPTIONS=detect_leaks=0 "$gallery" --page controls >"$out" 2>"$work/gallery.err" &
pid=$!
wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name "^Tarn - controles" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the gallery ended before showing its window"
  sleep 0.1
done
[ -n "$wid" ] || fail "no controls window appeared"
info=$(xwininfo -id "$wid")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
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
popup() {
  xdotool search --onlyvisible --classname '^platform-gallery$' 2>/dev/null | grep -vx "$wid" |
    head -n 1
}
at $((10 + 150 - 10)) $((45 + 10)) click 1 || fail "click on the combo button"
list=
for _ in $(seq 50); do
  list=$(popup)
  [ -n "$list" ] && break
  sleep 0.1
done
[ -n "$list" ] || fail "the combo box's list did not map"
expect "^combo: abierto$"
linfo=$(xwininfo -id "$list")
lx=$(sed -n "s/^ *Absolute upper-left X: *//p" <<<"$linfo")
ly=$(sed -n "s/^ *Absolute upper-left Y: *//p" <<<"$linfo")
xdotool mousemove $((lx + 20)) $((ly + 1 + comboItem + comboItem / 2)) click 1 || fail "click in the list"
expect "^combo: 1 Verde$"
for _ in $(seq 50); do
  [ -z "$(popup)" ] && break
  sleep 0.1
done
[ -z "$(popup)" ] || fail "the list stayed open"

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
for _ in $(seq 100); do
  kill -0 "$pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$pid" 2>/dev/null; then
  kill -9 "$pid"
  fail "Alt+F4 did not end the gallery"
fi
wait "$pid"
status=$?
pid=
[ "$status" = 0 ] || fail "the gallery exited with $status"
echo "controls end to end: edit typing, combo list, thumb drag, tree button and Alt+F4"
exit 0
