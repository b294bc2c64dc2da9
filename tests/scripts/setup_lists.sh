#!/usr/bin/env bash
# The setup script's two lists stay apart: what make run installs (building the default preset
# and playing the demo) holds no browser, no emscripten, no Node or npm, and make run never runs
# npm; make test installs both lists and the browser tests' npm packages. Run against stand-ins
# for dpkg-query, apt-get, sudo and npm that only log what they were asked.
#   setup_lists.sh SOURCE_DIR WORK
set -uo pipefail
source_dir=$1 work=$2
rm -rf "$work" && mkdir -p "$work/bin" "$work/scripts" "$work/tests/web"
cp "$source_dir/scripts/setup.sh" "$work/scripts/"
touch "$work/tests/web/package-lock.json"
log=$work/log
for tool in apt-get npm; do
  printf '#!/bin/sh\necho "%s $*" >> "%s"\n' "$tool" "$log" > "$work/bin/$tool"
done
printf '#!/bin/sh\nexec "$@"\n' > "$work/bin/sudo"
printf '#!/bin/sh\nexit 1\n' > "$work/bin/dpkg-query" # nothing is installed
chmod +x "$work/bin/"*

failures=0
fail() { echo "FAILED: $*"; failures=$((failures + 1)); }

web_only='^(chromium|emscripten|nodejs|npm|node-.*)$'
run_list=$("$work/scripts/setup.sh" --list run)
test_list=$("$work/scripts/setup.sh" --list test)
if grep -Eq "$web_only" <<<"$run_list"; then
  fail "the run list holds the page's toolchain: $(grep -E "$web_only" <<<"$run_list" | xargs)"
fi
# What configuring the default preset finds or requires.
for needed in cmake ninja-build g++ libgtest-dev libstb-dev unifont; do
  grep -qx "$needed" <<<"$run_list" || fail "the run list lacks $needed"
done
while read -r p; do
  grep -qx "$p" <<<"$test_list" || fail "the test list lacks the run list's $p"
done <<<"$run_list"
for needed in chromium emscripten nodejs g++-multilib clang xvfb xdotool; do
  grep -qx "$needed" <<<"$test_list" || fail "the test list lacks $needed"
done

# setup.sh run: installs the run list and nothing else, and runs no npm.
PATH="$work/bin:$PATH" "$work/scripts/setup.sh" run >/dev/null || fail "setup.sh run failed"
installed=$(grep '^apt-get install' "$log" | tr ' ' '\n' | grep -v '^-' | tail -n +3 | sort)
[ "$installed" = "$(sort <<<"$run_list")" ] ||
  fail "setup.sh run installed: $(xargs <<<"$installed")"
grep -q '^npm' "$log" && fail "setup.sh run ran npm"

# setup.sh test: both lists, and npm ci for the browser tests.
: > "$log"
PATH="$work/bin:$PATH" "$work/scripts/setup.sh" test >/dev/null || fail "setup.sh test failed"
for p in chromium emscripten $(head -n 1 <<<"$run_list"); do
  grep -q "^apt-get install.* $p\( \|$\)" "$log" || fail "setup.sh test did not install $p"
done
grep -q '^npm ci' "$log" || fail "setup.sh test did not run npm ci"

# make run asks only for the run list.
make_run=$(make -n -C "$source_dir" run 2>&1)
grep -q 'scripts/setup.sh run' <<<"$make_run" || fail "make run does not run setup.sh run"
grep -Eq 'scripts/setup.sh( test)?$' <<<"$make_run" && fail "make run installs the test list"

[ $failures -eq 0 ] && echo "the setup script's lists are apart"
exit $((failures > 0))
