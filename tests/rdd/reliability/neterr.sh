#!/bin/bash
# NETERR against a second process: a shared USE of a table it holds exclusive, and an
# APPEND BLANK under its file lock (which adds nothing).  Usage: neterr.sh TARN WORKDIR
set -e
TARN=$1; WORK=$2
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$WORK"; mkdir -p "$WORK"; cd "$WORK"
"$TARN" run "$HERE/neterr_probe.prg" -- setup
for how in exclusive flock; do
  rm -f held release
  "$TARN" run "$HERE/neterr_holder.prg" -- "$how" & holder=$!
  for _ in $(seq 300); do [ -f held ] && break; sleep 0.1; done
  [ -f held ] || { echo "$how: the holder never held the table"; kill "$holder"; exit 1; }
  out=$("$TARN" run "$HERE/neterr_probe.prg" -- "$how")
  touch release
  wait "$holder"
  case $how in
    exclusive) want=$(printf '\nuse .T. .F.') ;;
    flock) want=$(printf '\nappend .T.          5') ;;
  esac
  [ "$out" == "$want" ] || { echo "$how: $out"; exit 1; }
done
echo "neterr against another process: ok"
