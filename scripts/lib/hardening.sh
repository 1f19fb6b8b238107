# shellcheck shell=bash
# The checking runs of scripts/test: the suite under the sanitizers, and the fuzzer.
# Needs build.sh.

# A sanitizer's report ends the process with its own status, so that no test that
# expects a failing exit (1) can mistake a report for the failure it wanted.
QUAVLIN_SANITIZER_STATUS=86
export ASAN_OPTIONS="exitcode=$QUAVLIN_SANITIZER_STATUS:detect_leaks=1"
export UBSAN_OPTIONS="exitcode=$QUAVLIN_SANITIZER_STATUS:print_stacktrace=1:halt_on_error=1"

# The whole suite but the soak and memcheck (valgrind cannot run a sanitized binary).
# The real demo's runs (label e2e) go without the leak check: SDL unloads the X and
# D-Bus libraries it loaded before the check runs, and their own small leaks then show
# up from unknown modules that no suppression can name. Every leak of our own code is
# still checked there by the recorder's and the SDL host's tests, and by memcheck.
quavlin_test_sanitized() {
  quavlin_build_sanitized all
  ctest --test-dir "$QUAVLIN_SANITIZE_BUILD" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 --label-exclude "soak|valgrind|e2e"
  ASAN_OPTIONS="$ASAN_OPTIONS:detect_leaks=0" \
    ctest --test-dir "$QUAVLIN_SANITIZE_BUILD" --output-on-failure --parallel "$(nproc)" \
    --timeout 600 --label-regex e2e
}

# quavlin_fuzz SECONDS: fuzzes the picture decoder from the seed corpus. New inputs go
# to a corpus in the build folder, never into the repository's; a crash leaves its
# input in build-fuzz/crashes/ and fails the run.
quavlin_fuzz() {
  quavlin_build_fuzz picture_fuzzer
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
