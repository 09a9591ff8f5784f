#!/usr/bin/env bash
# Builds the unit and GUI tests with AddressSanitizer and UndefinedBehaviorSanitizer into
# build-asan/ and runs them; any report, leaks included, fails the run. Leaks inside the toolkit's
# own libraries are listed in tests/lsan.supp.
# Usage: scripts/sanitize.sh [--build-only]
set -eu
cd "$(dirname "$0")/.."
# -O1 with line tables only: quicker to build and run than a plain debug build, and reports
# still name the file and line. This build also goes without precompiled headers and compiles
# every header on its own, so a missing include cannot hide behind the precompiled <gtkmm.h>.
cmake -S . -B build-asan -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG="-O1 -g1" \
  -DORV_SANITIZE=ON -DORV_BENCH=OFF -DCMAKE_DISABLE_PRECOMPILE_HEADERS=ON -DORV_HEADER_CHECK=ON
cmake --build build-asan -j "$(nproc)"
if [ "${1:-}" = --build-only ]; then exit 0; fi
# The toolkit's libraries have no frame pointers, so only full unwinding lets the suppressions
# see which library a leaked block came from; ten frames are enough for that and cost far less.
export ASAN_OPTIONS=detect_leaks=1:fast_unwind_on_malloc=0:malloc_context_size=10
export LSAN_OPTIONS=suppressions=$PWD/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# The end-to-end scripts drive the normal build; here the same code runs under the sanitizers.
# The instrumented GUI tests run several times slower, and a few that wait for the toolkit to
# settle can time out under load: a GUI test that fails gets one more run, named in the log, as
# in the normal run. Unit tests fail at once, and a sanitizer report anywhere in the run fails
# it with no retry at all.
xvfb-run -a -s "-screen 0 1280x1024x24" \
  bash scripts/ctest_retry.sh build-asan '^gui\.' -j "$(nproc)" \
  --timeout 900 -LE e2e
