#!/usr/bin/env bash
# A 100-frame recording under valgrind's memcheck: no invalid access, no byte lost.
#   valgrind_record.sh QUAVLIN_RECORD
# The recorder runs from a folder of its own, so its scratch pictures cannot meet those
# of another test's run, and that folder must be empty again afterwards.
set -euo pipefail
# Without valgrind: a failure in a checking run, a skip (77) elsewhere.
python3 -m harness.needs valgrind.record.100-frames valgrind || exit
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
mkdir "$work/program"
cp "$1" "$work/program/"
binary="$work/program/$(basename "$1")"
valgrind --quiet --error-exitcode=1 --leak-check=full \
  --show-leak-kinds=definite,indirect,possible --errors-for-leak-kinds=definite,indirect,possible \
  "$binary" --frames 100 --out "$work/out" 2>"$work/log" || {
  cat "$work/log" >&2
  exit 1
}
left="$(find "$work/program" -mindepth 1 ! -name "$(basename "$1")")"
if [[ -n "$left" ]]; then
  echo "left behind: $left" >&2
  exit 1
fi
frames=("$work"/out/frame-*.png)
if ((${#frames[@]} != 100)); then
  echo "${#frames[@]} frames written, not 100" >&2
  exit 1
fi
echo "memcheck: no errors, no leaks over 100 frames"
