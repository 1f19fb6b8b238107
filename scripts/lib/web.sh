# shellcheck shell=bash
# The WebAssembly build: Emscripten's toolchain, and libjpeg-turbo built with it from
# Debian's own source package of the version that the native build links, so that the
# page decodes the pictures as the desktop does. Needs packages.sh and build.sh.

# Overridable, so that two developers can build at once: two builds in one folder at
# once would corrupt it.
QUAVLIN_WEB_BUILD="${QUAVLIN_WEB_BUILD:-$QUAVLIN_ROOT/build-web}"

# Emscripten, and node, which runs its tools and the programs it builds; dpkg-dev
# unpacks the source package; the native libjpeg's development package names the
# version to build. A need is as packages.sh says.
# shellcheck disable=SC2034 # for the scripts that source this file
QUAVLIN_WEB_NEEDS=(
  "emscripten command:emcc" "nodejs named:node:--help:Node.js"
  "dpkg-dev command:dpkg-source" "cmake command:cmake" "ninja-build command:ninja"
  "libjpeg-dev pkg-config:libjpeg"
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

# The source package of the native libjpeg, as "NAME VERSION": of the package whose
# jpeglib.h the native build includes (libjpeg62-turbo-dev on Debian, libjpeg-turbo8-dev
# on Ubuntu).
quavlin_web_jpeg_source() {
  local header package
  header="$(pkg-config --variable=includedir libjpeg)/jpeglib.h"
  package="$(dpkg-query -S "$header" | cut -d: -f1)"
  dpkg-query -W -f='${source:Package} ${source:Version}\n' "$package"
}

# quavlin_web_apt FOLDER ARGUMENT...: apt-get with a private copy of the machine's
# source list, each entry for source packages only, and its own lists and cache; the
# machine's apt set-up is neither read for packages nor changed.
quavlin_web_apt() {
  local apt="$1"
  shift
  apt-get -q -o "Dir::Etc::SourceList=$apt/sources.list" \
    -o "Dir::Etc::SourceParts=$apt/sources.list.d" -o "Dir::State::Lists=$apt/lists" \
    -o "Dir::Cache=$apt/cache" "$@"
}

quavlin_web_private_sources() {
  local apt="$1" file
  rm -rf "$apt"
  mkdir -p "$apt/sources.list.d" "$apt/lists/partial" "$apt/cache/archives/partial"
  # One-line entries: each "deb" line again as "deb-src".
  : >"$apt/sources.list"
  for file in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
    [[ -f "$file" ]] || continue
    sed -n -E 's/^[[:space:]]*deb[[:space:]]/deb-src /p' "$file" >>"$apt/sources.list"
  done
  # deb822 entries: the same with their types set to source packages.
  for file in /etc/apt/sources.list.d/*.sources; do
    [[ -f "$file" ]] || continue
    sed -E 's/^Types:.*/Types: deb-src/' "$file" >"$apt/sources.list.d/${file##*/}"
  done
}

# Builds libjpeg-turbo's static library for WebAssembly into
# $QUAVLIN_WEB_BUILD/libjpeg-turbo/install, once per version: the folder remembers which
# source package it was built from.
quavlin_web_build_jpeg() {
  local folder="$QUAVLIN_WEB_BUILD/libjpeg-turbo" package version
  local install="$folder/install" stamp="$folder/install/built-from"
  read -r package version < <(quavlin_web_jpeg_source)
  if [[ -f "$stamp" && "$(<"$stamp")" == "$package $version" ]]; then return 0; fi

  echo "Building $package $version for WebAssembly from Debian's source package" >&2
  rm -rf "$folder"
  mkdir -p "$folder/source"
  quavlin_web_private_sources "$folder/apt"
  quavlin_web_apt "$folder/apt" update >/dev/null
  # apt-get checks the source files against the archive's signed index as it fetches.
  (cd "$folder/source" && quavlin_web_apt "$folder/apt" source --only-source \
    "$package=$version") >/dev/null
  # The private lists are tens of megabytes and serve no later build.
  rm -rf "$folder/apt"
  local source
  source="$(find "$folder/source" -mindepth 1 -maxdepth 1 -type d -print -quit)"
  if [[ -z "$source" ]]; then
    echo "apt-get source $package=$version unpacked nothing" >&2
    return 1
  fi

  # The integer decoder alone; no SIMD (its kernels are x86 assembly), which the
  # library's own tests hold bit-identical to the C code that runs here. No contraction,
  # as in the program.
  emcmake cmake -S "$source" -B "$folder/build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_CROSSCOMPILING_EMULATOR="$(quavlin_web_emulator)" \
    -DCMAKE_C_FLAGS=-ffp-contract=off -DENABLE_SHARED=OFF -DENABLE_STATIC=ON \
    -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF -DWITH_JAVA=OFF >/dev/null
  cmake --build "$folder/build" --parallel "$(nproc)" --target jpeg-static >/dev/null
  mkdir -p "$install/include" "$install/lib"
  cp "$folder/build/libjpeg.a" "$install/lib/"
  cp "$folder/build/jconfig.h" "$source/jpeglib.h" "$source/jmorecfg.h" "$source/jerror.h" \
    "$install/include/"
  echo "$package $version" >"$stamp"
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
