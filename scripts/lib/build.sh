# shellcheck shell=bash
# Configures the project, Release, in build/ and builds the named targets ("all" for
# everything) with every core.

QUAVLIN_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
QUAVLIN_BUILD="$QUAVLIN_ROOT/build"

quavlin_build() {
  cmake -S "$QUAVLIN_ROOT" -B "$QUAVLIN_BUILD" -G Ninja -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$QUAVLIN_BUILD" --parallel "$(nproc)" --target "$@"
}
