#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor under its own X server and window manager, at a size
# that shows the whole layout. Each --click X,Y clicks there first (in pixels from the top-left
# corner of the window frame, as in the picture), for example on a map in the tree. Arguments
# after "--" go to the editor (for example a project file).
# Usage: tools/take_screenshot.sh [--click X,Y]... [OUTPUT.png] [-- EDITOR ARGUMENTS...]
set -eu
cd "$(dirname "$0")/.."
clicks=""
out=docs/screenshot.png
while [ $# -gt 0 ]; do
  case $1 in
    --click) clicks="$clicks $2"; shift 2 ;;
    --) shift; break ;;
    *) out=$1; shift ;;
  esac
done
out=$(realpath -m "$out")
binary=${ORV_BINARY:-build/src/orvendel-editor}
for tool in openbox xdotool import convert xvfb-run; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$(dirname "$out")"
export ORV_SHOT_BINARY=$binary ORV_SHOT_OUT=$out ORV_SHOT_CLICKS=$clicks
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
  for click in $ORV_SHOT_CLICKS; do
    xdotool mousemove $((20 + ${click%,*})) $((20 + ${click#*,})) click 1
    sleep 1
  done
  xdotool mousemove 1023 719
  sleep 0.5
  # The root window is black outside the frame; trim it away.
  import -window root png:- | convert - -trim +repage "$ORV_SHOT_OUT"
' bash "$@"
