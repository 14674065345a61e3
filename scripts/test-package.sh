#!/usr/bin/env bash
# Builds the Debian package, installs it with apt as a user of it would, and
# starts the installed programs from /usr/bin. Installs software system-wide,
# so it is run by CI (.ci/run), not by scripts/test.sh on a developer's machine;
# `--keep` leaves the package installed afterwards.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
"$root/scripts/install-deps.sh" all

# Made from the normal test tree, with the options scripts/test.sh gives it,
# so after a test run nothing is built again. Without one, only what the
# package holds is built (the install step does not ask for the tests).
# CPack strips the debugging symbols.
dir="$root/build/test"
. "$root/scripts/package-options.sh"
"$root/scripts/build.sh" "$dir" --target veskphone --target iaxcall --target iax-testserver --target manpages \
  -DVESK_WERROR=ON "${package_options[@]}"
rm -f "$dir"/veskphone_*.deb
(cd "$dir" && cpack -G DEB)
deb=$(ls "$dir"/veskphone_*.deb)
dpkg-deb --info "$deb" | sed -n '/Depends/p;/Recommends/p'
# Debian's package checker: an error fails the check, warnings are shown.
lintian --fail-on error "$deb"

sudo_cmd=()
[ "$(id -u)" -eq 0 ] || sudo_cmd=(sudo)
export DEBIAN_FRONTEND=noninteractive
"${sudo_cmd[@]}" apt-get install -y --no-install-recommends "$deb"

# Started from /usr/bin with no display and no build tree in reach.
(cd / && env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM /usr/bin/veskphone --version)
(cd / && /usr/bin/iaxcall --help >/dev/null)
(cd / && /usr/bin/iax-testserver --help >/dev/null)
for program in veskphone iaxcall iax-testserver; do
  (cd / && env -u DISPLAY -u WAYLAND_DISPLAY QT_QPA_PLATFORM=offscreen /usr/bin/$program --version | grep -q .)
done
for f in /usr/share/applications/com.vesk_software.VeskPhone.desktop \
         /usr/share/metainfo/com.vesk_software.VeskPhone.metainfo.xml \
         /usr/share/icons/hicolor/48x48/apps/veskphone.png \
         /usr/share/man/man1/veskphone.1.gz /usr/share/man/man1/iaxcall.1.gz \
         /usr/share/man/man1/iax-testserver.1.gz /usr/share/doc/veskphone/copyright \
         /usr/share/doc/veskphone/changelog.gz /usr/share/doc/veskphone/examples/iax-testserver.conf; do
  [ -f "$f" ] || { echo "missing after install: $f" >&2; exit 1; }
done
desktop-file-validate /usr/share/applications/com.vesk_software.VeskPhone.desktop
appstreamcli validate --no-net /usr/share/metainfo/com.vesk_software.VeskPhone.metainfo.xml
# The installed phone starts and shows its window (off-screen, its own home).
home=$(mktemp -d)
trap 'rm -rf "$home"' EXIT
(cd / && HOME="$home" XDG_CONFIG_HOME="$home/config" XDG_RUNTIME_DIR="$home" QT_QPA_PLATFORM=offscreen \
  /usr/bin/veskphone --screenshot "$home/shot.png")
[ -s "$home/shot.png" ]
echo "package check passed: $(basename "$deb")"

if [ "${1:-}" != "--keep" ]; then
  "${sudo_cmd[@]}" apt-get remove -y veskphone >/dev/null
fi
