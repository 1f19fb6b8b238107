# shellcheck shell=bash
# The WebAssembly build: Emscripten's toolchain, and libjpeg-turbo built with it from
# Debian's own source package of the version that the native build links, so that the
# page decodes the pictures as the desktop does. Needs packages.sh, build.sh and
# debian_source.sh.

# Overridable, so that two developers can build at once: two builds in one folder at
# once would corrupt it.
QUAVLIN_WEB_BUILD="${QUAVLIN_WEB_BUILD:-$QUAVLIN_ROOT/build-web}"

# Emscripten, and node, which runs its tools and the programs it builds; the native
# libjpeg's development package names the version to build; GoogleTest's source, which
# the rasteriser's tests are built with. A need is as packages.sh says.
# shellcheck disable=SC2034 # for the scripts that source this file
QUAVLIN_WEB_NEEDS=(
  "emscripten command:emcc" "nodejs named:node:--help:Node.js"
  "${QUAVLIN_DEBIAN_SOURCE_NEEDS[@]}" "cmake command:cmake" "ninja-build command:ninja"
  "libjpeg-dev pkg-config:libjpeg" "googletest file:/usr/src/googletest/CMakeLists.txt"
)

# Debian's Emscripten runs its JavaScript tools with the packaged node modules.
export NODE_PATH="${NODE_PATH:+$NODE_PATH:}/usr/share/nodejs"

# How node runs a program of this Emscripten's: without node's own fetch, which the
# loader would take for reading its .wasm from disk, and fail. emcmake's default adds a
# flag that today's node refuses, and every configure-time check then fails. For
# libjpeg-turbo's configure; our own tree's is the web preset's.
QUAVLIN_WEB_NODE=(node --no-experimental-fetch)

# The same as a CMake list.
quavlin_web_emulator() {
  local IFS=';'
  echo "${QUAVLIN_WEB_NODE[*]}"
}

# Builds libjpeg-turbo's static library for WebAssembly into
# $QUAVLIN_WEB_BUILD/libjpeg-turbo/install, once per version and way of building it: the
# folder remembers which source package it was built from, and how.
quavlin_web_build_jpeg() {
  local folder="$QUAVLIN_WEB_BUILD/libjpeg-turbo" package version
  local install="$folder/install" stamp="$folder/install/built-from"
  read -r package version < <(quavlin_native_source libjpeg jpeglib.h)
  # For size: the decoder runs once, at the start, on the form's pictures, and no frame
  # waits for it; so built, it weighs 48 KB less in the site, which must stay under 1 MB
  # (bench/NOTES.md).
  local build_type=MinSizeRel
  if [[ -f "$stamp" && "$(<"$stamp")" == "$package $version $build_type" ]]; then return 0; fi

  echo "Building $package $version for WebAssembly from Debian's source package" >&2
  rm -rf "$folder"
  quavlin_source_lists "$folder/apt"
  quavlin_fetch_source "$folder/apt" "$folder/source" "$package" "$version" >/dev/null
  # The private lists are tens of megabytes and serve no later build.
  rm -rf "$folder/apt"
  local source
  source="$(quavlin_unpacked_source "$folder/source")"

  # The integer decoder alone; no SIMD (its kernels are x86 assembly), which the
  # library's own tests hold bit-identical to the C code that runs here. No contraction,
  # as in the program.
  emcmake cmake -S "$source" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE="$build_type" \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(quavlin_web_emulator)" \
    -DCMAKE_C_FLAGS=-ffp-contract=off -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
  cmake --build "$folder/build" --parallel "$(nproc)" --target jpeg-static >/dev/null
  mkdir -p "$install/include" "$install/lib"
  cp "$folder/build/libjpeg.a" "$install/lib/"
  cp "$folder/build/jconfig.h" "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" \
    "$install/include/"
  echo "$package $version $build_type" >"$stamp"
}

# quavlin_web_build [TARGET...]: installs what is missing, builds libjpeg-turbo once,
# configures $QUAVLIN_WEB_BUILD with the web preset and builds the named targets, by
# default all of them.
quavlin_web_build() {
  quavlin_install_packages "${QUAVLIN_WEB_NEEDS[@]}"
  quavlin_web_build_jpeg
  (cd "$QUAVLIN_ROOT" && cmake --preset web -B "$QUAVLIN_WEB_BUILD" >/dev/null)
  cmake --build "$QUAVLIN_WEB_BUILD" --parallel "$(nproc)" --target "${@:-all}"
}

# Runs the WebAssembly build's rasteriser tests under node.
quavlin_check_web_units() {
  quavlin_ctest webassembly --test-dir "$QUAVLIN_WEB_BUILD"
}

# quavlin_browser_test_modules FOLDER: the browser tests' npm packages (puppeteer-core,
# without a browser of its own) installed into FOLDER of the native build, where CMake
# put their package.json and lock file, as the lock file pins them; again only when the
# lock file has changed.
quavlin_browser_test_modules() {
  local folder="$1"
  local installed="$folder/node_modules/.installed-from-lock"
  cmp -s "$folder/package-lock.json" "$installed" 2>/dev/null && return 0
  (cd "$folder" && PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error)
  cp "$folder/package-lock.json" "$installed"
}
