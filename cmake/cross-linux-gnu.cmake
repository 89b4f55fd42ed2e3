# The body of the cross toolchain files: Debian's g++-<prefix> and its
# libc6-dev cross package, with test programs run under qemu-<processor>
# from qemu-user, which ctest and gtest_discover_tests use through
# CMAKE_CROSSCOMPILING_EMULATOR.  The including file sets
# CMAKE_SYSTEM_PROCESSOR and QUORVEX_CROSS_PREFIX.
set(CMAKE_SYSTEM_NAME Linux)

set(CMAKE_C_COMPILER ${QUORVEX_CROSS_PREFIX}-gcc)
set(CMAKE_CXX_COMPILER ${QUORVEX_CROSS_PREFIX}-g++)

# The target's headers and libraries, and nothing of the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUORVEX_CROSS_PREFIX})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

set(CMAKE_CROSSCOMPILING_EMULATOR qemu-${CMAKE_SYSTEM_PROCESSOR} -L /usr/${QUORVEX_CROSS_PREFIX})
