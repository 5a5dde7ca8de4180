#!/usr/bin/env bash
# Builds the compiler's fuzz targets with clang and runs them for a while, sharing the time.
#   tests/compiler/fuzz/run.sh [seconds]   (default 60)
# fuzz_compiler's seeds are every .prg in the tree; fuzz_chains' are in chains/ (a few
# bytes each, standing for long generated sources). Findings land in build-fuzz/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../../.."
SECONDS_TO_RUN=${1:-60}
BUILD=build-fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_FUZZ=ON -DTARN_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" --target fuzz_compiler fuzz_chains
HALF=$(( SECONDS_TO_RUN / 2 > 1 ? SECONDS_TO_RUN / 2 : 1 ))
CORPUS="$BUILD/fuzz/corpus"
FINDINGS="$BUILD/fuzz/findings"
mkdir -p "$CORPUS" "$FINDINGS"
find . -name '*.prg' -not -path './build*' -exec cp {} "$CORPUS"/ \; 2>/dev/null || true
"$BUILD/fuzz/fuzz_compiler" "$CORPUS" -max_total_time="$HALF" -max_len=4096 \
  -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$FINDINGS/" -print_final_stats=1
CHAINS="$BUILD/fuzz/chains"
mkdir -p "$CHAINS"
"$BUILD/fuzz/fuzz_chains" "$CHAINS" tests/compiler/fuzz/chains -max_total_time="$HALF" -max_len=64 \
  -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$FINDINGS/chains-" -print_final_stats=1
