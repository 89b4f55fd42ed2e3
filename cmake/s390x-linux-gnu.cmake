# Cross-compiles for 64-bit IBM Z Linux (big-endian, long double the
# 128-bit IEEE format) with Debian's g++-s390x-linux-gnu and
# libc6-dev-s390x-cross:
#   cmake -S . -B build-s390x -DCMAKE_TOOLCHAIN_FILE=cmake/s390x-linux-gnu.cmake
set(CMAKE_SYSTEM_PROCESSOR s390x)
set(QUORVEX_CROSS_PREFIX s390x-linux-gnu)
include(${CMAKE_CURRENT_LIST_DIR}/cross-linux-gnu.cmake)
