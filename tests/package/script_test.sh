#!/usr/bin/env bash
# What the runner of zenthrak_add_script_test reports, case by case, against a stand-in
# application that writes the frame and the trace each case gives it: small enough that the
# first difference of every case is known exactly.
#   script_test.sh RUNNER.cmake WORK
set -uo pipefail
runner=$1 work=$2
rm -rf "$work" && mkdir -p "$work/expected"

# The stand-in: --dump gets printf "$FRAME", --trace gets printf "$TRACE" (or, with
# ECHO_ARGS, the arguments it did not know, one a line), --save-gray N:FILE gets printf
# "$SAVED", --inspect a line of HTML, and the inspector's expected files are noted in
# "inspected"; it prints $SAY on standard error and ends with status $EXIT.
cat > "$work/app" <<'EOF'
#!/usr/bin/env bash
dump= trace= saved= inspect= rest=()
while [ $# -gt 0 ]; do
  case $1 in
    --script) shift ;;
    --dump) dump=$2; shift ;;
    --trace) trace=$2; shift ;;
    --save-gray) saved=${2#*:}; shift ;;
    --inspect) inspect=$2; shift ;;
    --inspect-expected-dump | --inspect-expected-trace)
      [ -z "${REFUSE_EXPECTED-}" ] || exit 65
      printf '%s\n' "$1 $2" >> inspected; shift ;;
    *) rest+=("$1") ;;
  esac
  shift
done
[ -z "${FRAME-}" ] || printf "$FRAME" > "$dump"
[ -z "${SAVED-}" ] || [ -z "$saved" ] || printf "$SAVED" > "$saved"
[ -z "$inspect" ] || printf '<!doctype html>\n' > "$inspect"
if [ -n "${ECHO_ARGS-}" ]; then printf '%s\n' "${rest[@]}" > "$trace"
elif [ -n "${TRACE-}" ]; then printf "$TRACE" > "$trace"; fi
[ -z "${SAY-}" ] || printf '%s\n' "$SAY" >&2
exit "${EXIT:-0}"
EOF
chmod +x "$work/app"
touch "$work/run.script"

failures=0
# expect NAME pass|fail REGEX [cmake -D definitions...]: one run of the runner. A run fails as
# CTest sees it: its output starts with "FAILED <test>" (the test's FAIL_REGULAR_EXPRESSION),
# or the runner itself ended with an error.
expect() {
  local name=$1 want=$2 regex=$3; shift 3
  local output status=0 failed=0
  output=$(cmake -DNAME=case.one -DAPP="$work/app" -DSCRIPT="$work/run.script" \
    -DOUT="$work/out" -DDUMP="$work/expected/frame.pgm" -DTRACE="$work/expected/trace.jsonl" \
    -DARG_COUNT=0 "$@" -P "$runner" 2>&1) || status=$?
  if [ $status -ne 0 ] || [[ $output == "FAILED case.one: run.script played by app"* ]]; then
    failed=1
  fi
  local ok=1
  if [ "$want" = pass ] && [ $failed -ne 0 ]; then ok=0; fi
  if [ "$want" = fail ] && [ $failed -eq 0 ]; then ok=0; fi
  # A failure is the report alone, without CMake's error preamble.
  if [ $status -eq 0 ] && grep -q 'CMake Error' <<<"$output"; then ok=0; fi
  if [ -n "$regex" ] && ! grep -Eq -- "$regex" <<<"$output"; then ok=0; fi
  if [ $ok -eq 0 ]; then
    failures=$((failures + 1))
    echo "---- $name: expected to $want${regex:+ with /$regex/}, got status $status:"
    echo "$output"
  fi
}

frame='P5\n4 3\n255\n\0\1\2\3\4\5\6\7\10\11\12\13'
trace='{"seq":0,"a":1}\n{"seq":1,"b":2}\n'
export FRAME=$frame TRACE=$trace EXIT=0

expect "first run without expected files" fail 'frame.pgm does not exist yet'
expect "the hint names this test alone" fail \
  "ZENTHRAK_WRITE_EXPECTED=1 ctest -R '\\^case\\\\\\.one\\\$' -V"
ZENTHRAK_WRITE_EXPECTED=1 expect "writing the expected files" pass 'wrote .*frame.pgm'
cmp -s "$work/out/frame.pgm" "$work/expected/frame.pgm" ||
  { echo "the frame was not written"; failures=$((failures + 1)); }
expect "the same run again" pass ''

FRAME='P5\n4 3\n255\n\0\1\2\3\4\5\310\7\10\11\12\13' \
  expect "one pixel differs" fail 'first at pixel x 2, y 1: expected 6, got 200'
FRAME='P5\n4 3\n255\n\1\1\2\3\4\5\6\7\10\11\12\14' \
  expect "the first of two differing pixels" fail 'pixel x 0, y 0: expected 0, got 1'
FRAME='P5\n3 4\n255\n\0\1\2\3\4\5\6\7\10\11\12\13' \
  expect "another size" fail 'the frame is 3 x 4, .* is 4 x 3'
FRAME='P6\n4 3\n255\n\0\1\2\3\4\5\6\7\10\11\12\13' expect "no PGM" fail 'is no binary PGM'

TRACE='{"seq":0,"a":1}\n{"seq":1,"b":3}\n' \
  expect "a trace line differs" fail 'trace differs first at line 2'
TRACE='{"seq":0,"a":1}\n{"seq":1,"b":3}\n' \
  expect "both lines are shown" fail 'got: +\{"seq":1,"b":3\}'
TRACE='{"seq":0,"a":1}\n' expect "the trace stops early" fail 'got: +\(end of the trace\)'
TRACE='{"seq":0,"a":1}\n{"seq":1,"b":2}\n{"seq":2}\n' \
  expect "the trace goes on" fail 'expected: +\(end of the trace\)'
TRACE= expect "no trace written" fail 'the run wrote no trace.jsonl'

# A failing run leaves the inspector's page of a second run, with the expected files, and
# names it; a passing one leaves none.
TRACE='{"seq":0,"a":1}\n' expect "a failing run names its page" fail \
  "to open in a browser: $work/out/case.one.inspect.html"
[ -f "$work/out/case.one.inspect.html" ] && [ "$(cat "$work/out/inspected")" = "\
--inspect-expected-dump $work/expected/frame.pgm
--inspect-expected-trace $work/expected/trace.jsonl" ] ||
  { echo "the failing run left no page of a run with the expected files"; failures=$((failures + 1)); }
TRACE='{"seq":0,"a":1}\n' REFUSE_EXPECTED=1 expect "a page without the expected files" fail \
  "to open in a browser: $work/out/case.one.inspect.html"
expect "a passing run leaves no page" pass ''
[ ! -e "$work/out/case.one.inspect.html" ] ||
  { echo "a passing run left a page"; failures=$((failures + 1)); }

EXIT=3 expect "an exit status checked" fail 'ended with status 3, not 0' -DSTATUS=0
EXIT=3 expect "an exit status met" pass '' -DSTATUS=3
# Without STATUS the application must end by itself with 0.
EXIT=3 expect "an exit status not asked about" fail 'ended with status 3, not 0
  \(a test without STATUS'
EXIT=80 TRACE='{"seq":0,"name":"Lib_puttext","args":[1,2,"a"]}\n{"seq":1,"name":"Lib_msgbox","args":[10,20,"T","M"],"result":null}\n' \
  expect "the script ran out" fail 'status 80, not 0: the script ran out while the application waited for the operator
  the last call that returned before it: Lib_msgbox \[10,20,"T","M"\]'
EXIT=80 SAY='app: the script ran out after 3 pointer reports while the module waits for the pointer in Lib_msgbox [10,20,"T","M"]' \
  expect "the call it waited in, as the host names it" fail 'the script ran out while the application waited for the operator
  the call it waited in: Lib_msgbox \[10,20,"T","M"\]'
EXIT=81 expect "the watchdog" fail 'status 81, not 0: the watchdog'
EXIT=81 expect "the watchdog asked for" pass '' -DSTATUS=81
EXIT=70 expect "any host status" fail 'status 70, not 0: an internal error of the host'
EXIT=99 expect "a host status without a name" fail "status 99, not 0: a status of the host's"
leak='tolvan: 1 host memory block still held at finish: block 4 (pool 1, 965 bytes)'
SAY=$leak expect "a leak" fail 'ended with 1 host memory block still held at finish \(give ALLOW_LEAKS'
SAY=$leak expect "what the run printed" fail '  \| tolvan: 1 host memory block still held'
SAY=$leak expect "a leak allowed" pass '' -DALLOW_LEAKS=1
expect "nothing printed" pass ''
EXIT=3 expect "an empty output said so" fail 'the run printed nothing'

# A run that did not end as expected writes no expected file.
fresh=("-DDUMP=$work/fresh/frame.pgm" "-DTRACE=$work/fresh/trace.jsonl")
refused='wrote no expected file: the run did not end as expected'
EXIT=3 ZENTHRAK_WRITE_EXPECTED=1 expect "writing from a wrong status" fail "$refused" "${fresh[@]}"
EXIT=80 ZENTHRAK_WRITE_EXPECTED=1 expect "writing from a stall" fail "$refused" "${fresh[@]}"
SAY=$leak ZENTHRAK_WRITE_EXPECTED=1 expect "writing from a leak" fail "$refused" "${fresh[@]}"
[ ! -e "$work/fresh" ] || { echo "a failed run wrote $work/fresh"; failures=$((failures + 1)); }

# A saved gray memory compared with its expected picture like a frame.
printf 'P5\n4 3\n255\n\0\1\2\3\4\5\6\7\10\11\12\13' > "$work/expected/memory.pgm"
saved=(-DSAVED_COUNT=1 -DSAVED_MEMORY_0=2 "-DSAVED_0=$work/expected/memory.pgm")
SAVED=$frame expect "a saved memory as expected" pass '' "${saved[@]}"
SAVED='P5\n4 3\n255\n\0\1\2\3\4\5\6\7\10\11\12\377' expect "a saved memory differs" fail \
  'the saved gray memory 2 differs first at pixel x 3, y 2: expected 11, got 255' "${saved[@]}"
SAVED= expect "no memory saved" fail 'the run wrote no saved-gray-2.pgm' "${saved[@]}"

ECHO_ARGS=1 ZENTHRAK_WRITE_EXPECTED=1 expect "options after the outputs" pass '' \
  -DARG_COUNT=3 -DARG_0=--lang -DARG_1=ja "-DARG_2=two words"
printf -- '--lang\nja\ntwo words\n' | cmp -s - "$work/expected/trace.jsonl" ||
  { echo "the options did not reach the application as given"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "every report of the script-test runner as expected"
[ $failures -eq 0 ]
