#!/usr/bin/env bash
# Installs what is missing, builds and runs the phone.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh"
"$root/scripts/build.sh" "$root/build/run"
exec "$root/build/run/app/veskphone" "$@"
