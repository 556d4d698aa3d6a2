#!/usr/bin/env bash
# Builds the Debian package quillet_VERSION_ARCH.deb and the RPM quillet-VERSION-1.ARCH.rpm, with
# the same files and dependencies, for installing with
#   sudo apt install ./quillet_*.deb      (Debian, Astra Linux)
#   sudo dnf install ./quillet-*.rpm      (RED OS, ROSA; ALT: apt-get install ./quillet-*.rpm)
# in a build folder of its own (build-package), with Debian's hardening flags, and checks the .deb
# with lintian. Arguments go to the configure step; an office builds with its own public key and
# names itself as the package's maintainer:
#   scripts/package.sh -DQUILLET_PUBLIC_KEY=/path/to/public.key \
#     "-DQUILLET_PACKAGE_MAINTAINER=Отдел кадров <it@office.example>"
# Environment: PACKAGE_BUILD_DIR (build-package), CMAKE_ARGS (more configure arguments, split at
# spaces, e.g. a compiler launcher).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/setup.sh
quillet_install_packages

build="${PACKAGE_BUILD_DIR:-build-package}"
# Debian's own compiler and linker flags: fortified functions, stack protection, read-only
# relocations bound at start.
export DEB_BUILD_MAINT_OPTIONS="hardening=+all"
cppflags=$(dpkg-buildflags --get CPPFLAGS)
cxxflags=$(dpkg-buildflags --get CXXFLAGS)
ldflags=$(dpkg-buildflags --get LDFLAGS)
# Configured afresh each time, so that the package is built with exactly the arguments given now
# and never with a key or a maintainer remembered from an earlier run.
rm -f "$build/CMakeCache.txt"
# shellcheck disable=SC2086
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
  -DQUILLET_BENCH=OFF -DCMAKE_SKIP_INSTALL_ALL_DEPENDENCY=ON \
  -DCMAKE_CXX_FLAGS="$cppflags $cxxflags" \
  -DCMAKE_EXE_LINKER_FLAGS="$ldflags" -DCMAKE_SHARED_LINKER_FLAGS="$ldflags" \
  ${CMAKE_ARGS:-} "$@"
# Only what the package holds; the tests are built and run by ./test.
cmake --build "$build" -j"$(nproc)" --target quillet quillet-cli quillet_desktop_files
rm -f "$build"/quillet_*.deb "$build"/quillet-*.rpm
(cd "$build" && cpack -G "DEB;RPM")
deb=$(ls "$build"/quillet_*.deb)
rpm=$(ls "$build"/quillet-*.rpm)
lintian --fail-on error,warning "$deb"
echo "Packages: $deb $rpm"
