#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build with
# warnings as errors, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer. `--quick` runs the normal build only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" all

export QT_QPA_PLATFORM=offscreen
jobs=$(nproc)

"$root/scripts/build.sh" "$root/build/test" -DVESK_WERROR=ON
(cd "$root/build/test" && ctest --output-on-failure -j "$jobs")

if [ "${1:-}" != "--quick" ]; then
  export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
  export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
  export LSAN_OPTIONS=suppressions="$root/scripts/lsan.supp"
  "$root/scripts/build.sh" "$root/build/asan" -DVESK_WERROR=ON -DVESK_SANITIZE=ON
  (cd "$root/build/asan" && ctest --output-on-failure -j "$jobs")

  # The packet parser under libFuzzer for a bounded time.
  "$root/scripts/build.sh" "$root/build/fuzz" -DVESK_FUZZ=ON -DVESK_ONLY_IAX=ON \
    -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++
  for fuzzer in "$root"/build/fuzz/iax/fuzz/fuzz_*; do
    [ -x "$fuzzer" ] || continue
    corpus="$root/build/fuzz/corpus/$(basename "$fuzzer")"
    mkdir -p "$corpus"
    "$fuzzer" -max_total_time="${VESK_FUZZ_SECONDS:-60}" "$corpus" "$root/iax/fuzz/seeds" 2>&1 | tail -3
  done

  # The threaded library code once more under ThreadSanitizer.
  unset ASAN_OPTIONS LSAN_OPTIONS
  export TSAN_OPTIONS=halt_on_error=1:second_deadlock_stack=1
  "$root/scripts/build.sh" "$root/build/tsan" -DVESK_WERROR=ON -DVESK_TSAN=ON -DVESK_ONLY_IAX=ON
  (cd "$root/build/tsan" && ctest --output-on-failure -j "$jobs" -L tsan)
fi
