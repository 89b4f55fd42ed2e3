#!/usr/bin/env bash
# Builds the benchmarks in Release (the bench preset) and runs them all: the core's operations
# beside the C library's conversions, then the dialog's start-up beside a
# bare dialog (when the dialog is built).  Full logs go to the build folder.
#   bench/run.sh            build in build-bench/ beside this folder
#   BUILD=/path bench/run.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
ui=OFF
[ -f "$root/ui/CMakeLists.txt" ] && ui=ON

# The bench preset, in the folder asked for.
(cd "$root" && cmake --preset bench -B "$build" -DQUORVEX_BUILD_UI=$ui >/dev/null)
cmake --build "$build" -j8

echo "== machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread|Core)' || true

echo "== core operations beside the C library (log: $build/core_bench.txt)"
"$build/bench/core_bench" --benchmark_min_time=0.1 --benchmark_repetitions=3 \
  --benchmark_out="$build/core_bench.json" --benchmark_out_format=json >"$build/core_bench.txt" 2>&1
sed -n '/^Median CPU time/,$p' "$build/core_bench.txt"

if [ -x "$build/bench/startup_bench" ]; then
  echo "== dialog start-up beside a bare dialog"
  runtime=$(mktemp -d)  # Qt wants a private runtime folder
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen "$build/bench/startup_bench" --runs 31 \
    | tee "$build/startup_bench.txt"
  rmdir "$runtime"
fi
