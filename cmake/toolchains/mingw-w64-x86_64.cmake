# Cross-compiling for 64-bit Windows with Debian's mingw-w64 (g++-mingw-w64-x86-64-posix:
# its posix thread model is the one with std::thread). The libraries are static builds
# of Debian's own source packages that scripts/lib/windows.sh makes, each installed in a
# folder of its own under QUAVLIN_WINDOWS_LIBRARIES; zlib is Debian's libz-mingw-w64-dev.
# Where wine is installed, the Windows programs run here through it: ctest, test
# discovery and the icon tool all go through CMAKE_CROSSCOMPILING_EMULATOR, with a wine
# prefix of the build's own, so that nothing is written to ~/.wine.
#
#   cmake --preset windows
#   cmake -S . -B build-windows --toolchain cmake/toolchains/mingw-w64-x86_64.cmake \
#     -DQUAVLIN_WINDOWS_LIBRARIES=build-windows/libraries
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(QUAVLIN_CROSS_TRIPLE x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${QUAVLIN_CROSS_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${QUAVLIN_CROSS_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${QUAVLIN_CROSS_TRIPLE}-windres)

# The libraries' folders reach the checks that CMake compiles while it configures too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES QUAVLIN_WINDOWS_LIBRARIES)
file(GLOB QUAVLIN_WINDOWS_LIBRARY_PREFIXES LIST_DIRECTORIES true
     "${QUAVLIN_WINDOWS_LIBRARIES}/*/install")
set(CMAKE_FIND_ROOT_PATH /usr/${QUAVLIN_CROSS_TRIPLE} ${QUAVLIN_WINDOWS_LIBRARY_PREFIXES})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static libraries only, the compiler's own run time and threads among them: the
# programs ship without a DLL of their own beside them.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)
set(ZLIB_USE_STATIC_LIBS ON)
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)

find_program(QUAVLIN_WINE wine)
if(QUAVLIN_WINE)
  # Kept in the cache, where scripts/lib/windows.sh and the native build's tests of this
  # build's programs read it. Without wine's offers to install its own .NET and browser
  # engine. wine's server leaves a folder of its own in the temporary folder: in the
  # build's, so that nothing is left outside it.
  set(CMAKE_CROSSCOMPILING_EMULATOR env WINEPREFIX=${CMAKE_BINARY_DIR}/wine-prefix
      TMPDIR=${CMAKE_BINARY_DIR}/wine-temporary WINEDEBUG=-all WINEDLLOVERRIDES=mscoree,mshtml=
      ${QUAVLIN_WINE}
      CACHE STRING "How this machine runs the build's programs: wine, with a prefix of the build's own")
  file(MAKE_DIRECTORY ${CMAKE_BINARY_DIR}/wine-temporary)
endif()
