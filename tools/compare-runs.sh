#!/usr/bin/env bash
# Compares two zenthrak programs run by run: the demo and every e2e script under the option
# sets below, and the command line's own answers (--help, --version, a bad option, no script).
# For each run the status, standard output, standard error, trace, dump and screenshot must be
# byte for byte the same; the first difference is named.
#   tools/compare-runs.sh REFERENCE CANDIDATE [WORK]
set -uo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
reference=$(realpath "$1") candidate=$(realpath "$2")
work=${3:-$(mktemp -d)}
mkdir -p "$work"
unset DISPLAY WAYLAND_DISPLAY

# Two gray images for the run with two gray memories: a ramp and its reverse, both 512 x 480.
make_pgm() { # FILE, python-free: a row of 512 levels, repeated
  { printf 'P5\n512 480\n255\n'
    for ((y = 0; y < 480; ++y)); do cat "$work/row.$2"; done; } > "$1"
}
if [ ! -f "$work/ramp.pgm" ]; then
  : > "$work/row.up"; : > "$work/row.down"
  for ((x = 0; x < 512; ++x)); do
    printf "\\$(printf %03o $((x / 2)))" >> "$work/row.up"
    printf "\\$(printf %03o $((255 - x / 2)))" >> "$work/row.down"
  done
  make_pgm "$work/ramp.pgm" up
  make_pgm "$work/reverse.pgm" down
fi

option_sets=(
  "plain|"
  "ja|--lang ja"
  "legacy|--legacy-host"
  "fail3|--fail-alloc 3"
  "calls300|--max-calls 300"
  "gray2|--gray-memories 0,1 --gray-image 0:$work/ramp.pgm --gray-image 1:$work/reverse.pgm"
)
scripts=("$root/demo/demo.script" "$root"/tests/e2e/*.script)

runs=0 differences=0
# name, args...: runs both programs in folders of their own and compares what they leave.
compare() {
  local name=$1; shift
  local side
  for side in reference candidate; do
    local dir="$work/$side/$name" program=${!side}
    rm -rf "$dir"; mkdir -p "$dir"
    (cd "$dir" && "$program" "$@" >stdout 2>stderr; echo $? >status)
    # The program's own path differs between the two: stand it in by one name.
    sed -i "s|$program|zenthrak|g" "$dir/stdout" "$dir/stderr"
  done
  runs=$((runs + 1))
  if ! diff -r "$work/reference/$name" "$work/candidate/$name" >"$work/$name.diff" 2>&1; then
    differences=$((differences + 1))
    echo "DIFFERENT: $name ($*)"
    head -n 5 "$work/$name.diff"
  else
    rm -f "$work/$name.diff"
  fi
}

for script in "${scripts[@]}"; do
  base=$(basename "$script" .script)
  for entry in "${option_sets[@]}"; do
    set_name=${entry%%|*} options=${entry#*|}
    # shellcheck disable=SC2086
    compare "$base.$set_name" --script "$script" --trace trace.jsonl --dump final.pgm \
      --screenshot final.png $options
  done
done
compare help --help
compare version --version
compare bad-option --no-such-option
# Without a script and without a display: the window cannot open.
compare no-script
compare no-script-ja --lang ja

echo "compare-runs: $runs runs, $differences different"
[ "$differences" -eq 0 ]
