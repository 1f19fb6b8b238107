# shellcheck shell=bash
# The Windows build: Debian's mingw-w64 cross compiler, and static builds of the
# libraries from Debian's own source packages of the versions that the native build
# links (SDL2, libjpeg-turbo, libpng, GoogleTest), so that the programs draw the native
# build's pixels and ship without a DLL of their own. Its programs run here under wine.
# Needs packages.sh, build.sh and debian_source.sh.

# shellcheck disable=SC2034 # for the scripts that source this file
QUAVLIN_WINDOWS_BUILD="$QUAVLIN_ROOT/build-windows"
QUAVLIN_WINDOWS_LIBRARIES="$QUAVLIN_WINDOWS_BUILD/libraries"

# The compiler with posix threads (std::thread), its binary tools (the resource
# compiler, strip), Debian's zlib for mingw, nasm for libjpeg-turbo's SIMD kernels, and
# wine (its 64-bit loader is a package of its own). The native development packages name
# the versions to build.
QUAVLIN_WINDOWS_NEEDS=(
  "g++-mingw-w64-x86-64-posix command:x86_64-w64-mingw32-g++-posix"
  "libz-mingw-w64-dev file:/usr/x86_64-w64-mingw32/lib/libz.a" "nasm command:nasm"
  "binutils-mingw-w64-x86-64 command:x86_64-w64-mingw32-strip"
  "wine command:wine" "wine64 file:/usr/lib/wine/wine64"
  "${QUAVLIN_DEBIAN_SOURCE_NEEDS[@]}" "patch command:patch" "cmake command:cmake"
  "ninja-build command:ninja"
  "libsdl2-dev pkg-config:sdl2" "libjpeg-dev pkg-config:libjpeg" "libpng-dev pkg-config:libpng"
  "libgtest-dev pkg-config:gtest" "libgmock-dev pkg-config:gmock"
)

QUAVLIN_WINDOWS_TOOLCHAIN="$QUAVLIN_ROOT/cmake/toolchains/mingw-w64-x86_64.cmake"

# The libraries: a name for the folder, the native library and one of its headers,
# whose package names the source to build (packages.sh's quavlin_native_source), and the
# CMake options of its static build. libjpeg-turbo without contraction, as the program
# (the floating-point paths of its decoder are not the ones it uses, but nothing is left
# to chance). SDL without DirectX: the program brings its own stand-ins for that
# platform, and no build here includes mingw-w64's headers of it; SDL then draws with
# OpenGL or its software renderer and plays sound through WASAPI or winmm. Nothing of SDL
# that the program does not use. A library's patch, where it needs one, is
# scripts/lib/windows/NAME.patch, which says why.
quavlin_windows_libraries() {
  cat <<'LIBRARIES'
libjpeg-turbo libjpeg jpeglib.h -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF -DCMAKE_C_FLAGS=-ffp-contract=off -DCMAKE_ASM_NASM_COMPILER=nasm
libpng libpng png.h -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DZLIB_USE_STATIC_LIBS=ON
sdl2 sdl2 SDL2/SDL.h -DSDL_SHARED=OFF -DSDL_STATIC=ON -DSDL_TEST=OFF -DSDL_DIRECTX=OFF -DSDL_RENDER_D3D=OFF -DSDL_JOYSTICK=OFF -DSDL_HAPTIC=OFF -DSDL_HIDAPI=OFF -DSDL_XINPUT=OFF -DSDL_SENSOR=OFF -DSDL_POWER=OFF
googletest gtest gtest/gtest.h -DBUILD_GMOCK=ON -DINSTALL_GTEST=ON -Dgtest_disable_pthreads=OFF
LIBRARIES
}

# The headers of the graphics platform that the program brings its own stand-ins for,
# as mingw-w64 ships them, and of its sound and input parts.
QUAVLIN_WINDOWS_FORBIDDEN_HEADERS='/(ddraw|d3d[^/]*|dxgi[^/]*|dsound|dinput|xinput)\.h$'

# quavlin_windows_check_headers BUILD-FOLDER WHAT: fails, naming the files, where any
# object of the Ninja build in BUILD-FOLDER included one of those headers.
quavlin_windows_check_headers() {
  local included
  included="$(ninja -C "$1" -t deps | sed -n 's/^ *//p' | grep -E "$QUAVLIN_WINDOWS_FORBIDDEN_HEADERS" |
    sort -u || true)"
  if [[ -n "$included" ]]; then
    echo "$2 includes mingw-w64's headers of the DirectX platform:" >&2
    echo "$included" >&2
    return 1
  fi
}

# quavlin_windows_build_library APT-FOLDER NAME LIBRARY HEADER OPTION...: builds one
# library into $QUAVLIN_WINDOWS_LIBRARIES/NAME/install, once per source version: the
# folder remembers which source package it was built from. The private source list is
# read into APT-FOLDER when a library is first built.
quavlin_windows_build_library() {
  local apt="$1" name="$2" library="$3" header="$4"
  shift 4
  local folder="$QUAVLIN_WINDOWS_LIBRARIES/$name" package version
  local install="$folder/install" stamp="$folder/install/built-from"
  read -r package version < <(quavlin_native_source "$library" "$header")
  if [[ -f "$stamp" && "$(<"$stamp")" == "$package $version"* ]]; then return 0; fi

  echo "Building $package $version for Windows from Debian's source package" >&2
  rm -rf "$folder"
  [[ -d "$apt/lists" ]] || quavlin_source_lists "$apt"
  local built source patch="$QUAVLIN_ROOT/scripts/lib/windows/$name.patch"
  built="$(quavlin_fetch_source "$apt" "$folder/source" "$package" "$version")"
  source="$(quavlin_unpacked_source "$folder/source")"
  if [[ -f "$patch" ]]; then patch -d "$source" -p1 --quiet <"$patch"; fi
  cmake -S "$source" -B "$folder/build" -G Ninja --toolchain "$QUAVLIN_WINDOWS_TOOLCHAIN" \
    -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$install" "$@" >/dev/null
  cmake --build "$folder/build" --parallel "$(nproc)" >/dev/null
  quavlin_windows_check_headers "$folder/build" "$package"
  cmake --install "$folder/build" >/dev/null
  # The sources and objects serve no later build. The stamp names the version asked
  # for, and the one built where the archive served only another.
  rm -rf "$folder/source" "$folder/build"
  if [[ "$built" == "$version" ]]; then
    echo "$package $version" >"$stamp"
  else
    echo "$package $version (built from $built)" >"$stamp"
  fi
}

# Installs what is missing and builds each library that has not been built from its
# current source version.
quavlin_windows_build_libraries() {
  quavlin_install_packages "${QUAVLIN_WINDOWS_NEEDS[@]}"
  local apt="$QUAVLIN_WINDOWS_LIBRARIES/apt" line
  local fields=()
  while read -r line; do
    read -r -a fields <<<"$line"
    quavlin_windows_build_library "$apt" "${fields[@]}"
  done < <(quavlin_windows_libraries)
  # The private lists are tens of megabytes.
  rm -rf "$apt"
}

# quavlin_windows_wine PROGRAM ARGUMENT...: runs a program of the Windows build under
# wine as its tests do, with the build's own prefix.
quavlin_windows_wine() {
  local emulator
  emulator="$(sed -n 's/^CMAKE_CROSSCOMPILING_EMULATOR:[A-Z]*=//p' \
    "$QUAVLIN_WINDOWS_BUILD/CMakeCache.txt")"
  if [[ -z "$emulator" ]]; then
    echo "The Windows build has no wine to run its programs with" >&2
    return 1
  fi
  local IFS=';'
  # shellcheck disable=SC2206 # a CMake list
  local command=($emulator)
  unset IFS
  "${command[@]}" "$@"
}

# Copies the two programs and the README into $QUAVLIN_WINDOWS_BUILD/dist, anew, and
# zips them beside it.
quavlin_windows_dist() {
  local dist="$QUAVLIN_WINDOWS_BUILD/dist" zip="$QUAVLIN_WINDOWS_BUILD/quavlin-windows.zip"
  rm -rf "$dist" "$zip"
  mkdir -p "$dist"
  # Without their symbols, which only a debugger reads: the build's own copies keep them.
  local program
  for program in src/bin/quavlin.exe tools/record/quavlin-record.exe; do
    x86_64-w64-mingw32-strip -o "$dist/${program##*/}" "$QUAVLIN_WINDOWS_BUILD/$program"
  done
  # The README's lines as Windows' Notepad of old expects them.
  sed 's/$/\r/' "$QUAVLIN_ROOT/desktop/windows/README.txt" >"$dist/README.txt"
  # The files at the top of the archive: Windows unpacks them into a folder named after it.
  (cd "$dist" && cmake -E tar cf "$zip" --format=zip quavlin.exe quavlin-record.exe README.txt)
  echo "The Windows programs are in $dist, zipped as $zip" >&2
}

# Builds the whole tree for Windows and runs its unit tests under wine; then holds the
# Windows programs, under wine, to this machine's Release build's: every frame's digest
# and tone, and a recording.
quavlin_check_windows() {
  quavlin_windows_build_libraries
  quavlin_build windows
  quavlin_windows_check_headers "$QUAVLIN_WINDOWS_BUILD" "The Windows build"
  quavlin_ctest windows
  quavlin_build release -DQUAVLIN_WINDOWS_BUILD="$QUAVLIN_WINDOWS_BUILD" -- \
    quavlin_frame_digests quavlin-record
  quavlin_ctest wine
}
