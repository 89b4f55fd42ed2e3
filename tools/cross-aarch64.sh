#!/usr/bin/env bash
# Cross-builds the core, its tests and quorvex-cli for aarch64 (where long
# double is not the x87 format) in build-aarch64/, runs the tests under
# qemu-aarch64 (cmake/aarch64-linux-gnu.cmake tells ctest how), then runs
# quorvex-cli of that build and of a native one (build-aarch64/host/) over
# tools/cli-corpus.txt: standard output, standard error and exit status
# must be the same, byte for byte.
#
#   tools/cross-aarch64.sh
set -euo pipefail
cd "$(dirname "$0")/.."

tools/ensure-packages g++ g++-aarch64-linux-gnu libc6-dev-arm64-cross qemu-user libgtest-dev cmake make
command -v python3 >/dev/null || tools/ensure-packages python3
sysroot=/usr/aarch64-linux-gnu  # the target's C and C++ libraries, for qemu

jobs=$(nproc)
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_BUILD_UI=OFF -DQUORVEX_BUILD_BENCH=OFF)
cmake -S . -B build-aarch64 "${common[@]}" -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake \
  -DQUORVEX_GTEST_FROM_SOURCE=ON >/dev/null
cmake --build build-aarch64 -j "$jobs"
cmake -S . -B build-aarch64/host "${common[@]}" -DQUORVEX_BUILD_TESTS=OFF >/dev/null
cmake --build build-aarch64/host -j "$jobs" --target quorvex-cli

cli=build-aarch64/cli/quorvex-cli
if ! readelf -h "$cli" | grep -q "Machine:.*AArch64"; then
  echo "$cli is not an aarch64 program" >&2
  exit 1
fi

echo "== core and CLI tests under qemu-aarch64"
ctest --test-dir build-aarch64 --output-on-failure -j "$jobs"

echo "== quorvex-cli, native against aarch64, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt build-aarch64/host/cli/quorvex-cli -- \
  qemu-aarch64 -L "$sysroot" "$cli"
