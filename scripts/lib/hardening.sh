# shellcheck shell=bash
# The checking runs of scripts/test: the suite under the sanitizers, and the fuzzer.
# Needs build.sh and web.sh. The sanitizers' settings are the test presets'.

# The whole suite but the soak and memcheck (valgrind cannot run a sanitized binary),
# and the real demo's runs apart, without the leak check (CMakePresets.json says why).
quavlin_test_sanitized() {
  quavlin_build sanitize
  # The browser tests run there too, against the sanitized recorder.
  quavlin_browser_test_modules "$QUAVLIN_SANITIZE_BUILD/tests/web/browser"
  quavlin_ctest sanitize
  quavlin_ctest sanitize-e2e
}

# quavlin_fuzz SECONDS: fuzzes the picture decoder from the seed corpus. New inputs go
# to a corpus in the build folder, never into the repository's; a crash leaves its
# input in build-fuzz/crashes/ and fails the run.
quavlin_fuzz() {
  quavlin_build fuzz
  local corpus="$QUAVLIN_FUZZ_BUILD/corpus" crashes="$QUAVLIN_FUZZ_BUILD/crashes"
  local log="$QUAVLIN_FUZZ_BUILD/fuzz.log" status=0
  mkdir -p "$corpus" "$crashes"
  echo "Fuzzing the picture decoder for $1 s" >&2
  "$QUAVLIN_FUZZ_BUILD/fuzz/picture_fuzzer" "$corpus" "$QUAVLIN_ROOT/fuzz/corpus" \
    -max_total_time="$1" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$crashes/" >"$log" 2>&1 || status=$?
  if ((status != 0)); then
    cat "$log" >&2
    echo "The fuzzer failed with status $status; its input is in $crashes" >&2
    return "$status"
  fi
  grep -E '^(Done |stat::(number_of_executed_units|average_exec_per_sec|peak_rss_mb))' "$log"
}
