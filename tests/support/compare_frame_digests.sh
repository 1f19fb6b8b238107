#!/bin/bash
# compare_frame_digests.sh NAME FRAMES NATIVE OTHER...: runs the frame digest program
# (quavlin-frame-digests) of this build, and of another build as the command OTHER runs
# it (under node, under qemu), for FRAMES frames, and holds the two to each other byte
# for byte: every frame's digest and every tone. NAME names the other build in the
# report.
set -euo pipefail

name="$1" frames="$2" native="$3"
shift 3
other=("$@")

out="$(mktemp -d)"
trap 'rm -rf "$out"' EXIT
# Both at once: the other run takes seconds, the native one a fraction of one.
"$native" --frames "$frames" >"$out/native.txt" &
native_run=$!
"${other[@]}" --frames "$frames" >"$out/other.txt" || {
  echo "the $name program failed"
  exit 1
}
wait "$native_run" || {
  echo "the native program failed"
  exit 1
}

# The run must be the one the comparison is about: the first tones (frames 36 and 41),
# the wrap of the angles at frame 361, and every frame asked for.
for line in "frame 1 " "frame 36 " "frame 41 " "frame 361 " "frame $frames " \
  "tone 36 200 50" "tone 41 600 50"; do
  if ! grep -q "^$line" "$out/native.txt"; then
    echo "the native run has no line '$line'"
    exit 1
  fi
done
if ! cmp -s "$out/native.txt" "$out/other.txt"; then
  echo "the $name build differs from the native one (native <, $name >):"
  diff "$out/native.txt" "$out/other.txt" | head -20
  exit 1
fi
echo "$(grep -c '^frame ' "$out/native.txt") frames and" \
  "$(grep -c '^tone ' "$out/native.txt") tones alike in both builds"
