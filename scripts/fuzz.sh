#!/usr/bin/env bash
# The fuzz targets, each for a bounded time with AddressSanitizer and UBSan (preset fuzz).
# FUZZ_SECONDS sets the time per target (60 by default).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-60}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target printbuf_fuzz
corpus=build/fuzz/corpus/printbuf
mkdir -p "$corpus"
build/fuzz/printbuf_fuzz -seed=1 -max_total_time="$seconds" -max_len=512 -print_final_stats=1 \
  -artifact_prefix=build/fuzz/ \
  "$corpus" 2>&1 | tail -n 15
