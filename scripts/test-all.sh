#!/usr/bin/env bash
# make test: every preset CI runs, one after another, and one summary line at the end.
set -uo pipefail
cd "$(dirname "$0")/.."
jobs=${JOBS:-$(nproc 2>/dev/null || echo 2)}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
steps=()
passed=0 failed=0

# name, command...: runs a step, its output shown and kept to count ctest's results.
step() {
  local name=$1; shift
  echo "==== $name"
  local ok=1 line
  "$@" 2>&1 | tee "$log" || ok=0
  if [ $ok -eq 1 ]; then steps+=("$name ok"); else steps+=("$name FAILED"); fi
  # Count ctest's tests ("100% tests passed, 0 tests failed out of 84") or node's ("# pass 23"
  # and "# fail 0"), else the step itself.
  line=$(grep -E 'tests passed, [0-9]+ tests? failed out of [0-9]+' "$log" | tail -n 1)
  local node_pass node_fail
  node_pass=$(grep -E '^# pass [0-9]+$' "$log" | tail -n 1 | cut -d' ' -f3)
  node_fail=$(grep -E '^# fail [0-9]+$' "$log" | tail -n 1 | cut -d' ' -f3)
  if [[ $line =~ ([0-9]+)\ tests?\ failed\ out\ of\ ([0-9]+) ]]; then
    passed=$((passed + BASH_REMATCH[2] - BASH_REMATCH[1]))
    failed=$((failed + BASH_REMATCH[1]))
    [ $ok -eq 1 ] || [ "${BASH_REMATCH[1]}" -gt 0 ] || failed=$((failed + 1))
  elif [ -n "$node_pass" ] && [ -n "$node_fail" ]; then
    passed=$((passed + node_pass))
    failed=$((failed + node_fail))
    [ $ok -eq 1 ] || [ "$node_fail" -gt 0 ] || failed=$((failed + 1))
  elif [ $ok -eq 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

preset() { # configure, build and test one preset
  cmake --preset "$1" >/dev/null && cmake --build --preset "$1" -j "$jobs" && \
    ctest --preset "$1" --no-tests=error
}

# The page in headless chromium, against the native programs the default and m32 steps built.
web() {
  cmake --preset web >/dev/null && cmake --build --preset web -j "$jobs" && \
    node --test tests/web/
}

step "default" preset default
step "asan" preset asan
step "m32" preset m32
step "web" web
if [ -x scripts/fuzz.sh ]; then step "fuzz" scripts/fuzz.sh; fi

echo "==== ${steps[*]}"
echo "make test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
