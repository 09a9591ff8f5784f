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
# GUI and end-to-end tests wait for a real X server under full parallel load: one of them that
# fails gets one more run, and the log names it ("RETRIED: NAME (passed on retry)"), so a flaky
# test shows; only a failure that repeats (every real fault) fails the run. Unit and command-line
# tests fail at once.
status=0
xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash scripts/ctest_retry.sh build '^(gui|e2e)\.' -j "$(nproc)" --timeout 600 \
  | tee build/ctest.log || status=$?
# The tests of the given test runs' logs that failed or needed their retry, and, as the run's
# last line, the counts of all of them.
summary() {
  local log lines
  for log in "$@"; do
    lines=$(grep -E '^(RETRIED|FAILED): ' "$log") || continue
    echo "$log:"
    echo "$lines"
  done
  grep -hoE '^counted: [0-9]+ passed, [0-9]+ failed' "$@" |
    awk '{ passed += $2; failed += $4 } END { printf "tests: %d passed, %d failed\n", passed, failed }'
}
if [ "$status" -ne 0 ]; then
  summary build/ctest.log
  exit 1
fi
if ! wait $side_builds; then
  cat build/side-builds.log
  echo "the sanitizer or fuzzing build failed" >&2
  summary build/ctest.log
  exit 1
fi
# The same tests under the sanitizers, and beside them a short run of every fuzz target (its
# output follows the sanitized tests').
setsid nice -n 10 bash scripts/fuzz.sh 30 >build/fuzz.log 2>&1 &
fuzzing=$!
sanitized_status=0
bash scripts/sanitize.sh | tee build/ctest-sanitized.log || sanitized_status=$?
fuzz_status=0
wait $fuzzing || fuzz_status=$?
cat build/fuzz.log
if [ "$sanitized_status" -ne 0 ] && ! grep -qE '^counted: ' build/ctest-sanitized.log; then
  echo "the sanitizer run failed before its tests ran" >&2
fi
summary build/ctest.log build/ctest-sanitized.log
if [ "$sanitized_status" -ne 0 ]; then exit 1; fi
exit "$fuzz_status"
