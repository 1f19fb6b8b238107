# shellcheck shell=bash
# What the scripts need, how each need is found on the machine, and the one way they
# install what is missing: on Debian and its derivatives with apt-get, elsewhere not at
# all (they name what is missing and stop).
#
# A need is "PACKAGE PROBE": the Debian (and Ubuntu) package that has it, and how to
# tell that it is there whatever installed it:
#   command:NAME      a program on the path
#   named:NAME:ARGUMENT:WORD
#                     a program on the path whose output, run with ARGUMENT, names
#                     WORD, its maker: for a name that other programs share (convert,
#                     node), so that a stranger of that name is not taken for it
#   path:FILE         a program at that place, for one the tests run by its full path
#   pkg-config:NAME   a library that pkg-config knows
#   python:MODULE     a module of the system's own python3 (/usr/bin/python3), or of
#                     the one QUAVLIN_PROBE_PYTHON names (a test asks for its own)
#   fuzzer            clang's libFuzzer runtime
#   fonts:FOLDER      X core fonts in /usr/share/fonts/X11/FOLDER
#   file:PATH         a file that no command or pkg-config names (a cross library)

# shellcheck disable=SC2034 # the lists are for the scripts that source this file

# What the demo and the recorder need to build.
QUAVLIN_BUILD_NEEDS=(
  "cmake command:cmake" "ninja-build command:ninja" "g++ command:c++"
  "pkg-config command:pkg-config"
  "libsdl2-dev pkg-config:sdl2" "libjpeg-dev pkg-config:libjpeg" "libpng-dev pkg-config:libpng"
  "libx11-dev pkg-config:x11" "libwayland-dev pkg-config:wayland-client"
)

# What the test suite and the benchmarks need besides: their libraries, and the Python
# that the end-to-end tests are written in.
QUAVLIN_TEST_LIBRARY_NEEDS=(
  "libgtest-dev pkg-config:gtest" "libgmock-dev pkg-config:gmock"
  "libbenchmark-dev pkg-config:benchmark" "python3 command:python3"
)

# What turns a recording into an animated GIF: ImageMagick's convert, and Python for
# the timeline. The MP4 needs ffmpeg too, which is large and left to the user to install
# (the tests install it).
QUAVLIN_MEDIA_NEEDS=("imagemagick named:convert:-version:ImageMagick" "python3 command:python3")

# What the end-to-end tests of the real binary run: a virtual X display, a key
# presser, a window lister and the programs beside it (a window's properties, a window
# to take the focus), the X core fonts that SDL's message box draws its text with
# (without them it shows no box), PIL, which grabs the screen and reads the pictures, a
# debugger that times the tone call inside the real binary, the checker of desktop
# entries, what makes and reads scripts/run's GIF and MP4, a sound server with its
# command-line tools, which the tones are played through, and a Wayland compositor that
# can run without a screen. The hostile cases run
# the programs as another user, in a mount namespace of their own, on small file
# systems, and on a nested X server whose screen changes size on xrandr's word (Xvfb's
# cannot).
QUAVLIN_TEST_NEEDS=(
  "xvfb command:Xvfb" "xdotool command:xdotool" "x11-utils command:xwininfo"
  "x11-utils command:xprop" "x11-utils command:xmessage" "xfonts-base fonts:misc"
  "python3-pil python:PIL" "gdb command:gdb" "desktop-file-utils command:desktop-file-validate"
  "${QUAVLIN_MEDIA_NEEDS[@]}" "imagemagick named:identify:-version:ImageMagick"
  "ffmpeg command:ffmpeg" "ffmpeg command:ffprobe"
  "util-linux command:runuser" "util-linux command:unshare" "mount command:mount"
  "mount command:umount" "coreutils command:nohup" "xserver-xephyr command:Xephyr"
  "x11-xserver-utils command:xrandr"
  "pulseaudio command:pulseaudio" "pulseaudio-utils command:pactl" "pulseaudio-utils command:parec"
  "weston command:weston"
)

# What the web tests run the page in: Chromium and Firefox ESR, headless, driven by
# puppeteer-core (from npm, quavlin_browser_test_modules in web.sh) under node, and a
# sound server with a silent sink for Firefox, which plays no Web Audio without one. No
# test downloads a browser.
QUAVLIN_BROWSER_TEST_NEEDS=(
  "chromium path:/usr/bin/chromium" "firefox-esr path:/usr/bin/firefox-esr"
  "nodejs command:node" "npm command:npm" "pulseaudio command:pulseaudio"
)

# What lays the code out: the clang-format whose layout the tree keeps. Debian 12's own
# (14) lays lambdas out otherwise once it removes braces.
QUAVLIN_FORMAT_NEEDS=("clang-format-19 command:clang-format-19")

# What the checking runs need: clang with libFuzzer's runtime (packaged apart from
# clang, and only recommended by it) and valgrind.
QUAVLIN_HARDENING_NEEDS=("clang command:clang" "libclang-rt-14-dev fuzzer" "valgrind command:valgrind")

# quavlin_has PROBE: whether the machine has what the probe looks for.
quavlin_has() {
  local kind="${1%%:*}" name="${1#*:}"
  case "$kind" in
    command) command -v "$name" >/dev/null ;;
    named) quavlin_has_named "$name" ;;
    path) [[ -x "$name" ]] ;;
    pkg-config) command -v pkg-config >/dev/null && pkg-config --exists "$name" ;;
    python)
      local python="${QUAVLIN_PROBE_PYTHON:-/usr/bin/python3}"
      [[ -x "$python" ]] && "$python" -c "import $name" 2>/dev/null
      ;;
    fuzzer)
      command -v clang >/dev/null &&
        [[ -e "$(clang -print-resource-dir)/lib/linux/libclang_rt.fuzzer-$(uname -m).a" ]]
      ;;
    fonts) compgen -G "/usr/share/fonts/X11/$name/*.pcf*" >/dev/null ;;
    file) [[ -e "$name" ]] ;;
    *)
      echo "unknown probe $1" >&2
      return 2
      ;;
  esac
}

# quavlin_has_named NAME:ARGUMENT:WORD: whether the program NAME is on the path and
# names WORD when run with ARGUMENT.
quavlin_has_named() {
  local name argument word said
  IFS=: read -r name argument word <<<"$1"
  command -v "$name" >/dev/null || return 1
  # Whatever its status: some programs end their version line with a failure.
  said="$("$name" "$argument" </dev/null 2>&1)" || true
  [[ "$said" == *"$word"* ]]
}

# quavlin_missing NEED...: prints the needs the machine lacks, one a line.
quavlin_missing() {
  local need
  for need in "$@"; do
    quavlin_has "${need#* }" || echo "$need"
  done
}

# quavlin_unmet SUBJECT...: for each program, module or file that the tests call and
# the machine lacks, one line of three fields split by tabs: the subject, the package
# that has it and what is missing, in words. A subject is what a need's probe looks
# for (xdotool, PIL, /usr/bin/chromium), among the needs of every QUAVLIN_*_NEEDS list
# sourced; one that no need names is reported as such, with the package "?". The tests
# ask through this, so that each need is written here only.
quavlin_unmet() {
  local subject list need probe found
  for subject in "$@"; do
    found=""
    for list in $(compgen -v QUAVLIN_ | grep '_NEEDS$'); do
      local -n needs="$list"
      for need in "${needs[@]}"; do
        probe="${need#* }"
        probe="${probe#*:}"
        if [[ "${probe%%:*}" == "$subject" ]]; then found="$need"; fi
      done
      unset -n needs
      [[ -n "$found" ]] && break
    done
    if [[ -z "$found" ]]; then
      printf '%s\t?\tno need of scripts/lib names %s\n' "$subject" "$subject"
    elif ! quavlin_has "${found#* }"; then
      printf '%s\t%s\t%s\n' "$subject" "${found%% *}" "$(quavlin_need_text "${found#* }")"
    fi
  done
}

# quavlin_install_packages NEED...: installs the packages of the needs the machine
# lacks, with apt-get, through sudo when not root; where everything is there it does
# nothing, and asks nothing of the system. Where there is no apt-get it names what is
# missing and fails, and so it does where a need is still missing after the install.
# The package lists are refreshed once per run, and only when something is missing.
quavlin_install_packages() {
  local missing=() packages=() need
  mapfile -t missing < <(quavlin_missing "$@")
  ((${#missing[@]} == 0)) && return 0
  # A package that has several of the needs is named once.
  for need in "${missing[@]}"; do
    [[ " ${packages[*]} " == *" ${need%% *} "* ]] || packages+=("${need%% *}")
  done

  if ! command -v apt-get >/dev/null; then
    echo "Missing (the Debian and Ubuntu package of each in brackets; see the README's" >&2
    echo "\"Building by hand\" for Fedora's and Arch's):" >&2
    quavlin_list_needs "${missing[@]}"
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
  # A stranger of a program's name earlier on the path still hides the one installed.
  mapfile -t missing < <(quavlin_missing "$@")
  ((${#missing[@]} == 0)) && return 0
  echo "Installed, and still missing:" >&2
  quavlin_list_needs "${missing[@]}"
  return 1
}

# quavlin_list_needs NEED...: names each on stderr, its package in brackets.
quavlin_list_needs() {
  local need
  for need in "$@"; do
    printf '  %s (%s)\n' "$(quavlin_need_text "${need#* }")" "${need%% *}" >&2
  done
}

# quavlin_as_root COMMAND...: runs it as root, through sudo when not root.
quavlin_as_root() {
  if ((EUID == 0)); then "$@"; else sudo "$@"; fi
}

# What a probe looks for, in words.
quavlin_need_text() {
  local kind="${1%%:*}" name="${1#*:}"
  case "$kind" in
    command | path) echo "the program $name" ;;
    named)
      local program argument word found
      IFS=: read -r program argument word <<<"$name"
      if found="$(command -v "$program")"; then
        echo "$word's $program ($found is another program: \`$program $argument\` does not name $word)"
      else
        echo "$word's $program"
      fi
      ;;
    pkg-config) echo "the library $name (as pkg-config names it)" ;;
    python) echo "the Python module $name of ${QUAVLIN_PROBE_PYTHON:-/usr/bin/python3}" ;;
    fuzzer) echo "clang's libFuzzer runtime" ;;
    fonts) echo "the X core fonts ($name)" ;;
    file) echo "the file $name" ;;
  esac
}
