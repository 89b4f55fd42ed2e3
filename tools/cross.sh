#!/usr/bin/env bash
# Cross-builds the core, its tests and quorvex-cli for another processor in
# build-ARCH/ (the ARCH and ARCH-host presets), runs the tests there under
# qemu (cmake/ARCH-linux-gnu.cmake tells ctest how), then runs quorvex-cli
# of that build and of a native one (build-ARCH/host/) over
# tools/cli-corpus.txt (with --explain) and over the dump and encode cases
# of tools/compare-streams.sh: standard output, standard error and exit
# status must be the same, byte for byte.  The cross build's cmake --install
# tree must hold quorvex-cli's man page (help2man reads the native build's
# program) and the theme icons.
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
# The native build first: the cross build's man page is written from its
# quorvex-cli.
cmake --preset "$arch-host" >/dev/null
cmake --build --preset "$arch-host"
cmake --preset "$arch" >/dev/null
cmake --build --preset "$arch"

cli=build-$arch/cli/quorvex-cli
if ! readelf -h "$cli" | grep -q "Machine:.*$machine"; then
  echo "$cli is not an $arch program" >&2
  exit 1
fi

# The locales the tests switch to, the comma-decimal one and C.UTF-8 (whose
# decoder is the reference for what a terminal is shown), in the target's
# byte order (the host's locale archive is in its own), found through
# LOCPATH, which then is the only place the target's C library looks.
locales=$PWD/build-$arch/locale
mkdir -p "$locales"
localedef -c --no-archive --"$endian"-endian -i de_DE -f UTF-8 "$locales/de_DE.UTF-8"
localedef -c --no-archive --"$endian"-endian -i C -f UTF-8 "$locales/C.UTF-8"
export LOCPATH=$locales

echo "== cmake --install of the $arch build: the program, its man page, the theme icons"
installed=$(mktemp -d)
trap 'rm -rf "$installed"' EXIT
cmake --install "build-$arch" --prefix "$installed" >/dev/null
missing=0
for file in bin/quorvex-cli share/man/man1/quorvex-cli.1.gz share/icons/hicolor/32x32/apps/quorvex.png \
            share/icons/hicolor/48x48/apps/quorvex.png share/icons/hicolor/128x128/apps/quorvex.png \
            share/icons/hicolor/scalable/apps/quorvex.svg share/bash-completion/completions/quorvex-cli; do
  [ -s "$installed/$file" ] || { echo "FAILED: the $arch install tree has no $file"; missing=1; }
done
# The page is the native program's, and names what its --help names.
if [ -s "$installed/share/man/man1/quorvex-cli.1.gz" ]; then
  zcat "$installed/share/man/man1/quorvex-cli.1.gz" | grep -q -- 'list\\-types' ||
    { echo "FAILED: the $arch man page does not describe --list-types"; missing=1; }
fi
[ "$missing" -eq 0 ] || exit 1
echo "man page and theme icons installed"

echo "== core and CLI tests under qemu-$arch"
ctest --preset "$arch"

echo "== quorvex-cli, native against $arch, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt "build-$arch/host/cli/quorvex-cli" -- "qemu-$arch" -L "$sysroot" "$cli"
echo "== quorvex-cli --explain, native against $arch, over tools/cli-corpus.txt"
tools/compare-cli.py tools/cli-corpus.txt "build-$arch/host/cli/quorvex-cli" --explain -- "qemu-$arch" -L "$sysroot" "$cli" --explain
echo "== quorvex-cli dump and encode, native against $arch"
tools/compare-streams.sh "build-$arch/host/cli/quorvex-cli" -- "qemu-$arch" -L "$sysroot" "$cli"
