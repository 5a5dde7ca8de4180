#!/usr/bin/env bash
# Builds every libFuzzer target named *_fuzz with clang in build-fuzz/ and runs
# them, and every other subsystem's tests/*/fuzz/run.sh (given its seconds), for
# TARN_FUZZ_SECONDS (default 60) in total.  Exits non-zero when a target finds a
# crash, a timeout or a sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/../.."

TOTAL_SECONDS=${TARN_FUZZ_SECONDS:-60}
JOBS=$(nproc 2>/dev/null || echo 2)
if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ is not installed" >&2
  exit 1
fi

cmake -S . -B build-fuzz -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_SANITIZE=ON -DTARN_FUZZ=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
targets=$(ninja -C build-fuzz -t targets all | sed -n 's/^\([A-Za-z0-9_]*_fuzz\): .*/\1/p' |
  grep -v '^cmake_' | sort -u || true)
if [ -z "$targets" ]; then
  echo "fuzz: no fuzz targets" >&2
  exit 1
fi
# shellcheck disable=SC2086
cmake --build build-fuzz --target $targets -j "$JOBS"

others=()
for script in tests/*/fuzz/run.sh; do
  [ -x "$script" ] && others+=("$script")
done
count=$(( $(echo "$targets" | wc -w) + ${#others[@]} ))
seconds=$(( TOTAL_SECONDS / count > 5 ? TOTAL_SECONDS / count : 5 ))
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
mkdir -p build-fuzz/artifacts
for t in $targets; do
  corpus=build-fuzz/corpus/$t
  seeds=tests/fuzz/corpus/${t%_fuzz}
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "fuzz: $t for ${seconds}s"
  set +e
  "build-fuzz/bin/$t" -max_total_time="$seconds" -max_len=300 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="build-fuzz/artifacts/$t-" -print_final_stats=1 "${dirs[@]}" 2>&1 | tail -n 25
  status=${PIPESTATUS[0]}
  set -e
  if [ "$status" -ne 0 ]; then
    echo "fuzz: $t failed (exit $status); inputs in build-fuzz/artifacts/" >&2
    exit "$status"
  fi
done
for script in "${others[@]}"; do
  echo "fuzz: $script for ${seconds}s"
  "$script" "$seconds" 2>&1 | tail -n 25
done
