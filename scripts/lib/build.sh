# shellcheck shell=bash
# Configures and builds with the presets of CMakePresets.json: Release in build/, and
# the checking builds beside it (build-sanitize, build-fuzz, build-portable). Needs
# packages.sh.

# shellcheck disable=SC2034 # the folders are for the scripts that source this file
QUAVLIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
# The folders of the presets that the scripts read from.
QUAVLIN_BUILD="$QUAVLIN_ROOT/build"
QUAVLIN_SANITIZE_BUILD="$QUAVLIN_ROOT/build-sanitize"
QUAVLIN_FUZZ_BUILD="$QUAVLIN_ROOT/build-fuzz"

# quavlin_build PRESET [CMAKE OPTION...] [-- TARGET...]: configures the preset's folder
# (with the options given besides) and builds the named targets, or the preset's own,
# with every core.
quavlin_build() {
  local preset="$1" options=()
  shift
  while (($# > 0)) && [[ "$1" != "--" ]]; do
    options+=("$1")
    shift
  done
  (($# > 0)) && shift
  (cd "$QUAVLIN_ROOT" && cmake --preset "$preset" "${options[@]}" >/dev/null &&
    cmake --build --preset "$preset" --parallel "$(nproc)" ${1:+--target "$@"})
}

# Where each test run leaves its record: ctest's JUnit report and the parts of cases
# left out, for quavlin_report_skips.
QUAVLIN_TEST_RECORDS="$QUAVLIN_BUILD/test-records"

# quavlin_ctest PRESET [CTEST OPTION...]: runs the test preset with every core, its
# record in $QUAVLIN_TEST_RECORDS/PRESET.
quavlin_ctest() {
  local preset="$1" record="$QUAVLIN_TEST_RECORDS/$1"
  shift
  rm -rf "$record"
  mkdir -p "$record"
  (cd "$QUAVLIN_ROOT" && QUAVLIN_SKIP_LOG="$record/skipped.txt" ctest --preset "$preset" \
    --parallel "$(nproc)" --output-junit "$record/junit.xml" "$@")
}

# Prints every case that the test runs recorded as skipped, with its reason.
quavlin_report_skips() {
  quavlin_python harness.skip_report "$QUAVLIN_TEST_RECORDS"
}

# quavlin_python MODULE [ARGUMENT...]: runs a module of tests/harness as the tests run
# them: on the system's own python3, for which the distribution's modules (PIL) are
# installed, with the source tree kept clean of bytecode.
quavlin_python() {
  local python=/usr/bin/python3
  [[ -x "$python" ]] || python=python3
  PYTHONPATH="$QUAVLIN_ROOT/tests" PYTHONDONTWRITEBYTECODE=1 "$python" -m "$@"
}

# -DBUILD_TESTING=ON where the test suite's libraries are there, OFF where they are
# not: the demo builds without them.
quavlin_testing_option() {
  if [[ -z "$(quavlin_missing "${QUAVLIN_TEST_LIBRARY_NEEDS[@]}")" ]]; then
    echo -DBUILD_TESTING=ON
  else
    echo -DBUILD_TESTING=OFF
  fi
}
