#!/bin/bash
# compare_aarch64.sh MODE NATIVE AARCH64 EMULATOR...: runs a program of this build and
# the same program of the aarch64 build, the latter under the emulator (qemu), and holds
# the two to each other byte for byte.
#   digests    NATIVE and AARCH64 are quavlin-frame-digests: every frame's digest and
#              every tone of a run
#   recording  they are quavlin-record: a few frames' PNGs, tones.csv and tones.wav
set -euo pipefail

mode="$1" native="$2" aarch64="$3"
shift 3
emulator=("$@")

# Ten seconds of the demo: past the wrap of the angles at frame 361, with bounces off
# all four sides and both kinds of tone (200 Hz at frame 36, 600 Hz at 41).
digest_frames=600
# The first frame, both bounce frames and the one after: the recording's PNGs and its
# tones, up to the 600 Hz one, are the recorder's own writing of what the digests cover.
record_frames=42
record_only=1,36,41,42

fail() {
  echo "$*" >&2
  exit 1
}

if [[ ! -x "$aarch64" ]]; then
  fail "no aarch64 program at $aarch64 (scripts/lib/cross.sh builds it)"
fi
if ((${#emulator[@]} == 0)); then
  fail "qemu-user-static is not installed: the aarch64 programs cannot run here"
fi

compare_digests() {
  exec bash "$(dirname "$0")/../support/compare_frame_digests.sh" aarch64 "$digest_frames" \
    "$native" "${emulator[@]}" "$aarch64"
}

compare_recordings() {
  out="$(mktemp -d)"
  trap 'rm -rf "$out"' EXIT
  local options=(--frames "$record_frames" --only "$record_only")
  "$native" "${options[@]}" --out "$out/native" >/dev/null 2>"$out/native.log" &
  local native_run=$!
  "${emulator[@]}" "$aarch64" "${options[@]}" --out "$out/aarch64" >/dev/null \
    2>"$out/aarch64.log" || { cat "$out/aarch64.log" >&2; fail "the aarch64 recorder failed"; }
  wait "$native_run" || { cat "$out/native.log" >&2; fail "the native recorder failed"; }

  local file sums=()
  for file in frame-00001.png frame-00036.png frame-00041.png frame-00042.png tones.csv \
    tones.wav; do
    [[ -f "$out/native/$file" ]] || fail "the native recorder wrote no $file"
  done
  (cd "$out/native" && sha256sum -- *) >"$out/native.sums"
  (cd "$out/aarch64" && sha256sum -- *) >"$out/aarch64.sums"
  if ! cmp -s "$out/native.sums" "$out/aarch64.sums"; then
    echo "the aarch64 recording differs from the native one (native <, aarch64 >):" >&2
    diff "$out/native.sums" "$out/aarch64.sums" >&2
    exit 1
  fi
  mapfile -t sums <"$out/native.sums"
  printf '%s\n' "${sums[@]}"
  echo "${#sums[@]} files alike in both recordings"
}

case "$mode" in
  digests) compare_digests ;;
  recording) compare_recordings ;;
  *) fail "unknown mode '$mode'" ;;
esac
