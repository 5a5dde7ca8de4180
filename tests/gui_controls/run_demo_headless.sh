#!/bin/bash
# The demonstration on the headless display: it starts, shows the explorer-bar window as its
# first frame (known colours at known points), ends with exit code 0 and leaves no Error.txt.
# Skipped (77) while the GUI objects the demonstration's code names (the application's and
# form's Icon, a control's Font and Brush) do not exist yet.
set -u
demo=$(realpath "$1") pixels=$(realpath "$2") work=$3
rm -rf "$work" && mkdir -p "$work" || exit 1
fail() { echo "FAIL: $*" >&2; [ -s "$work/Error.txt" ] && sed 's/^/Error.txt: /' "$work/Error.txt" >&2; exit 1; }
# Error.txt is written beside the executable: run a link (or a copy) of our own
ln -f "$demo" "$work/tarn-demo" 2>/dev/null || cp "$demo" "$work/tarn-demo" || exit 1
trap 'rm -f "$work/tarn-demo"' EXIT
cd "$work" || exit 1
TARN_BACKEND=headless TARN_SNAPSHOT="$work/first.png" ./tarn-demo >"$work/out.txt" 2>"$work/err.txt"
status=$?
if [ "$status" != 0 ] && LC_ALL=C grep -aqE "No existe el m.todo: (ICON|FONT|BRUSH)" "$work/Error.txt" 2>/dev/null; then
  echo "SKIP: $(LC_ALL=C grep -aoE 'No existe el m.todo: [A-Z]+' "$work/Error.txt" | head -n 1)"
  exit 77
fi
[ "$status" = 0 ] || fail "the demonstration ended with $status"
[ -e "$work/Error.txt" ] && fail "it left an Error.txt"
[ -s "$work/first.png" ] || fail "no first frame"
size=$("$pixels" "$work/first.png" size)
[ "$size" = "523 434" ] || fail "the client area is $size, not 523 434"
# x y RRGGBB in client coordinates
points=(
  "5 300 FFFFFF"    # the bar's window colour below the sheets
  "100 15 0A246A"   # the header of Archivos in the special (active caption) colour
  "12 100 0A246A"   # the special sheet's border
  "50 100 FFFFFF"   # its body, under the tree view's empty rows
  "100 172 D4D0C8"  # the header of Otras tareas, collapsed, in button face
  "100 212 D4D0C8"  # the header of Buscar ayuda, collapsed
  "400 300 D4D0C8"  # the form beside the bar
)
for p in "${points[@]}"; do
  read -r x y want <<<"$p"
  got=$("$pixels" "$work/first.png" at "$x" "$y")
  [ "$got" = "$want" ] || fail "colour at ($x, $y) is $got, expected $want"
done
# the header captions and the tree's first item are drawn
[ "$("$pixels" "$work/first.png" ink 20 14 140 34 0A246A)" -gt 30 ] || fail "no Archivos caption"
[ "$("$pixels" "$work/first.png" ink 20 172 140 190 D4D0C8)" -gt 30 ] || fail "no Otras tareas caption"
[ "$("$pixels" "$work/first.png" ink 40 64 100 78 FFFFFF)" -gt 10 ] || fail "no Tarn item in the tree"
echo "demonstration headless: exit 0, no Error.txt, the explorer-bar window as its first frame"
