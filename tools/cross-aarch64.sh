#!/usr/bin/env bash
# Cross-builds the core, its tests and quorvex-cli for aarch64 (where long
# double is not the x87 format) in build-aarch64/ (the aarch64 and
# aarch64-host presets), runs the tests under
# qemu-aarch64 (cmake/aarch64-linux-gnu.cmake tells ctest how), then runs
# quorvex-cli of that build and of a native one (build-aarch64/host/) over
# tools/cli-corpus.txt: standard output, standard error and exit status
# must be the same, byte for byte.
#
#   tools/cross-aarch64.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tools/ensure-packages g++ g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user libgtest-dev cmake make help2man
command -v python3 >/dev/null || tools/ensure-packages python3
sysroot=/usr/aarch64-linux-gnu  # the target's C and C++ libraries, for qemu

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
cmake --preset aarch64 >/dev/null
cmake --build --preset aarch64
cmake --preset aarch64-host >/dev/null
cmake --build --preset aarch64-host

cli=build-aarch64/cli/quorvex-cli
if ! readelf -h "$cli" | grep -q "Machine:.*AArch64"; then
  echo "$cli is not an aarch64 program" >&2
  exit 1
fi

echo "== core and CLI tests under qemu-aarch64"
ctest --preset aarch64

echo "== quorvex-cli, native against aarch64, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt build-aarch64/host/cli/quorvex-cli -- \
  qemu-aarch64 -L "$sysroot" "$cli"
