# shellcheck shell=bash
# What the scripts need, how each need is found on the machine, and the one way they
# install what is missing: on Debian and its derivatives with apt-get, elsewhere not at
# all (they name what is missing and stop).
#
# A need is "PACKAGE PROBE": the Debian (and Ubuntu) package that has it, and how to
# tell that it is there whatever installed it:
#   command:NAME      a program on the path
#   pkg-config:NAME   a library that pkg-config knows
#   python:MODULE     a module of the system's own python3 (/usr/bin/python3)
#   fuzzer            clang's libFuzzer runtime
#   fonts:FOLDER      X core fonts in /usr/share/fonts/X11/FOLDER

# shellcheck disable=SC2034 # the lists are for the scripts that source this file

# What the demo and the recorder need to build.
QUAVLIN_BUILD_NEEDS=(
  "cmake command:cmake" "ninja-build command:ninja" "g++ command:c++"
  "pkg-config command:pkg-config"
  "libsdl2-dev pkg-config:sdl2" "libjpeg-dev pkg-config:libjpeg" "libpng-dev pkg-config:libpng"
)

# What the test suite and the benchmarks need besides: their libraries, and the Python
# that the end-to-end tests are written in.
QUAVLIN_TEST_LIBRARY_NEEDS=(
  "libgtest-dev pkg-config:gtest" "libgmock-dev pkg-config:gmock"
  "libbenchmark-dev pkg-config:benchmark" "python3 command:python3"
)

# What the end-to-end tests of the real binary run: a virtual X display, a key
# presser, a screen grabber and a window lister, the X core fonts that SDL's
# message box draws its text with (without them it shows no box), a debugger that
# times the tone call inside the real binary, and the checker of desktop entries.
QUAVLIN_TEST_NEEDS=(
  "xvfb command:Xvfb" "xdotool command:xdotool" "imagemagick command:convert"
  "x11-utils command:xwininfo" "xfonts-base fonts:misc" "gdb command:gdb"
  "desktop-file-utils command:desktop-file-validate"
)

# What the web tests run the page in: Chromium, headless, driven by chromium-driver
# through Selenium (for the system's own python3). No test downloads a browser.
QUAVLIN_BROWSER_TEST_NEEDS=(
  "chromium command:chromium" "chromium-driver command:chromedriver"
  "python3-selenium python:selenium"
)

# What turns a recording into an animated GIF. The MP4 needs ffmpeg too, which is
# large and left to the user to install.
QUAVLIN_MEDIA_NEEDS=("imagemagick command:convert")

# What the checking runs need: clang with libFuzzer's runtime (packaged apart from
# clang, and only recommended by it) and valgrind.
QUAVLIN_HARDENING_NEEDS=("clang command:clang" "libclang-rt-14-dev fuzzer" "valgrind command:valgrind")

# quavlin_has PROBE: whether the machine has what the probe looks for.
quavlin_has() {
  local kind="${1%%:*}" name="${1#*:}"
  case "$kind" in
    command) command -v "$name" >/dev/null ;;
    pkg-config) command -v pkg-config >/dev/null && pkg-config --exists "$name" ;;
    python) [[ -x /usr/bin/python3 ]] && /usr/bin/python3 -c "import $name" 2>/dev/null ;;
    fuzzer)
      command -v clang >/dev/null &&
        [[ -e "$(clang -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ]]
      ;;
    fonts) compgen -G "/usr/share/fonts/X11/$name/*.pcf*" >/dev/null ;;
    *)
      echo "unknown probe $1" >&2
      return 2
      ;;
  esac
}

# quavlin_missing NEED...: prints the needs the machine lacks, one a line.
quavlin_missing() {
  local need
  for need in "$@"; do
    quavlin_has "${need#* }" || echo "$need"
  done
}

# quavlin_install_packages NEED...: installs the packages of the needs the machine
# lacks, with apt-get, through sudo when not root; where everything is there it does
# nothing, and asks nothing of the system. Where there is no apt-get it names what is
# missing and fails. The package lists are refreshed once per run, and only when
# something is missing.
quavlin_install_packages() {
  local missing=() packages=() need
  mapfile -t missing < <(quavlin_missing "$@")
  ((${#missing[@]} == 0)) && return 0
  for need in "${missing[@]}"; do packages+=("${need%% *}"); done

  if ! command -v apt-get >/dev/null; then
    echo "Missing (the Debian and Ubuntu package of each in brackets; see the README's" >&2
    echo "\"Building by hand\" for Fedora's and Arch's):" >&2
    for need in "${missing[@]}"; do
      printf '  %s (%s)\n' "$(quavlin_need_text "${need#* }")" "${need%% *}" >&2
    done
    return 1
  fi
  if ((EUID != 0)) && ! command -v sudo >/dev/null; then
    echo "Missing packages (${packages[*]}); run as root or install sudo." >&2
    return 1
  fi
  echo "Installing ${packages[*]}" >&2
  if [[ -z "${QUAVLIN_APT_UPDATED:-}" ]]; then
    quavlin_as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    QUAVLIN_APT_UPDATED=1
  fi
  # Never at the cost of a package the machine has.
  quavlin_as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends --no-remove "${packages[@]}"
}

# quavlin_as_root COMMAND...: runs it as root, through sudo when not root.
quavlin_as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# What a probe looks for, in words.
quavlin_need_text() {
  local kind="${1%%:*}" name="${1#*:}"
  case "$kind" in
    command) echo "the program $name" ;;
    pkg-config) echo "the library $name (as pkg-config names it)" ;;
    python) echo "the Python module $name" ;;
    fuzzer) echo "clang's libFuzzer runtime" ;;
    fonts) echo "the X core fonts ($name)" ;;
  esac
}
