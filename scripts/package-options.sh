# Sourced by test.sh and test-package.sh, after `root` is set: the CMake
# options of the tree the package is made from. The flags are those Debian
# builds its own packages with, all hardening on (fortified functions, stack
# protector, read-only relocations bound at start). The normal test tree is
# configured with them, so the package check packs the very programs the
# tests ran instead of building them again. Given on the command line, not
# through the environment, so that an existing build tree takes them too.
export DEB_BUILD_MAINT_OPTIONS=hardening=+all
debian_flags() { (cd "$root" && dpkg-buildflags --get "$1"); }
package_options=(
  -DCMAKE_INSTALL_PREFIX=/usr -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON
  -DCMAKE_C_FLAGS="$(debian_flags CPPFLAGS) $(debian_flags CFLAGS)"
  -DCMAKE_CXX_FLAGS="$(debian_flags CPPFLAGS) $(debian_flags CXXFLAGS)"
  -DCMAKE_EXE_LINKER_FLAGS="$(debian_flags LDFLAGS)"
)
