# Cross-compiles for 64-bit Arm Linux (little-endian, long double not the
# x87 format) with Debian's g++-aarch64-linux-gnu and libc6-dev-arm64-cross:
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(QUORVEX_CROSS_PREFIX aarch64-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
