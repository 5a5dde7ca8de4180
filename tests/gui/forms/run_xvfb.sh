#!/bin/bash
# The forms program under a real X server (Xvfb, no window manager): title, outer size (client
# plus menu bar), centred position and icon; no 1x1 window mapped (the application window stays
# unmapped); a click on "Archivo" mapping a popup that Escape unmaps.  Exits 77 (skipped) when
# the X tools are missing.
#   Debian 12 packages: xvfb xauth xdotool x11-utils (xwininfo, xprop)
set -u
program=$1 work=$2

if [ "${FORMS_XVFB_INSIDE:-}" != 1 ]; then
  for tool in xvfb-run Xvfb xauth xdotool xwininfo xprop; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  rm -rf "$work" && mkdir -p "$work" || exit 1
  FORMS_XVFB_INSIDE=1 exec xvfb-run -a -n $((100 + ($$ + 2500) % 5000)) \
    -s "-screen 0 1024x768x24 -nolisten tcp" bash "$0" "$program" "$work"
fi

pid=
fail() {
  echo "FAIL: $*" >&2
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  sed 's/^/forms: /' "$work/forms.out" "$work/forms.err" >&2 2>/dev/null
  exit 1
}

cd "$work" || exit 1
xdotool mousemove 5 5  # away from the form, so that no hint shows yet
LSAN_OPTIONS=detect_leaks=0 "$program" >"$work/forms.out" 2>"$work/forms.err" &
pid=$!

wid=
for _ in $(seq 100); do
  wid=$(xdotool search --onlyvisible --name "^Tarn forms$" 2>/dev/null | head -n 1)
  [ -n "$wid" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the program ended before showing its form"
  sleep 0.1
done
[ -n "$wid" ] || fail "no form appeared"
sleep 0.3

info=$(xwininfo -id "$wid")
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
size="$(field Width) $(field Height)"
[ "$size" = "400 319" ] || fail "outer size is $size"
at="$(field "Absolute upper-left X") $(field "Absolute upper-left Y")"
[ "$at" = "312 224" ] || fail "position is $at"
xprop -id "$wid" _NET_WM_ICON | grep -q "=" || fail "no window icon"
# no 1x1 (or empty) window is ever mapped: the application window stays unmapped
for w in $(xdotool search --onlyvisible --name "" 2>/dev/null); do
  winfo=$(xwininfo -id "$w")
  ww=$(sed -n 's/^ *Width: *//p' <<<"$winfo") wh=$(sed -n 's/^ *Height: *//p' <<<"$winfo")
  [ "$ww" -gt 1 ] && [ "$wh" -gt 1 ] || fail "a ${ww}x${wh} window is visible"
done
before=$(xdotool search --onlyvisible --name "" 2>/dev/null | sort)

xdotool mousemove 330 233 click 1
popup=
for _ in $(seq 50); do
  popup=$(comm -13 <(echo "$before") <(xdotool search --onlyvisible --name "" 2>/dev/null | sort) | head -n 1)
  [ -n "$popup" ] && break
  sleep 0.1
done
[ -n "$popup" ] || fail "a click on Archivo mapped no popup"
xdotool key Escape
gone=
for _ in $(seq 50); do
  xdotool search --onlyvisible --name "" 2>/dev/null | grep -qx "$popup" || { gone=1; break; }
  sleep 0.1
done
[ -n "$gone" ] || fail "Escape left the popup mapped"

kill "$pid" 2>/dev/null
wait "$pid" 2>/dev/null
echo "forms under X: ok"
