#!/usr/bin/env bash
# make test: every preset CI runs, one after another, and one summary line at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
results=()
failed=0

step() { # name, command...
  local name=$1; shift
  echo "==== $name"
  if "$@"; then results+=("$name: ok"); else results+=("$name: FAILED"); failed=1; fi
}

preset() { # preset name: configure, build, test
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs" && \
    ctest --preset "$1" --no-tests=error
}

step "default (unit, e2e, window)" preset default
step "asan (unit)" preset asan
step "m32 (unit)" preset m32
if [ -x scripts/fuzz.sh ]; then step "fuzz" scripts/fuzz.sh; fi

echo "==== summary: ${results[*]}"
exit $failed
