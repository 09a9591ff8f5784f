#!/usr/bin/env bash
# Sets up, builds and starts the editor on the bundled sample project.
set -eu
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
exec ./build/src/orvendel-editor data/sample/sample.rproject "$@"
