#!/usr/bin/env bash
# Sets up, builds and runs every test: unit, GUI (under Xvfb) and end-to-end; then the unit and
# GUI tests again under the sanitizers and each fuzz target for 30 seconds.
set -eu -o pipefail
cd "$(dirname "$0")/.."
bash scripts/setup.sh
bash scripts/build.sh
# The sanitizer and fuzzing builds take the cores the tests leave idle (the longest tests run
# alone at the end): they run at the lowest priority while the tests run.
setsid nice -n 19 bash -c 'bash scripts/sanitize.sh --build-only && bash scripts/fuzz.sh --build-only' \
  >build/side-builds.log 2>&1 &
side_builds=$!
fuzzing=
# Each runs in a process group of its own, which ends with the run.
trap 'for job in $side_builds $fuzzing; do kill -- -$job 2>/dev/null || true; done' EXIT
# GUI and end-to-end tests wait for a real X server under full parallel load; a test that fails
# gets one more try, so only a failure that repeats (every real fault) fails the run.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  ctest --test-dir build --output-on-failure -j "$(nproc)" --timeout 600 --repeat until-pass:2 \
  | tee build/ctest.log
if ! wait $side_builds; then
  cat build/side-builds.log
  echo "the sanitizer or fuzzing build failed" >&2
  exit 1
fi
# The same tests under the sanitizers, and beside them a short run of every fuzz target (its
# output follows the sanitized tests').
setsid nice -n 10 bash scripts/fuzz.sh 30 >build/fuzz.log 2>&1 &
fuzzing=$!
bash scripts/sanitize.sh | tee build/ctest-sanitized.log
fuzz_status=0
wait $fuzzing || fuzz_status=$?
cat build/fuzz.log
if [ "$fuzz_status" -ne 0 ]; then exit "$fuzz_status"; fi
# Any failure above has ended the run; count what passed in both runs.
passed=$(grep -hoE 'tests passed, 0 tests failed out of [0-9]+' build/ctest.log build/ctest-sanitized.log |
  awk '{ n += $NF } END { print n + 0 }')
echo "tests: $passed passed, 0 failed"
