#!/usr/bin/env bash
# install-deps.sh [run|all]: installs the Debian 12 packages that are missing.
#   run  what building and running the phone needs (scripts/run.sh)
#   all  that and what the tests, benchmarks, fuzzers and the package check
#        need (scripts/test.sh, CI); the default
# Does nothing when they are all present already.
set -euo pipefail

# Building and running the phone, iaxcall and the demo server.
run_packages=(
  cmake ninja-build g++ pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools libgl-dev
  # The translations: lupdate and lrelease, and Qt's own texts in the user's language.
  qt6-l10n-tools qt6-translations-l10n
  qtkeychain-qt6-dev libsecret-1-0 gnome-keyring dbus
  libpulse-dev portaudio19-dev libasound2-dev libspeex-dev libspeexdsp-dev libgsm1-dev libssl-dev
  libopus-dev libspandsp-dev
  libsndfile1-dev nlohmann-json3-dev libcli11-dev libasound2-plugins
  libldap-dev
)

# Only the tests, benchmarks, fuzzers and the package check.
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev
  xvfb xauth imagemagick librsvg2-bin pulseaudio pulseaudio-utils
  iaxmodem tshark
  # A stand-in logind for the sleep test.
  python3-dbusmock
  # A real directory server for the directory search tests.
  slapd ldap-utils
  # The window as a screen reader sees it: a private accessibility bus and its
  # registry, walked and driven from Python.
  at-spi2-core python3-gi gir1.2-atspi-2.0
  # The runtime libraries of the Asterisk bundle in ../shared the interop tests start.
  libedit2 libjansson4 libxml2 libxslt1.1 libsqlite3-0 libssl3 libuuid1 libspeex1 libspeexdsp1
  dpkg-dev desktop-file-utils appstream groff-base lintian
  # Faster builds of the test trees: a linker and a compiler cache.
  mold ccache
)

case "${1:-all}" in
  run) packages=("${run_packages[@]}") ;;
  all) packages=("${run_packages[@]}" "${test_packages[@]}") ;;
  *) echo "usage: install-deps.sh [run|all]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get update
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
