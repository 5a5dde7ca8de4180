#!/bin/bash
# Kills the crash worker right after its k-th data-file write, for several k, and
# checks what it left.  A first run counts the worker's writes; the kill points are
# spread over the appends and memo rewrites and cover each of the last writes, where
# PACK and INDEX ON write.  Usage: crash.sh TARN SHIM WORKDIR
set -e
TARN=$1; SHIM=$2; WORK=$3
HERE=$(cd "$(dirname "$0")" && pwd)
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}verify_asan_link_order=0:detect_leaks=0"
rm -rf "$WORK/count"; mkdir -p "$WORK/count"; cd "$WORK/count"
TARN_COUNT_WRITES="$WORK/count/writes" LD_PRELOAD="$SHIM" "$TARN" run "$HERE/crash_worker.prg" > /dev/null
writes=$(cat writes)
[ "$writes" -gt 100 ] || { echo "the worker wrote only $writes times"; exit 1; }
points="3 17 60 150 333 420 555 700 811 $((writes * 3 / 4)) $((writes * 7 / 8))"
for back in $(seq 30 -2 1); do points="$points $((writes - back))"; done
total=0
for k in $points; do
  [ "$k" -ge 1 ] && [ "$k" -lt "$writes" ] || continue
  rm -rf "$WORK/$k"; mkdir -p "$WORK/$k"; cd "$WORK/$k"
  set +e
  TARN_DIE_AFTER_WRITES=$k LD_PRELOAD="$SHIM" "$TARN" run "$HERE/crash_worker.prg" > /dev/null 2>&1
  rc=$?
  set -e
  [ $rc -eq 9 ] || { echo "k=$k: the worker was not ended (exit $rc)"; exit 1; }
  [ -f datos.dbf ] || continue   # died before the table existed
  out=$("$TARN" run "$HERE/crash_check.prg" 2>&1) || { echo "k=$k: check failed: $out"; exit 1; }
  want=$(printf '\nrecords .T.\nreindexed .T.')
  [ "$out" == "$want" ] || { echo "k=$k (exit $rc): $out"; exit 1; }
  total=$((total + 1))
done
echo "crashes checked: $total of $writes writes"
