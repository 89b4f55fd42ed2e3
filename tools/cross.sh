#!/usr/bin/env bash
# Cross-builds the core, its tests and quorvex-cli for another processor in
# build-ARCH/ (the ARCH and ARCH-host presets), runs the tests there under
# qemu (cmake/ARCH-linux-gnu.cmake tells ctest how), then runs quorvex-cli
# of that build and of a native one (build-ARCH/host/) over
# tools/cli-corpus.txt (with --explain) and over the dump and encode cases
# of tools/compare-streams.sh: standard output, standard error and exit
# status must be the same, byte for byte.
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

tools/ensure-packages g++ "${cross_packages[@]}" qemu-user libgtest-dev cmake make help2man locales
command -v python3 >/dev/null || tools/ensure-packages python3
sysroot=/usr/$arch-linux-gnu  # the target's C and C++ libraries, for qemu

export CMAKE_BUILD_PARALLEL_LEVEL=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}
export CTEST_PARALLEL_LEVEL=${CTEST_PARALLEL_LEVEL:-$CMAKE_BUILD_PARALLEL_LEVEL}
cmake --preset "$arch" >/dev/null
cmake --build --preset "$arch"
cmake --preset "$arch-host" >/dev/null
cmake --build --preset "$arch-host"

cli=build-$arch/cli/quorvex-cli
if ! readelf -h "$cli" | grep -q "Machine:.*$machine"; then
  echo "$cli is not an $arch program" >&2
  exit 1
fi

# The comma-decimal locale the tests switch to, in the target's byte order
# (the host's locale archive is in its own), found through LOCPATH.
locales=$PWD/build-$arch/locale
mkdir -p "$locales"
localedef -c --no-archive --"$endian"-endian -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
export LOCPATH=$locales

echo "== core and CLI tests under qemu-$arch"
ctest --preset "$arch"

echo "== quorvex-cli, native against $arch, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt "build-$arch/host/cli/quorvex-cli" -- "qemu-$arch" -L "$sysroot" "$cli"
echo "== quorvex-cli --explain, native against $arch, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt "build-$arch/host/cli/quorvex-cli" --explain -- "qemu-$arch" -L "$sysroot" "$cli" --explain
echo "== quorvex-cli dump and encode, native against $arch"
tools/compare-streams.sh "build-$arch/host/cli/quorvex-cli" -- "qemu-$arch" -L "$sysroot" "$cli"
