#!/bin/bash
# compare_frames.sh NATIVE WASM_JS NODE: runs the frame digest program natively and as
# WebAssembly under node for the same frames and holds the two to each other, every
# frame and every tone. Exit 77 (skipped) when there is no WebAssembly build or no node.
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

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
"$native" --frames "$frames" >"$out/native.txt"
# This Emscripten's loader reads its .wasm from disk only without node's own fetch.
"$node" --no-experimental-fetch "$wasm" --frames "$frames" >"$out/wasm.txt"

# The run must be the one the comparison is about: every frame, and the first tones.
for line in "frame 1 " "frame 36 " "frame 41 " "frame 600 " "frame $frames " \
  "tone 36 200 50" "tone 41 600 50"; do
  if ! grep -q "^$line" "$out/native.txt"; then
    echo "the native run has no line '$line'"
    exit 1
  fi
done
if ! cmp -s "$out/native.txt" "$out/wasm.txt"; then
  echo "the WebAssembly build differs from the native one (native <, WebAssembly >):"
  diff "$out/native.txt" "$out/wasm.txt" | head -20
  exit 1
fi
echo "$(grep -c '^frame ' "$out/native.txt") frames and" \
  "$(grep -c '^tone ' "$out/native.txt") tones alike in both builds"
