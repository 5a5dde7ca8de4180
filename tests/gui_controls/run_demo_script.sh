#!/bin/bash
# The demonstration walked through demo_script.txt: header clicks opening and closing the
# sheets, the tree's focus at start and its button, the check box's mark, the radio button's
# dot, typing into Edit1 under its mask, Tab and Shift+Tab, then Alt+F4.
#   headless: played through TARN_INPUT; every snapshot is checked at known pixels.
#   xvfb:     the headless run first, then the same steps under a real X server (Xvfb, no
#             window manager) driven by xdotool: the window's title, icon, size and place, every
#             screenshot equal pixel for pixel to its headless twin in the window area and
#             checked at the same pixels, and Alt+F4 ending the program with 0 and no Error.txt.
#             Exits 77 (skipped) when the X tools are missing.
# Usage: run_demo_script.sh headless|xvfb DEMO PIXELS SCRIPT WORK
set -u
mode=$1 demo=$(realpath "$2") pixels=$(realpath "$3") script=$(realpath "$4") work=$5

. "$(dirname "$0")/../support/xvfb.sh" || exit 1
[ "$mode" = xvfb ] && xvfb_start -t "xwd xprop" -r 2 3700 "$0" "$mode" "$demo" "$pixels" "$script" "$work"

ox=250 oy=167  # the window's place on the screen, in both runs
fail_details() {
  for f in "$work"/*/Error.txt; do [ -s "$f" ] && sed 's/^/Error.txt: /' "$f" >&2; done
}
# Pixels of one image, in window coordinates.
at() { "$pixels" "$image" at $((ox + $1)) $((oy + $2)); }
# How many pixels of the area differ from a colour, and how many have it.
ink() { "$pixels" "$image" ink $((ox + $1)) $((oy + $2)) $((ox + $3)) $((oy + $4)) "$5"; }
lit() { echo $(( ($3 - $1) * ($4 - $2) - $(ink "$@") )); }
want() {  # want DESCRIPTION TEST...
  local what=$1
  shift
  "$@" || fail "$snap: $what"
}
is() { [ "$(at "$1" "$2")" = "$3" ]; }
more() { [ "$("${@:2}")" -gt "$1" ]; }
none() { [ "$("$@")" = 0 ]; }

# The three sheets' states: headers at their places in their colours, captions drawn.
archivos_open() {
  want "Archivos' header" is 135 15 0A246A
  want "Archivos' caption" more 30 ink 48 18 110 31 0A246A
  want "the tree's frame" is 20 61 808080
  want "Estructura:" more 30 ink 20 46 75 56 FFFFFF
  want "Otras tareas' header below the open sheet" is 135 172 D4D0C8
  want "Buscar ayuda's header" is 135 212 D4D0C8
  want "Otras tareas' caption" more 30 ink 48 174 130 188 D4D0C8
}
otras_open() {
  want "Archivos' closed header" is 135 15 0A246A
  want "the bar between headers" is 100 45 FFFFFF
  want "Otras tareas' header" is 135 60 D4D0C8
  want "the word-wrapped label" more 200 ink 20 95 150 130 FFFFFF
  want "CheckBox6" more 30 ink 45 145 100 153 FFFFFF
  want "RadioButton8" more 30 ink 45 169 110 177 FFFFFF
  want "Buscar ayuda's header below the open sheet" is 135 215 D4D0C8
}
buscar_open() {
  want "Otras tareas' closed header" is 135 60 D4D0C8
  want "Buscar ayuda's header" is 135 100 D4D0C8
  want "Edit1's frame" is 28 133 808080
  want "the Buscar button's caption" more 30 ink 40 164 90 172 D4D0C8
}
tree_children() {
  local y
  for y in 81 97 113 129; do want "a child of Tarn at row $y" more 10 ink 60 "$y" 110 $((y + 13)) FFFFFF; done
}
check() {
  snap=$1 image=$2
  case $snap in
    01-start.png)
      archivos_open
      want "Tarn" more 10 ink 40 64 70 78 FFFFFF
      want "no children before the button" none ink 60 80 110 140 FFFFFF
      want "no selection yet" none lit 40 63 70 78 0A246A ;;
    02-focus.png)
      archivos_open
      want "Tarn selected by the key" more 100 lit 41 63 68 78 0A246A ;;
    03-tree.png) archivos_open; tree_children ;;
    04-otras.png)
      otras_open
      want "an empty check box" none ink 31 146 39 153 FFFFFF
      want "an empty radio button" is 33 172 FFFFFF ;;
    05-check.png)
      otras_open
      want "the check mark" more 10 ink 31 146 39 153 FFFFFF ;;
    06-radio.png)
      otras_open
      want "the check mark kept" more 10 ink 31 146 39 153 FFFFFF
      want "the radio button's dot" is 33 172 000000 ;;
    07-buscar.png)
      buscar_open
      want "Edit1's text" more 10 ink 31 139 62 147 FFFFFF
      want "Edit1 unselected" none lit 30 136 80 150 0A246A ;;
    08-tab.png)
      buscar_open
      want "Edit1's text selected by Tab" more 100 lit 30 136 80 150 0A246A ;;
    09-typed.png | 10-more.png)
      buscar_open
      want "the typed text" more 10 ink 31 139 62 147 FFFFFF
      want "nothing typed past five characters" none ink 65 136 146 150 FFFFFF
      want "no selection left" none lit 30 136 80 150 0A246A ;;
    11-tab.png)
      buscar_open
      want "Button1 focused" is 28 157 000000
      want "Button1's focus rectangle" more 20 ink 32 161 94 162 D4D0C8 ;;
    12-shifttab.png)
      buscar_open
      want "Button1 unfocused" is 28 157 D4D0C8
      want "Edit1 selected again" more 100 lit 30 136 80 150 0A246A ;;
    13-archivos.png) archivos_open; tree_children ;;
  esac
}
snapshots() { sed -n 's/^snapshot  *\([^ ]*\).*/\1/p' "$script"; }

# --- headless ---------------------------------------------------------------------------------
# Error.txt is written beside the executable: run a link (or a copy) of our own.
run_copy() {
  mkdir -p "$1" || exit 1
  ln -f "$demo" "$1/tarn-demo" 2>/dev/null || cp "$demo" "$1/tarn-demo" || exit 1
}
rm -rf "$work" && mkdir -p "$work" || exit 1
trap 'rm -f "$work"/*/tarn-demo' EXIT
run_copy "$work/headless"
(cd "$work/headless" && TARN_BACKEND=headless TARN_INPUT="$script" ./tarn-demo \
  >out.txt 2>err.txt)
status=$?
[ "$status" = 0 ] || fail "headless: the demonstration ended with $status"
[ -e "$work/headless/Error.txt" ] && fail "headless: it left an Error.txt"
for s in $(snapshots); do
  [ -s "$work/headless/$s" ] || fail "headless: no snapshot $s"
  check "$s" "$work/headless/$s"
done
image=$work/headless/09-typed.png
[ "$("$pixels" "$image" same 0 0 "$work/headless/10-more.png" 0 0 1024 768)" = 0 ] ||
  fail "headless: the keys past the mask changed Edit1"
if [ "$mode" = headless ]; then
  echo "demonstration headless: $(snapshots | wc -l) snapshots as expected, exit 0, no Error.txt"
  exit 0
fi

# --- under X ----------------------------------------------------------------------------------
xkey() {
  case $1 in
    [A-Z]) tr A-Z a-z <<<"$1" ;;
    SHIFT) echo Shift_L ;; ALT) echo Alt_L ;; CTRL) echo Control_L ;;
    TAB) echo Tab ;; RETURN) echo Return ;; ESCAPE) echo Escape ;; SPACE) echo space ;;
    UP) echo Up ;; DOWN) echo Down ;; LEFT) echo Left ;; RIGHT) echo Right ;; APPS) echo Menu ;;
    *) echo "$1" ;;
  esac
}
x=$work/x
run_copy "$x"
cd "$x" || exit 1
out=out.txt err=err.txt
start_program ./tarn-demo
wait_window "^TExplorerBar$" "no TExplorerBar window appeared"
window_info "$wid"
[ "$(field Width) $(field Height)" = "523 434" ] || fail "the window is $(field Width)x$(field Height)"
[ "$(field "Absolute upper-left X") $(field "Absolute upper-left Y")" = "$ox $oy" ] ||
  fail "the window is at $(field "Absolute upper-left X"),$(field "Absolute upper-left Y"), not centred"
xprop -id "$wid" _NET_WM_ICON | grep -q "Icon (32 x 32)" || fail "the window has no 32x32 icon"

# SDL gives the input focus to the window it shows; a window manager would, too.  Should the
# server not have it there yet, hand it over as a window manager would (the program's own focus,
# on the tree, is not touched by that).
focused() { [ "$(xdotool getwindowfocus 2>/dev/null)" = "$wid" ]; }
for _ in $(seq 30); do focused && break; sleep 0.1; done
focused || xdotool windowfocus --sync "$wid" 2>/dev/null
focused || fail "the window does not have the keyboard focus"

# Waits (bounded) until the screen shows the headless snapshot in the window area.
shown() {
  local s=$1 diff=
  for _ in $(seq 100); do
    xwd -root -silent >"$x/screen.xwd" || fail "xwd failed"
    diff=$("$pixels" "$x/screen.xwd" same "$ox" "$oy" "$work/headless/$s" "$ox" "$oy" 523 434)
    if [ "$diff" = 0 ]; then
      "$pixels" "$x/screen.xwd" png "$x/$s" || fail "no PNG of the screenshot"
      return 0
    fi
    sleep 0.1
  done
  "$pixels" "$x/screen.xwd" png "$x/$s"
  fail "$s: $diff pixels of the window differ from the headless snapshot (see $x/$s)"
}
while read -r op a b _; do
  case $op in
    key) xdotool key "$(xkey "$a")" ;;
    down) xdotool keydown "$(xkey "$a")" ;;
    up) xdotool keyup "$(xkey "$a")" ;;
    click) xdotool mousemove "$a" "$b" click 1 ;;
    move) xdotool mousemove "$a" "$b" ;;
    wait) sleep "$(awk -v ms="$a" 'BEGIN { print ms / 1000 }')" ;;
    snapshot)
      shown "$a"
      check "$a" "$x/$a" ;;
    '' | '#'*) continue ;;
    *) fail "unknown step $op" ;;
  esac || fail "xdotool: $op $a $b"
done <"$script"

# The script ended with Alt+F4.
until_ended || fail "Alt+F4 did not end the demonstration"
[ "$status" = 0 ] || fail "the demonstration exited with $status"
[ -e "$x/Error.txt" ] && fail "it left an Error.txt"
echo "demonstration end to end: $(snapshots | wc -l) screens equal to the headless ones, Alt+F4 gives 0"
exit 0
