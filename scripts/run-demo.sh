#!/usr/bin/env bash
# make run: the window when there is a display and the build has one, else the demo script
# played headless, its screenshots written to the output folder.
set -uo pipefail
zenthrak=$(realpath "$1") demo=$(realpath demo/demo.script) out=$(realpath -m "$2")
mkdir -p "$out"
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && "$zenthrak" --help | grep -q "has the window" && \
   [ "${ZENTHRAK_HEADLESS:-0}" != 1 ]; then
  echo "zenthrak: the window opens; what you do is recorded in $out/last.script"
  exec "$zenthrak" --window --screenshot "$out/last.png" --record "$out/last.script"
fi
cd "$out" || exit 1
"$zenthrak" --script "$demo" --screenshot final.png --dump final.pgm \
  --trace trace.jsonl
status=$?
echo "zenthrak: the demo ended with exit status $status; screenshots in $out/:"
ls -1 "$out"/*.png 2>/dev/null | sed 's/^/  /'
exit $status
