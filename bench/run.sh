#!/usr/bin/env bash
# Builds the benchmarks in Release (the bench preset) and runs them all: the core's operations
# beside the C library's conversions, the conversions beside the peer
# libraries (one table per peer), every reading and dump column of every
# type, then the dialog's start-up beside a bare
# dialog (when the dialog is built).  The repetitions of all benchmarks of a
# program are interleaved, and every figure is a median of this one run.
# The tables replace the generated parts of docs/performance.md (between
# its "generated" markers); full logs go to the build folder.
#   bench/run.sh                   build in build-bench/ beside this folder
#   BUILD=/path REPETITIONS=9 bench/run.sh
set -euo pipefail

root=$(cd "$(dirname "$0")/.." && pwd)
build=${BUILD:-$root/build-bench}
repetitions=${REPETITIONS:-7}
ui=OFF
[ -f "$root/ui/CMakeLists.txt" ] && ui=ON

# The libraries the benchmarks compare with, then the bench preset, in the
# folder asked for.
"$root/scripts/install-deps" --bench
(cd "$root" && cmake --preset bench -B "$build" -DQUORVEX_BUILD_UI=$ui >/dev/null)
cmake --build "$build" -j "${JOBS:-$(nproc)}"

interleaved=(--benchmark_min_time=0.05 --benchmark_repetitions="$repetitions"
             --benchmark_enable_random_interleaving=true)

echo "== machine"
lscpu | grep -E '^(Model name|CPU\(s\)|Thread|Core)' || true

echo "== core operations beside the C library (log: $build/core_bench.txt)"
"$build/bench/core_bench" "${interleaved[@]}" --markdown="$build/core_bench.md" \
  --benchmark_out="$build/core_bench.json" --benchmark_out_format=json >"$build/core_bench.txt" 2>&1
sed -n '/^Median CPU time/,$p' "$build/core_bench.txt"

echo "== conversions beside the peers (log: $build/peers_bench.txt)"
"$build/bench/peers_bench" "${interleaved[@]}" --markdown="$build/peers_bench.md" \
  --benchmark_out="$build/peers_bench.json" --benchmark_out_format=json >"$build/peers_bench.txt" 2>&1
cat "$build/peers_bench.md"

echo "== every reading and dump column of every type (log: $build/paths_bench.txt)"
"$build/bench/paths_bench" "${interleaved[@]}" --markdown="$build/paths_bench.md" \
  --benchmark_out="$build/paths_bench.json" --benchmark_out_format=json >"$build/paths_bench.txt" 2>&1
cat "$build/paths_bench.md"

# docs/performance.md: each generated part between its markers.
doc=$root/docs/performance.md
machine=$(lscpu | sed -n 's/^Model name: *//p' | head -n1)
stamp="Run of $(date -u +%Y-%m-%d) on $machine ($(nproc) CPUs), core at commit $(git -C "$root" rev-parse --short HEAD)$(git -C "$root" diff --quiet -- core || echo ' with local changes'), $repetitions interleaved repetitions."
python3 - "$doc" "$stamp" "$build/core_bench.md" "$build/peers_bench.md" "$build/paths_bench.md" <<'PY'
import sys
doc, stamp, operations, peers, paths = sys.argv[1:]
text = open(doc).read()
for name, path in (("operations", operations), ("peers", peers), ("paths", paths)):
    begin, end = "<!-- generated: %s -->" % name, "<!-- end of generated: %s -->" % name
    if begin not in text or end not in text:
        sys.exit("docs/performance.md lacks the markers of " + name)
    head, rest = text.split(begin, 1)
    _, tail = rest.split(end, 1)
    text = head + begin + "\n" + stamp + "\n\n" + open(path).read().strip() + "\n" + end + tail
open(doc, "w").write(text)
PY
echo "== updated $doc"

if [ -x "$build/bench/startup_bench" ]; then
  echo "== dialog start-up beside a bare dialog"
  runtime=$(mktemp -d)  # Qt wants a private runtime folder
  XDG_RUNTIME_DIR=$runtime QT_QPA_PLATFORM=offscreen "$build/bench/startup_bench" --runs 31 \
    | tee "$build/startup_bench.txt"
  rmdir "$runtime"
fi
