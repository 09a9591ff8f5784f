#!/usr/bin/env bash
# Runs ctest on a build tree, then gives each failed test whose name matches a pattern one more
# run, and names every such test in the log, so that a flaky test shows:
#   RETRIED: gui.EditorTest.Saves (passed on retry)
#   RETRIED: e2e.test_editor_tools (failed again)
# Every other failure stands at once. A failed test's output is shown; a run whose output holds a sanitizer report retries
# nothing: such a report is a fault even when a second run does not repeat it.
# Usage: scripts/ctest_retry.sh BUILD_DIR RETRY_PATTERN [CTEST_ARGUMENT...]
#   RETRY_PATTERN is an extended regular expression on test names ("" retries nothing).
# The last line counts the tests: "counted: N passed, M failed". Exit status 1 when any test
# failed in the end (or ctest itself did), 0 otherwise.
set -u -o pipefail
build_dir=$1
retry_pattern=$2
shift 2
failed_list=$build_dir/Testing/Temporary/LastTestsFailed.log
first_log=$(mktemp)
trap 'rm -f "$first_log"' EXIT

# ctest leaves the list of an earlier run when every test passes.
rm -f "$failed_list"
ctest --test-dir "$build_dir" --output-on-failure "$@" 2>&1 | tee "$first_log"
status=${PIPESTATUS[0]}
total=$(grep -oE 'tests failed out of [0-9]+' "$first_log" | tail -n 1 | grep -oE '[0-9]+$')
if [ -z "$total" ]; then
  echo "ctest ran no tests in $build_dir (status $status)" >&2
  echo "counted: 0 passed, 0 failed"
  exit 1
fi
if [ "$status" -eq 0 ]; then
  echo "counted: $total passed, 0 failed"
  exit 0
fi
if [ ! -s "$failed_list" ]; then
  echo "ctest failed in $build_dir without a failed test (status $status)" >&2
  echo "counted: 0 passed, $total failed"
  exit 1
fi

# Lines of the list are "NUMBER:NAME".
mapfile -t failed <"$failed_list"
retry_names=() standing=()
for line in "${failed[@]}"; do
  name=${line#*:}
  if [ -n "$retry_pattern" ] && [[ $name =~ $retry_pattern ]]; then
    retry_names+=("$name")
  else
    standing+=("$name")
  fi
done
if [ "${#retry_names[@]}" -gt 0 ] &&
  grep -qE 'ERROR: (Address|Leak)Sanitizer|runtime error:' "$first_log"; then
  echo "A sanitizer reported a fault: no test is retried."
  standing+=("${retry_names[@]}")
  retry_names=()
fi

failed_again=()
if [ "${#retry_names[@]}" -gt 0 ]; then
  echo
  echo "Retrying ${#retry_names[@]} failed test(s) once:"
  rm -f "$failed_list"
  # The failed tests by name (numbers count only the tests a filter of the first run let
  # through): each name whole, every character but letters, digits and "_" escaped. The last
  # -R given to ctest is the one it uses.
  names_pattern=$(printf '%s\n' "${retry_names[@]}" | sed 's/[^A-Za-z0-9_]/\\&/g; s/.*/^&$/' |
    paste -sd '|')
  retry_log=$(mktemp)
  trap 'rm -f "$first_log" "$retry_log"' EXIT
  ctest --test-dir "$build_dir" --output-on-failure "$@" -R "$names_pattern" 2>&1 | tee "$retry_log"
  retry_status=${PIPESTATUS[0]}
  ran=$(grep -oE 'tests failed out of [0-9]+' "$retry_log" | tail -n 1 | grep -oE '[0-9]+$')
  if [ "${ran:-0}" -ne "${#retry_names[@]}" ] || { [ "$retry_status" -ne 0 ] && [ ! -s "$failed_list" ]; }; then
    # Not every failed test ran again, or ctest failed without naming a test: none passed.
    echo "The retry ran ${ran:-no} of the ${#retry_names[@]} test(s) (status $retry_status)."
    failed_again=("${retry_names[@]}")
  elif [ -s "$failed_list" ]; then
    mapfile -t again <"$failed_list"
    for line in "${again[@]}"; do failed_again+=("${line#*:}"); done
  fi
  echo
  passed_on_retry=0
  for name in "${retry_names[@]}"; do
    if printf '%s\n' "${failed_again[@]}" | grep -qxF -- "$name"; then
      echo "RETRIED: $name (failed again)"
    else
      echo "RETRIED: $name (passed on retry)"
      passed_on_retry=$((passed_on_retry + 1))
    fi
  done
  echo "Retried ${#retry_names[@]} test(s): $passed_on_retry passed on retry," \
    "${#failed_again[@]} failed again."
fi

for name in "${standing[@]}"; do echo "FAILED: $name (not retried)"; done
failures=$((${#standing[@]} + ${#failed_again[@]}))
echo "counted: $((total - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
