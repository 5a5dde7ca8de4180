# What the gallery's first frame shows at known points of its window (sourced by the tests).
GALLERY_TITLE=$'Tarn - galer\xc3\xada de la plataforma'
GALLERY_SIZE="640 420"
# x y RRGGBB, in window coordinates (the menu bar is the first 19 rows).
GALLERY_POINTS=(
  "600 400 D4D0C8"  # the form's button-face background
  "300 238 FFC800"  # inside the solid yellow rectangle
  "150 335 FFFFFF"  # the tracking child's window-colour client area
  "340 290 FFFFE1"  # the counter's info-background client area
  "330 300 000000"  # the counter's one-pixel black border
)

# check_known_points PIXELS IMAGE ORIGIN_X ORIGIN_Y
check_known_points() {
  local ok=0 p x y want got
  for p in "${GALLERY_POINTS[@]}"; do
    read -r x y want <<<"$p"
    got=$("$1" "$2" at $((x + $3)) $((y + $4)))
    if [ "$got" != "$want" ]; then
      echo "FAIL: colour at ($x, $y) is $got, expected $want" >&2
      ok=1
    fi
  done
  return $ok
}
