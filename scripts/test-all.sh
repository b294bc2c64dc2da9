#!/usr/bin/env bash
# make test: every preset CI runs, one after another, and one summary line at the end. The
# counts come from the JUnit files the steps write (ctest's test presets, node's junit
# reporter); a step that fails before writing one counts as one failure.
set -uo pipefail
cd "$(dirname "$0")/.."
export CMAKE_BUILD_PARALLEL_LEVEL=${JOBS:-$(nproc 2>/dev/null || echo 2)}
steps=()
passed=0 failed=0

# junit_counts FILE: "PASSED FAILED", from the file's test cases (a case with a <failure> or
# an <error> failed; a skipped one counts as neither).
junit_counts() {
  awk '{ n["case"] += gsub(/<testcase[ >]/, "&"); n["fail"] += gsub(/<(failure|error)[ >\/]/, "&")
         n["skip"] += gsub(/<skipped[ >\/]/, "&") }
       END { printf "%d %d\n", n["case"] - n["fail"] - n["skip"], n["fail"] }' "$1"
}

# name, junit file (or -), command...: runs a step, its output shown, and counts its results.
step() {
  local name=$1 junit=$2; shift 2
  echo "==== $name"
  [ "$junit" = - ] || rm -f "$junit"
  local ok=1
  "$@" || ok=0
  if [ $ok -eq 1 ]; then steps+=("$name ok"); else steps+=("$name FAILED"); fi
  if [ "$junit" != - ] && [ -s "$junit" ]; then
    local tests_passed failures
    read -r tests_passed failures < <(junit_counts "$junit")
    passed=$((passed + tests_passed))
    failed=$((failed + failures))
    # A step that failed although every test passed failed elsewhere (a build, a crash).
    [ $ok -eq 1 ] || [ "$failures" -gt 0 ] || failed=$((failed + 1))
  elif [ $ok -eq 1 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

# The page in headless chromium, against the native programs the default and m32 steps built.
web() {
  cmake --workflow --preset web >/dev/null && \
    node --test --test-reporter=spec --test-reporter-destination=stdout \
      --test-reporter=junit --test-reporter-destination=build/web-cmake/node-junit.xml tests/web/
}

step "default" build/default/junit.xml cmake --workflow --preset default
step "asan" build/asan/junit.xml cmake --workflow --preset asan
step "m32" build/m32/junit.xml cmake --workflow --preset m32
step "web" build/web-cmake/node-junit.xml web
if [ -x scripts/fuzz.sh ]; then step "fuzz" - scripts/fuzz.sh; fi

echo "==== ${steps[*]}"
echo "make test: $passed passed, $failed failed"
[ "$failed" -eq 0 ]
