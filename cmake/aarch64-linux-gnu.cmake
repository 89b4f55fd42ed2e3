# Cross-compiles for 64-bit Arm Linux with Debian's g++-aarch64-linux-gnu
# (and libc6-dev-arm64-cross):
#   cmake -S . -B build-aarch64 -DCMAKE_TOOLCHAIN_FILE=cmake/aarch64-linux-gnu.cmake
# Test programs run under qemu-aarch64 from qemu-user, which ctest and
# gtest_discover_tests use through CMAKE_CROSSCOMPILING_EMULATOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUORVEX_CROSS_PREFIX aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUORVEX_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QUORVEX_CROSS_PREFIX}-g++)

# The target's headers and libraries, and nothing of the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEX_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-aarch64 -L /usr/${QUORVEX_CROSS_PREFIX})
