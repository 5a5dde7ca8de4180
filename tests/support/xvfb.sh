# shellcheck shell=bash
# The start and the helpers every test under a real X server shares (Xvfb at 1024x768x24, no
# window manager), sourced by its script with `set -u` on:
#
#   xvfb_start [-t "TOOL..."] [-w WORK] [-r ATTEMPTS] SALT "$0" ARGS...
#       outside the server: exits 77 (skipped) when xvfb-run, Xvfb, xauth, xdotool, xwininfo or
#       one of TOOL is missing; else runs the script again under a server of its own and exits
#       with its status. WORK is made empty first; ATTEMPTS > 1 gives a busy machine, which can
#       starve one run of the server, a second, fresh one to decide. SALT keeps the display
#       numbers of the tests that run at the same time apart. Inside the server it returns.
#   start_program CMD...  starts the program in the background ($pid), its standard output in
#                     $out and its errors in $err
#   wait_window NAME MESSAGE  waits for a mapped window of that name (or fails with MESSAGE);
#                     its id in $wid
#   fail MESSAGE      reports, calls the script's fail_details (if it has one), ends the
#                     program ($pid) and exits 1
#   until_true CMD... polls (at most 20 s, so a loaded machine has time) until CMD succeeds;
#                     gives up early when the program has ended
#   until_ended       waits (at most 20 s) for the program to end; its exit status in $status
#   printed LINE      the program's output ($out) has the line (a pattern matching whole lines)
#   mapped [NAME]     the mapped windows whose name matches, the root window left out
#   visible NAME      the first of them;  found NAME: there is one
#   popup CLASS       the first mapped window of the class but the program's own ($wid): its
#                     popup menu or list;  has_popup CLASS, no_popup CLASS
#   window_info ID    reads a window's geometry for field NAME ("Width", "Absolute upper-left X")
#   show_logs PREFIX FILE...  the files on standard error, each line after PREFIX
#
# The server never resets: else the pointer goes back to the centre whenever the last client,
# an xdotool call, leaves.

xvfb_start() {
  local tools="" work="" attempts=1 OPTIND=1 opt
  while getopts "t:w:r:" opt; do
    case $opt in
      t) tools=$OPTARG ;;
      w) work=$OPTARG ;;
      r) attempts=$OPTARG ;;
      *) return 2 ;;
    esac
  done
  shift $((OPTIND - 1))
  if [ "${TARN_XVFB_INSIDE:-}" = 1 ]; then
    xvfb_root=$(($(xwininfo -root | sed -n 's/.*Window id: \(0x[0-9a-f]*\).*/\1/p')))
    return 0
  fi
  local salt=$1 tool attempt rc
  shift
  for tool in xvfb-run Xvfb xauth xdotool xwininfo $tools; do
    command -v "$tool" >/dev/null || { echo "SKIP: $tool not installed"; exit 77; }
  done
  for attempt in $(seq "$attempts"); do
    if [ -n "$work" ]; then rm -rf "$work" && mkdir -p "$work" || exit 1; fi
    TARN_XVFB_INSIDE=1 xvfb-run -a -n $((100 + ($$ + salt + attempt - 1) % 5000)) \
      -s "-screen 0 1024x768x24 -nolisten tcp -noreset" bash "$@" && exit 0
    rc=$?
    [ "$attempts" -gt 1 ] || exit $rc
    echo "$(basename "$1"): attempt $attempt failed" >&2
  done
  exit 1
}

pid='' out=/dev/null err=/dev/null status=''
# The desktop libraries SDL loads keep allocations at exit that are not ours to free.
start_program() {
  LSAN_OPTIONS=detect_leaks=0 "$@" >"$out" 2>"$err" &
  pid=$!
}
fail() {
  echo "FAIL: $*" >&2
  declare -F fail_details >/dev/null && fail_details
  [ -n "$pid" ] && kill "$pid" 2>/dev/null
  exit 1
}
until_true() {
  for _ in $(seq 200); do
    "$@" && return 0
    kill -0 "$pid" 2>/dev/null || return 1
    sleep 0.1
  done
  return 1
}
until_ended() {
  for _ in $(seq 200); do
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      status=$?
      pid=
      return 0
    fi
    sleep 0.1
  done
  return 1
}
printed() { grep -qx -- "$1" "$out"; }
show_logs() {
  local prefix=$1
  shift
  sed "s/^/$prefix: /" "$@" >&2 2>/dev/null
}

xvfb_root=
mapped() {
  xdotool search --onlyvisible --name "${1:-}" 2>/dev/null | grep -vx "$xvfb_root"
}
visible() { mapped "$1" | head -n 1; }
found() { [ -n "$(visible "$1")" ]; }
popup() { xdotool search --onlyvisible --classname "$1" 2>/dev/null | grep -vx "${wid:-}" | head -n 1; }
has_popup() { [ -n "$(popup "$1")" ]; }
no_popup() { [ -z "$(popup "$1")" ]; }
info=
window_info() { info=$(xwininfo -id "$1"); }
field() { sed -n "s/^ *$1: *//p" <<<"$info"; }
wait_window() {
  until_true found "$1" || fail "$2"
  wid=$(visible "$1")
}
