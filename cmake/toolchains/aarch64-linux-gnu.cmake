# Cross-compiling for 64-bit Arm Linux with Debian's cross compiler
# (g++-aarch64-linux-gnu). The libraries come from Debian's arm64 packages installed
# beside the native ones (multiarch: `dpkg --add-architecture arm64`, then
# libjpeg-dev:arm64 and the rest; scripts/lib/cross.sh installs them). Where
# qemu-user-static is installed, the arm64 programs run here through it: ctest, test
# discovery and the icon tool all go through CMAKE_CROSSCOMPILING_EMULATOR.
#
#   cmake --preset aarch64
#   cmake -S . -B build-aarch64 --toolchain cmake/toolchains/aarch64-linux-gnu.cmake
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)

set(QUAVLIN_CROSS_TRIPLE aarch64-linux-gnu)
set(CMAKE_C_COMPILER ${QUAVLIN_CROSS_TRIPLE}-gcc)
set(CMAKE_CXX_COMPILER ${QUAVLIN_CROSS_TRIPLE}-g++)

# The cross compiler's own C and C++ libraries live in /usr/aarch64-linux-gnu; the
# multiarch packages put theirs in /usr/lib/aarch64-linux-gnu and their headers in
# /usr/include, which the root "/" reaches through the library architecture that CMake
# takes from the compiler. Libraries, headers and packages are looked for there only,
# never among the native ones; programs (python3, bash) are the build machine's.
set(CMAKE_FIND_ROOT_PATH /usr/${QUAVLIN_CROSS_TRIPLE} /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# pkg-config (SDL2) reads the arm64 packages' .pc files, not the native ones.
set(ENV{PKG_CONFIG_LIBDIR}
    /usr/lib/${QUAVLIN_CROSS_TRIPLE}/pkgconfig:/usr/share/pkgconfig)
set(ENV{PKG_CONFIG_PATH} "")

include(${CMAKE_CURRENT_LIST_DIR}/qemu-aarch64.cmake)
if(QUAVLIN_AARCH64_EMULATOR)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${QUAVLIN_AARCH64_EMULATOR})
endif()
