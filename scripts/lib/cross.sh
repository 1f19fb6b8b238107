# shellcheck shell=bash
# The checks that the renderer draws the same pixels off x86-64: the whole tree built
# for aarch64 with Debian's cross compiler and the libraries' arm64 packages (multiarch,
# beside the native ones), its unit tests and programs run under qemu-user-static and
# the programs held to the native build's; and the portable renderer paths built for
# this machine (QUAVLIN_PORTABLE), held to the frame and stretch checksums. Needs
# packages.sh and build.sh.

# shellcheck disable=SC2034 # for the scripts that source this file
# The aarch64 preset's folder, which the native build's cross tests read.
QUAVLIN_AARCH64_BUILD="$QUAVLIN_ROOT/build-aarch64"

# The cross compiler and the emulator, both native packages.
QUAVLIN_CROSS_NEEDS=(
  "g++-aarch64-linux-gnu command:aarch64-linux-gnu-g++"
  "qemu-user-static command:qemu-aarch64-static"
)

# The libraries of the whole tree, the tests' and the benchmarks' included, as arm64
# packages; their probes ask pkg-config for the arm64 .pc files.
QUAVLIN_AARCH64_LIBRARY_NEEDS=(
  "libsdl2-dev:arm64 pkg-config:sdl2" "libjpeg-dev:arm64 pkg-config:libjpeg"
  "libpng-dev:arm64 pkg-config:libpng" "libgtest-dev:arm64 pkg-config:gtest"
  "libgmock-dev:arm64 pkg-config:gmock" "libbenchmark-dev:arm64 pkg-config:benchmark"
  "libwayland-dev:arm64 pkg-config:wayland-client"
)

# quavlin_cross_arm64_pkg_config COMMAND...: runs it with pkg-config reading the arm64
# .pc files alone, as the aarch64 toolchain has it.
quavlin_cross_arm64_pkg_config() {
  PKG_CONFIG_LIBDIR=/usr/lib/aarch64-linux-gnu/pkgconfig:/usr/share/pkgconfig \
    PKG_CONFIG_PATH='' "$@"
}

# Installs what the aarch64 build needs and is missing; where everything is there it
# does nothing. The arm64 libraries need dpkg to take arm64 packages beside the native
# ones; where the machine's sources have none (Ubuntu keeps them in its ports archive),
# the install fails and the architecture is taken away again.
quavlin_cross_install() {
  quavlin_install_packages "${QUAVLIN_CROSS_NEEDS[@]}"
  if [[ -z "$(quavlin_cross_arm64_pkg_config quavlin_missing \
    "${QUAVLIN_AARCH64_LIBRARY_NEEDS[@]}")" ]]; then
    return 0
  fi
  local added=""
  if command -v dpkg >/dev/null && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding arm64 to dpkg's architectures, for the libraries' arm64 packages" >&2
    quavlin_as_root dpkg --add-architecture arm64
    added=1
    # The package lists are read again, arm64's with them.
    unset QUAVLIN_APT_UPDATED
  fi
  if ! quavlin_cross_arm64_pkg_config quavlin_install_packages \
    "${QUAVLIN_AARCH64_LIBRARY_NEEDS[@]}"; then
    if [[ -n "$added" ]]; then quavlin_as_root dpkg --remove-architecture arm64; fi
    return 1
  fi
}

# Builds the whole tree for aarch64 and runs its unit tests under qemu; then holds the
# aarch64 frame digests and recorder, under qemu, to this machine's Release build's.
quavlin_check_aarch64() {
  quavlin_cross_install
  quavlin_build aarch64
  quavlin_ctest aarch64
  quavlin_build release -DQUAVLIN_AARCH64_BUILD="$QUAVLIN_AARCH64_BUILD" -- \
    quavlin_frame_digests quavlin-record
  quavlin_ctest cross
}

# Builds the tests of the code that QUAVLIN_PORTABLE changes (the rasteriser's spans,
# the stretching copy, the window's scaler) with the portable paths and runs them, the
# frame and stretch checksums among them.
quavlin_check_portable() {
  quavlin_build portable -- dx7_memory_tests dx7_device_tests dx7_ddraw_tests scaling_tests
  quavlin_ctest portable
}
