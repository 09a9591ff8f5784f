#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor under its own X server and window manager, at a size
# that shows the whole layout. Extra arguments go to the editor (for example a project file).
# Usage: tools/take_screenshot.sh [OUTPUT.png] [-- EDITOR ARGUMENTS...]
set -eu
cd "$(dirname "$0")/.."
out=$(realpath -m "${1:-docs/screenshot.png}")
shift || true
[ "${1:-}" = "--" ] && shift
binary=${ORV_BINARY:-build/src/orvendel-editor}
for tool in openbox xdotool import convert xvfb-run; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$(dirname "$out")"
export ORV_SHOT_BINARY=$binary ORV_SHOT_OUT=$out
exec xvfb-run -a -s "-screen 0 1024x720x24" bash -c '
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$ORV_SHOT_BINARY" "$@" &
  editor=$!
  trap "kill $editor $wm 2>/dev/null || true" EXIT
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid $editor | head -1)
  xdotool windowsize "$window" 960 640 windowmove "$window" 20 20
  sleep 1.5
  # The root window is black outside the frame; trim it away.
  import -window root png:- | convert - -trim +repage "$ORV_SHOT_OUT"
' bash "$@"
