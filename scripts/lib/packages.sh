# shellcheck shell=bash
# Debian packages the scripts need, and the one way they install them.

# shellcheck disable=SC2034 # the lists are for the scripts that source this file

# What configuring and building needs: the CMake files look for all of these, the
# test and benchmark libraries and the end-to-end tests' Python included.
QUAVLIN_BUILD_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libsdl2-dev libjpeg62-turbo-dev libpng-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  python3
)

# What the end-to-end tests of the real binary run: a virtual X display, a key
# presser, a screen grabber and a window lister, the X core fonts that SDL's
# message box draws its text with (without them it shows no box), and a debugger that
# times the tone call inside the real binary.
QUAVLIN_TEST_PACKAGES=(xvfb xdotool imagemagick x11-utils xfonts-base gdb)

# What the web tests run the page in: Chromium, headless, driven by chromium-driver
# through Selenium (for Debian's own python3). No test downloads a browser.
QUAVLIN_BROWSER_TEST_PACKAGES=(chromium chromium-driver python3-selenium)

# What turns a recording into an animated GIF. The MP4 needs ffmpeg too, which is
# large and left to the user to install.
QUAVLIN_MEDIA_PACKAGES=(imagemagick)

# What the checking runs need: clang with libFuzzer's runtime (packaged apart from
# clang, and only recommended by it) and valgrind.
QUAVLIN_HARDENING_PACKAGES=(clang libclang-rt-14-dev valgrind)

quavlin_package_missing() {
  [[ "$(dpkg-query -W -f='${Status}' "$1" 2>/dev/null)" != "install ok installed" ]]
}

# Installs those of the named packages that are not installed yet, with apt-get,
# through sudo when not root. The package lists are refreshed once per run, and only
# when something is missing.
quavlin_install_packages() {
  if ! command -v dpkg-query >/dev/null; then
    echo "This script installs its tools with apt-get and needs a Debian system." >&2
    return 1
  fi
  local missing=() package
  for package in "$@"; do
    if quavlin_package_missing "$package"; then missing+=("$package"); fi
  done
  ((${#missing[@]} == 0)) && return 0

  local as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "Missing packages (${missing[*]}); run as root or install sudo." >&2
      return 1
    fi
    as_root=(sudo)
  fi
  echo "Installing ${missing[*]}" >&2
  if [[ -z "${QUAVLIN_APT_UPDATED:-}" ]]; then
    "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -q
    QUAVLIN_APT_UPDATED=1
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}
