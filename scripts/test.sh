#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, GUI (under Xvfb) and end-to-end.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600
