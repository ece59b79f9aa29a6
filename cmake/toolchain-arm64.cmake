# Cross build for arm64 Linux with Debian's aarch64 toolchain against the :arm64 libraries
# (scripts/setup --arm64), Bullet and Recast/Detour excepted. Programs built here run under qemu,
# at build time and in ctest.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "")

# Debian's multiarch layout: the arm64 libraries sit beside the desktop's under /usr, so there is
# no sysroot; libraries are searched only in the aarch64 folders.
set(CMAKE_IGNORE_PATH /usr/lib/x86_64-linux-gnu /lib/x86_64-linux-gnu)

find_program(GLOAM_QEMU qemu-aarch64-static REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${GLOAM_QEMU})

# Bullet and Recast/Detour are built from Debian's sources with fused multiply-adds off
# (scripts/arm64-libs, which scripts/setup --arm64 runs): Debian's arm64 builds fuse them, and
# physics and navmesh then part from the desktop's in the last bit.
execute_process(COMMAND ${CMAKE_CURRENT_LIST_DIR}/../scripts/arm64-libs --print-prefix
                OUTPUT_VARIABLE GLOAM_ARM64_PREFIX ERROR_VARIABLE GLOAM_ARM64_ERR OUTPUT_STRIP_TRAILING_WHITESPACE)
if(NOT EXISTS "${GLOAM_ARM64_PREFIX}/.complete")
  message(FATAL_ERROR "the arm64 build's Bullet and Recast/Detour are not built (${GLOAM_ARM64_PREFIX}${GLOAM_ARM64_ERR}): run scripts/setup --arm64")
endif()
list(APPEND CMAKE_PREFIX_PATH ${GLOAM_ARM64_PREFIX})
set(ENV{PKG_CONFIG_PATH} ${GLOAM_ARM64_PREFIX}/lib/pkgconfig)

# yaml-cpp's development package is single-architecture (the desktop keeps it): the arm64
# library is used with the shared headers.
set(yaml-cpp_DIR ${CMAKE_CURRENT_LIST_DIR}/arm64 CACHE PATH "")

# Tests that start the game themselves (through a shell) run it under qemu too.
set(GLOAM_RUN_PREFIX "${GLOAM_QEMU} ")
