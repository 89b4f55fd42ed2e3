#!/usr/bin/env bash
# Builds the whole project, dialog included, with AddressSanitizer and
# UndefinedBehaviorSanitizer (g++, Debug; the asan preset) in build-asan/ and runs the whole
# test suite.  Fails when a test fails or when any process of the build or
# the tests wrote a sanitizer report.
#
#   tools/sanitize.sh
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD

scripts/install-deps --tests
tools/ensure-packages g++ cmake make

# AddressSanitizer writes each process's reports to a file of its own, so
# that a report from a child process whose failure a test swallows is still
# seen; UndefinedBehaviorSanitizer reports go to the test's output.
reports=$root/build-asan/sanitizer-reports
rm -rf "$reports"
mkdir -p "$reports"
asan="detect_leaks=1:detect_stack_use_after_return=1:check_initialization_order=1:strict_init_order=1"
export ASAN_OPTIONS="$asan:halt_on_error=1:log_path=$reports/asan"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1"

# The asan preset: g++, Debug, both sanitizers on every file.
export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
cmake --preset asan >/dev/null
log=build-asan/Testing/Temporary/LastTest.log
rm -f "$log"
status=0
cmake --build --preset asan || status=$?
if [ "$status" -eq 0 ]; then
  ctest --preset asan || status=$?
fi

if [ -f "$log" ] && grep -q -E "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer" "$log"; then
  echo "Sanitizer reports in the test output:"
  grep -n -A20 -E "runtime error:|ERROR: (Address|Leak|UndefinedBehavior)Sanitizer" "$log" | head -n 80
  status=1
fi
if compgen -G "$reports/*" >/dev/null; then
  echo "Sanitizer reports:"
  for f in "$reports"/*; do
    echo "== $f"
    head -n 60 "$f"
  done
  status=1
fi
exit "$status"
