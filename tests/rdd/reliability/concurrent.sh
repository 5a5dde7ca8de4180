#!/bin/bash
# Processes sharing one table: concurrent appends with three orders, and increments
# of one counter under record locks.  Usage: concurrent.sh TARN WORKDIR [workers] [count]
set -e
TARN=$1; WORK=$2; WORKERS=${3:-8}; COUNT=${4:-2000}; INCR=${5:-300}
HERE=$(cd "$(dirname "$0")" && pwd)
rm -rf "$WORK"; mkdir -p "$WORK"; cd "$WORK"
"$TARN" run "$HERE/setup.prg"
pids=()
for i in $(seq 1 "$WORKERS"); do
  "$TARN" run "$HERE/append_worker.prg" -- "$i" "$COUNT" & pids+=($!)
done
for i in 1 2 3 4; do
  "$TARN" run "$HERE/counter_worker.prg" -- "$INCR" & pids+=($!)
done
for p in "${pids[@]}"; do wait "$p"; done
out=$("$TARN" run "$HERE/check.prg" -- "$WORKERS" "$COUNT")
echo "$out"
want=$(printf '\nrecords .T.\ndistinct .T. .T.\norder          1 .T. .T.\norder          2 .T. .T.\norder          3 .T. .T.\ncounter       %4d' $((4 * INCR)))
[ "$out" == "$want" ] || { echo "unexpected result"; exit 1; }
