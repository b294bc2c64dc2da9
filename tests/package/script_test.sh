#!/usr/bin/env bash
# What the runner of zenthrak_add_script_test reports, case by case, against a stand-in
# application that writes the frame and the trace each case gives it: small enough that the
# first difference of every case is known exactly.
#   script_test.sh RUNNER.cmake WORK
set -uo pipefail
runner=$1 work=$2
rm -rf "$work" && mkdir -p "$work/expected"

# The stand-in: --dump gets printf "$FRAME", --trace gets printf "$TRACE" (or, with
# ECHO_ARGS, the arguments it did not know, one a line), --inspect a line of HTML, and the
# inspector's expected files are noted in "inspected"; it ends with status $EXIT.
cat > "$work/app" <<'EOF'
#!/usr/bin/env bash
dump= trace= inspect= rest=()
while [ $# -gt 0 ]; do
  case $1 in
    --script) shift ;;
    --dump) dump=$2; shift ;;
    --trace) trace=$2; shift ;;
    --inspect) inspect=$2; shift ;;
    --inspect-expected-dump | --inspect-expected-trace)
      [ -z "${REFUSE_EXPECTED-}" ] || exit 65
      printf '%s\n' "$1 $2" >> inspected; shift ;;
    *) rest+=("$1") ;;
  esac
  shift
done
[ -z "${FRAME-}" ] || printf "$FRAME" > "$dump"
[ -z "$inspect" ] || printf '<!doctype html>\n' > "$inspect"
if [ -n "${ECHO_ARGS-}" ]; then printf '%s\n' "${rest[@]}" > "$trace"
elif [ -n "${TRACE-}" ]; then printf "$TRACE" > "$trace"; fi
exit "${EXIT:-0}"
EOF
chmod +x "$work/app"
touch "$work/run.script"

failures=0
# expect NAME pass|fail REGEX [cmake -D definitions...]: one run of the runner.
expect() {
  local name=$1 want=$2 regex=$3; shift 3
  local output status=0
  output=$(cmake -DAPP="$work/app" -DSCRIPT="$work/run.script" -DOUT="$work/out" \
    -DDUMP="$work/expected/frame.pgm" -DTRACE="$work/expected/trace.jsonl" \
    -DARG_COUNT=0 "$@" -P "$runner" 2>&1) || status=$?
  local ok=1
  if [ "$want" = pass ] && [ $status -ne 0 ]; then ok=0; fi
  if [ "$want" = fail ] && [ $status -eq 0 ]; then ok=0; fi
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

expect "first run without expected files" fail \
  'does not exist yet: write it from this run with'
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
  "to open in a browser: $work/out/run.inspect.html"
[ -f "$work/out/run.inspect.html" ] && [ "$(cat "$work/out/inspected")" = "\
--inspect-expected-dump $work/expected/frame.pgm
--inspect-expected-trace $work/expected/trace.jsonl" ] ||
  { echo "the failing run left no page of a run with the expected files"; failures=$((failures + 1)); }
TRACE='{"seq":0,"a":1}\n' REFUSE_EXPECTED=1 expect "a page without the expected files" fail \
  "to open in a browser: $work/out/run.inspect.html"
expect "a passing run leaves no page" pass ''
[ ! -e "$work/out/run.inspect.html" ] ||
  { echo "a passing run left a page"; failures=$((failures + 1)); }

EXIT=3 expect "an exit status checked" fail 'ended with status 3, not 0' -DSTATUS=0
EXIT=3 expect "an exit status met" pass '' -DSTATUS=3
EXIT=3 expect "an exit status not asked about" pass ''

ECHO_ARGS=1 ZENTHRAK_WRITE_EXPECTED=1 expect "options after the outputs" pass '' \
  -DARG_COUNT=3 -DARG_0=--lang -DARG_1=ja "-DARG_2=two words"
printf -- '--lang\nja\ntwo words\n' | cmp -s - "$work/expected/trace.jsonl" ||
  { echo "the options did not reach the application as given"; failures=$((failures + 1)); }

[ $failures -eq 0 ] && echo "every report of the script-test runner as expected"
[ $failures -eq 0 ]
