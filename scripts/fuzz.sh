#!/usr/bin/env bash
# The fuzz targets (preset fuzz: clang, libFuzzer, AddressSanitizer and UBSan, every finding
# fatal), each for a bounded time from its seed corpus in fuzz/corpus/<target>/; what a run
# finds is kept in build/fuzz/corpus/<target>/. FUZZ_SECONDS sets the time per target (34 by
# default: five targets at most, so that they stay under three minutes together).
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${FUZZ_SECONDS:-34}
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
targets=(printbuf:512 script:4096 picture:2048 outputs:1024) # name:longest input
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "$jobs" --target "${targets[@]/%:*/_fuzz}"
for entry in "${targets[@]}"; do
  name=${entry%%:*} max_len=${entry##*:}
  corpus=build/fuzz/corpus/$name
  mkdir -p "$corpus"
  echo "---- ${name}_fuzz, ${seconds} s"
  "build/fuzz/${name}_fuzz" -seed=1 -max_total_time="$seconds" -max_len="$max_len" \
    -print_final_stats=1 -artifact_prefix="build/fuzz/${name}-" \
    "$corpus" "fuzz/corpus/$name" 2>&1 | tail -n 12
done
