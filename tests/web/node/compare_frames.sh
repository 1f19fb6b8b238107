#!/bin/bash
# compare_frames.sh NATIVE WASM_JS NODE: runs the frame digest program natively and as
# WebAssembly under node for the same frames and holds the two to each other, every
# frame and every tone (../../support/compare_frame_digests.sh). Exit 77 (skipped) when
# there is no WebAssembly build or no node.
set -euo pipefail

native="$1" wasm="$2" node="$3"
# Past the second wrap of the angles, with bounces off all four sides and the first
# tones (frames 36 and 41).
frames=1200

if [[ ! -f "$wasm" ]]; then
  echo "skipped: no WebAssembly build at $wasm (scripts/test builds it)"
  exit 77
fi
if [[ -z "$node" || ! -x "$node" ]]; then
  echo "skipped: node is not installed"
  exit 77
fi

# This Emscripten's loader reads its .wasm from disk only without node's own fetch.
exec bash "$(dirname "$0")/../../support/compare_frame_digests.sh" WebAssembly "$frames" \
  "$native" "$node" --no-experimental-fetch "$wasm"
