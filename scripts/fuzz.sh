#!/usr/bin/env bash
# Builds the libFuzzer targets with clang into build-fuzz/ and runs them side by side, each for the
# given number of seconds (default 30), starting from its seed corpus in fuzz/corpus/<target>/. New
# inputs go to build-fuzz/corpus/<target>/; a crashing input is saved in build-fuzz/ and fails the
# run. Each target's output goes to build-fuzz/<target>.log and is shown when the runs have ended.
# Usage: scripts/fuzz.sh [SECONDS] [TARGET...]
#        scripts/fuzz.sh --build-only
set -eu
cd "$(dirname "$0")/.."
cmake -S . -B build-fuzz -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DORV_FUZZ=ON -DORV_TESTS=OFF -DORV_BENCH=OFF
cmake --build build-fuzz -j "$(nproc)" --target fuzzers
if [ "${1:-}" = --build-only ]; then exit 0; fi
seconds=${1:-30}
shift || true
targets=("$@")
if [ ${#targets[@]} -eq 0 ]; then
  for src in fuzz/fuzz_*.cc; do targets+=("$(basename "$src" .cc)"); done
fi
export ASAN_OPTIONS=detect_leaks=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
pids=()
for target in "${targets[@]}"; do
  corpus=build-fuzz/corpus/$target
  mkdir -p "$corpus"
  # An input that takes more than 10 s counts as a hang and fails the run like a crash.
  build-fuzz/fuzz/"$target" -max_total_time="$seconds" -timeout=10 -print_final_stats=1 \
    -artifact_prefix=build-fuzz/"$target"- "$corpus" $(ls -d fuzz/corpus/"$target" 2>/dev/null) \
    >build-fuzz/"$target".log 2>&1 &
  pids+=($!)
done
failed=()
for i in "${!targets[@]}"; do
  status=0
  wait "${pids[$i]}" || status=$?
  echo "== ${targets[$i]} for ${seconds}s (exit status $status)"
  cat build-fuzz/"${targets[$i]}".log
  if [ "$status" -ne 0 ]; then failed+=("${targets[$i]}"); fi
done
if [ ${#failed[@]} -ne 0 ]; then
  echo "fuzzing failed: ${failed[*]}" >&2
  exit 1
fi
