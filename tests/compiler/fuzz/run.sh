#!/usr/bin/env bash
# Builds the compiler's fuzz target with clang and runs it for a while.
#   tests/compiler/fuzz/run.sh [seconds]   (default 60)
# The seed corpus is every .prg in the tree; findings land in build-fuzz/fuzz/findings/.
set -euo pipefail
cd "$(dirname "$0")/../../.."
SECONDS_TO_RUN=${1:-60}
BUILD=build-fuzz
cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DTARN_FUZZ=ON -DTARN_SANITIZE=ON \
  -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ >/dev/null
cmake --build "$BUILD" --target fuzz_compiler
CORPUS="$BUILD/fuzz/corpus"
FINDINGS="$BUILD/fuzz/findings"
mkdir -p "$CORPUS" "$FINDINGS"
find . -name '*.prg' -not -path './build*' -exec cp {} "$CORPUS"/ \; 2>/dev/null || true
"$BUILD/fuzz/fuzz_compiler" "$CORPUS" -max_total_time="$SECONDS_TO_RUN" -max_len=4096 \
  -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$FINDINGS/" -print_final_stats=1
