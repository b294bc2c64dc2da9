#!/usr/bin/env bash
# Installs the build into a scratch prefix, builds examples/hello against it with
# find_package(Zenthrak), and runs the application on a two-line script.
set -euo pipefail
build=$1 work=$2
src=$(cd "$(dirname "$0")/../../examples/hello" && pwd)
rm -rf "$work" && mkdir -p "$work"
cmake --install "$build" --prefix "$work/prefix" >/dev/null
cmake -S "$src" -B "$work/app" -G Ninja -DCMAKE_PREFIX_PATH="$work/prefix" >/dev/null
cmake --build "$work/app" >/dev/null
printf 'move 1 1\nexec 5 5\n' > "$work/run.script"
status=0
"$work/app/hello" --script "$work/run.script" --trace "$work/trace.jsonl" || status=$?
[ "$status" -eq 7 ] || { echo "hello ended with $status, not 7"; exit 1; }
grep -q '"name":"DLL_FinishSystem","args":\[7\]' "$work/trace.jsonl"
grep -q 'hello from an application of its own' "$work/trace.jsonl"
echo "examples/hello built against the installed package and run"
