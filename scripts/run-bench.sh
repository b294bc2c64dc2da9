#!/usr/bin/env bash
# make bench: every benchmark of the release build, one after another.
set -euo pipefail
dir=$1
for b in "$dir"/bench/*_bench; do
  echo "==== $(basename "$b")"
  "$b" --benchmark_counters_tabular=true
done
