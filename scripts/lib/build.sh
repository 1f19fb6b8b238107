# shellcheck shell=bash
# Configures the project and builds the named targets ("all" for everything) with
# every core: Release in build/, and the two checking builds beside it.

QUAVLIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUAVLIN_BUILD="$QUAVLIN_ROOT/build"
# AddressSanitizer and UndefinedBehaviorSanitizer over the whole suite.
QUAVLIN_SANITIZE_BUILD="$QUAVLIN_ROOT/build-sanitize"
# clang with libFuzzer and both sanitizers, for the fuzz targets alone.
QUAVLIN_FUZZ_BUILD="$QUAVLIN_ROOT/build-fuzz"

# quavlin_build_in FOLDER [CMAKE OPTION...] -- TARGET...
quavlin_build_in() {
  local folder="$1" options=()
  shift
  while (($# > 0)) && [[ "$1" != "--" ]]; do
    options+=("$1")
    shift
  done
  shift
  cmake -S "$QUAVLIN_ROOT" -B "$folder" -G Ninja "${options[@]}" >/dev/null
  cmake --build "$folder" --parallel "$(nproc)" --target "$@"
}

quavlin_build() {
  quavlin_build_in "$QUAVLIN_BUILD" -DCMAKE_BUILD_TYPE=Release -- "$@"
}

# Optimised, so that the rendering tests keep their pace, with line numbers for the
# reports.
quavlin_build_sanitized() {
  quavlin_build_in "$QUAVLIN_SANITIZE_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DQUAVLIN_SANITIZE=ON -- "$@"
}

quavlin_build_fuzz() {
  quavlin_build_in "$QUAVLIN_FUZZ_BUILD" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ \
    -DQUAVLIN_SANITIZE=ON -DQUAVLIN_FUZZ=ON -- "$@"
}
