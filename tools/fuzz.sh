#!/usr/bin/env bash
# Builds the fuzz targets of fuzz/ with clang, libFuzzer and the address and
# undefined-behaviour sanitizers in build-fuzz/ (the fuzz preset), then runs each for a bounded
# time, starting from a copy of its seed corpus in fuzz/corpus/ (the copy
# grows, the repository does not).  Fails on any finding; the inputs that
# found something are kept in build-fuzz/findings/.
#
#   tools/fuzz.sh [SECONDS_PER_TARGET]     default 50, or $QUORVEX_FUZZ_SECONDS
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${1:-${QUORVEX_FUZZ_SECONDS:-50}}
tools/ensure-packages clang libclang-rt-14-dev cmake make

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
# A build-fuzz/ configured from fuzz/ alone, as it once was, is made anew.
if [ -f build-fuzz/CMakeCache.txt ] && ! grep -qx "CMAKE_HOME_DIRECTORY:INTERNAL=$PWD" build-fuzz/CMakeCache.txt; then
  rm -rf build-fuzz
fi
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
findings=build-fuzz/findings
rm -rf "$findings"
mkdir -p "$findings"

# target, maximum input length, extra options
targets=("operations 2048" "conversions 64 -dict=fuzz/conversions.dict" "streams 4096" "paths 24")
failed=()
for entry in "${targets[@]}"; do
  read -r target max_len extra <<<"$entry"
  binary=build-fuzz/fuzz/fuzz_$target
  [ -x "$binary" ] || continue  # fuzz_conversions exists on x86-64 only
  mkdir -p "$work/$target"
  cp fuzz/corpus/"$target"/* "$work/$target"/
  echo "== fuzz_$target: ${seconds}s from $(ls fuzz/corpus/"$target" | wc -l) seeds"
  # The seeds run first; any finding stops the run with a non-zero status.
  # shellcheck disable=SC2086
  if ! "$binary" -max_total_time="$seconds" -max_len="$max_len" -timeout=10 -rss_limit_mb=2048 \
       -print_final_stats=1 -artifact_prefix="$findings/$target-" $extra "$work/$target" \
       >"$work/$target.log" 2>&1; then
    failed+=("fuzz_$target")
    grep -A12 -m1 -E "MISMATCH|invariant broken|ERROR: (AddressSanitizer|libFuzzer)|runtime error" \
      "$work/$target.log" || tail -n 40 "$work/$target.log"
  fi
  grep -E "^stat::(number_of_executed_units|new_units_added)|^Done " "$work/$target.log" || true
done

if [ ${#failed[@]} -gt 0 ]; then
  echo "FAILED: ${failed[*]}; inputs in $findings:"
  ls -l "$findings"
  exit 1
fi
echo "fuzzing found nothing"
