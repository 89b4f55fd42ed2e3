#!/usr/bin/env bash
# Cross-builds the core, its tests and quorvex-cli for another processor in
# build-ARCH/, runs the tests there under qemu (cmake/ARCH-linux-gnu.cmake
# tells ctest how), then runs quorvex-cli of that build and of a native one
# (build-cross-host/) over tools/cli-corpus.txt: standard output, standard
# error and exit status must be the same, byte for byte.
#   aarch64   little-endian, long double not the x87 format
#   s390x     big-endian: the byte order of the host is not the store's
#
#   tools/cross.sh aarch64|s390x     (tools/cross-aarch64.sh, tools/cross-s390x.sh)
set -euo pipefail
cd "$(dirname "$0")/.."

arch=${1:-}
case "$arch" in
  aarch64) cross_packages=(g++-aarch64-linux-gnu libc6-dev-arm64-cross); machine="AArch64"; endian=little ;;
  s390x) cross_packages=(g++-s390x-linux-gnu libc6-dev-s390x-cross); machine="IBM S/390"; endian=big ;;
  *) echo "usage: tools/cross.sh aarch64|s390x" >&2; exit 2 ;;
esac
prefix=$arch-linux-gnu
build=build-$arch
host=build-cross-host

tools/ensure-packages g++ "${cross_packages[@]}" qemu-user libgtest-dev cmake make locales
command -v python3 >/dev/null || tools/ensure-packages python3
sysroot=/usr/$prefix  # the target's C and C++ libraries, for qemu

jobs=${JOBS:-$(nproc)}
common=(-DCMAKE_BUILD_TYPE=RelWithDebInfo -DQUORVEX_BUILD_UI=OFF -DQUORVEX_BUILD_BENCH=OFF)
cmake -S . -B "$build" "${common[@]}" -DCMAKE_TOOLCHAIN_FILE="cmake/$prefix.cmake" \
  -DQUORVEX_GTEST_FROM_SOURCE=ON >/dev/null
cmake --build "$build" -j "$jobs"
cmake -S . -B "$host" "${common[@]}" -DQUORVEX_BUILD_TESTS=OFF >/dev/null
cmake --build "$host" -j "$jobs" --target quorvex-cli

cli=$build/cli/quorvex-cli
if ! readelf -h "$cli" | grep -q "Machine:.*$machine"; then
  echo "$cli is not an $arch program" >&2
  exit 1
fi

# The comma-decimal locale the tests switch to, in the target's byte order
# (the host's locale archive is in its own), found through LOCPATH.
locales=$PWD/$build/locale
mkdir -p "$locales"
localedef -c --no-archive --"$endian"-endian -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
export LOCPATH=$locales

echo "== core and CLI tests under qemu-$arch"
ctest --test-dir "$build" --output-on-failure -j "$jobs"

echo "== quorvex-cli, native against $arch, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt "$host/cli/quorvex-cli" -- "qemu-$arch" -L "$sysroot" "$cli"
