#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build with
# warnings as errors and Debian's hardening flags (the package check packs
# this very build), the interoperability suite against a real Asterisk once,
# then the tests under AddressSanitizer and UndefinedBehaviorSanitizer, the
# fuzzers for a bounded time and the threaded library tests under
# ThreadSanitizer. Each tree builds only what it runs. `--quick` runs the
# normal tree only. Every stage ends with its wall and CPU time.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
. "$root/scripts/stage.sh"
stage install "$root/scripts/install-deps.sh" all
. "$root/scripts/package-options.sh"

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)
# Line tables are all a sanitizer's stack trace needs (function, file:line,
# inlined frames); fuller debugging information only makes compiling and
# linking slower.
line_tables=(-DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG")
run_tests() { ctest --test-dir "$1" --output-on-failure -j "$jobs" "${@:2}"; }

stage "normal build" "$root/scripts/build.sh" "$root/build/test" -DVESK_WERROR=ON "${line_tables[@]}" \
  "${package_options[@]}"
# The interop suite runs in real time against a real PBX: once, on its own,
# in the normal tree only.
stage "normal tests" run_tests "$root/build/test" -LE interop
stage interop run_tests "$root/build/test" -L interop
[ "${1:-}" != "--quick" ] || exit 0

export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp"
stage "sanitizer build" "$root/scripts/build.sh" "$root/build/asan" -DVESK_WERROR=ON "${line_tables[@]}" \
  -DVESK_SANITIZE=ON -DVESK_BENCHMARKS=OFF
stage "sanitizer tests" run_tests "$root/build/asan" -LE interop

# The packet parser, the decoders and the address book readers under libFuzzer
# for a bounded time each; each folder of fuzzers has its seeds beside it.
run_fuzzer() {
  local corpus seeds
  corpus="$root/build/fuzz/corpus/$(basename "$1")"
  seeds="$root/$(dirname "${1#"$root/build/fuzz/"}")/seeds"
  mkdir -p "$corpus"
  if "$1" -max_total_time="${VESK_FUZZ_SECONDS:-60}" "$corpus" "$seeds" > "$corpus.log" 2>&1; then
    tail -3 "$corpus.log"
  else
    cat "$corpus.log"
    return 1
  fi
}
# As many side by side as there are cores: each still gets its full time on a
# core of its own, and the stage takes a fraction of the time.
run_fuzzers() {
  local fuzzer pid failed=0 i
  local -a fuzzers=() batch=()
  for fuzzer in "$root"/build/fuzz/*/fuzz/fuzz_*; do
    if [ -x "$fuzzer" ]; then fuzzers+=("$fuzzer"); fi
  done
  for ((i = 0; i < ${#fuzzers[@]}; i += jobs)); do
    batch=()
    for fuzzer in "${fuzzers[@]:i:jobs}"; do
      run_fuzzer "$fuzzer" &
      batch+=($!)
    done
    for pid in "${batch[@]}"; do
      wait "$pid" || failed=1
    done
  done
  return "$failed"
}
stage "fuzz build" "$root/scripts/build.sh" "$root/build/fuzz" --target fuzzers "${line_tables[@]}" \
  -DVESK_FUZZ=ON -DVESK_ONLY_IAX=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
stage fuzz run_fuzzers

# The threaded library code once more under ThreadSanitizer.
unset ASAN_OPTIONS LSAN_OPTIONS
export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
stage "TSan build" "$root/scripts/build.sh" "$root/build/tsan" --target tests-tsan "${line_tables[@]}" \
  -DVESK_WERROR=ON -DVESK_TSAN=ON -DVESK_ONLY_IAX=ON
stage "TSan tests" run_tests "$root/build/tsan" -L tsan -LE interop
