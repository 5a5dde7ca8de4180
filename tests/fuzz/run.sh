#!/usr/bin/env bash
# Builds every libFuzzer target named *_fuzz with clang in build-fuzz/ and runs
# them, and every other subsystem's tests/*/fuzz/run.sh (given its seconds), for
# TARN_FUZZ_SECONDS (default 60) in total.  Seeds of <name>_fuzz: tests/fuzz/corpus/<name>/.
# Exits non-zero when a target finds a crash, a timeout or a sanitizer report.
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
# A run's whole output stays in build-fuzz/artifacts/<name>.log; a failure shows its end.
report() { # name, status, log
  if [ "$2" -ne 0 ]; then
    tail -n 80 "$3"
    echo "fuzz: $1 failed (exit $2); log and inputs in build-fuzz/artifacts/" >&2
    exit "$2"
  fi
  tail -n 12 "$3"
}
# Absolute paths: a target may change its working directory when it starts.
root=$PWD
for t in $targets; do
  corpus=$root/build-fuzz/corpus/$t
  seeds=$root/tests/fuzz/corpus/${t%_fuzz}
  mkdir -p "$corpus"
  dirs=("$corpus")
  [ -d "$seeds" ] && dirs+=("$seeds")
  echo "fuzz: $t for ${seconds}s"
  set +e
  "build-fuzz/bin/$t" -max_total_time="$seconds" -max_len=300 -timeout=10 -rss_limit_mb=4096 \
    -artifact_prefix="$root/build-fuzz/artifacts/$t-" -print_final_stats=1 "${dirs[@]}" \
    >"build-fuzz/artifacts/$t.log" 2>&1
  status=$?
  set -e
  report "$t" "$status" "build-fuzz/artifacts/$t.log"
done
for script in "${others[@]}"; do
  name=$(basename "$(dirname "$(dirname "$script")")")_fuzz_script
  echo "fuzz: $script for ${seconds}s"
  set +e
  "$script" "$seconds" >"build-fuzz/artifacts/$name.log" 2>&1
  status=$?
  set -e
  report "$script" "$status" "build-fuzz/artifacts/$name.log"
done
