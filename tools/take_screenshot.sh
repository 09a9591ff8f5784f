#!/usr/bin/env bash
# Takes docs/screenshot.png: the editor at its default size under its own X server and window
# manager. Before the picture, each --row LABEL clicks the first map tree row (or any other
# table cell) with that label, found over the accessibility bus, and each --click X,Y clicks
# there (in pixels from the top-left corner of the window frame, as in the picture); they run
# in the order given. Arguments after "--" go to the editor (for example a project file).
# Usage: tools/take_screenshot.sh [--row LABEL | --click X,Y]... [OUTPUT.png] [-- ARGUMENTS...]
set -eu
cd "$(dirname "$0")/.."
steps=()
out=docs/screenshot.png
while [ $# -gt 0 ]; do
  case $1 in
    --click) steps+=("click" "$2"); shift 2 ;;
    --row) steps+=("row" "$2"); shift 2 ;;
    --) shift; break ;;
    *) out=$1; shift ;;
  esac
done
out=$(realpath -m "$out")
binary=${ORV_BINARY:-build/src/orvendel-editor}
for tool in openbox xdotool import convert xvfb-run dbus-run-session; do
  command -v "$tool" >/dev/null || { echo "missing $tool (bash scripts/setup.sh installs it)" >&2; exit 1; }
done
mkdir -p "$(dirname "$out")"
# The steps travel as one line per word, since labels may hold spaces.
export ORV_SHOT_BINARY=$binary ORV_SHOT_OUT=$out
ORV_SHOT_STEPS=$(printf '%s\n' ${steps[@]+"${steps[@]}"})
export ORV_SHOT_STEPS
export GTK_MODULES=gail:atk-bridge NO_AT_BRIDGE=0 PYTHONDONTWRITEBYTECODE=1
exec xvfb-run -a -s "-screen 0 1280x1024x24" dbus-run-session -- bash -c '
  /usr/libexec/at-spi-bus-launcher --launch-immediately &
  launcher=$!
  openbox >/dev/null 2>&1 &
  wm=$!
  sleep 1
  "$ORV_SHOT_BINARY" "$@" &
  editor=$!
  trap "kill $editor $wm $launcher 2>/dev/null || true" EXIT
  window=$(timeout 20 xdotool search --sync --onlyvisible --pid $editor | head -1)
  xdotool windowmove "$window" 20 20
  sleep 1.5
  while IFS= read -r kind && IFS= read -r value; do
    case $kind in
      click) xdotool mousemove $((20 + ${value%,*})) $((20 + ${value#*,})) click 1 ;;
      row) /usr/bin/python3 -c "
import sys
from dogtail import config, tree
config.searchShowingOnly = True
app = tree.root.application(\"orvendel-editor\")
app.child(sys.argv[1], roleName=\"table cell\").click()
" "$value" ;;
    esac
    sleep 1
  done <<< "$ORV_SHOT_STEPS"
  xdotool mousemove 1279 1023
  sleep 0.5
  # The root window is black outside the frame; trim it away.
  import -window root png:- | convert - -trim +repage "$ORV_SHOT_OUT"
' bash "$@"
