#!/usr/bin/env bash
# Installs what is missing, builds and runs every test: a normal build with
# warnings as errors, then the same tests under AddressSanitizer and
# UndefinedBehaviorSanitizer. `--quick` runs the normal build only.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"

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
fi
