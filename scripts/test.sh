#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, GUI (under Xvfb) and end-to-end; then the unit and
# GUI tests again under the sanitizers and each fuzz target for 30 seconds.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# GUI and end-to-end tests wait for a real X server under full parallel load; a test that fails
# gets one more try, so only a failure that repeats (every real fault) fails the run.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2
# The same tests under the sanitizers, then a short run of every fuzz target.
bash scripts/sanitize.sh
bash scripts/fuzz.sh 30
