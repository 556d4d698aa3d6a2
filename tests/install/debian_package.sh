#!/usr/bin/env bash
# Builds the Debian package from this build into a temporary folder and has lintian check it:
# no error and no warning, and the dependencies the printed pages and the dialogs need besides
# those found from the binaries.
#   debian_package.sh BUILD_DIR
set -euo pipefail
build=$1

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G DEB -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/quillet_*.deb)

depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-liberation2 qt6-translations-l10n libqt6widgets6 libssl3; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: $depends"
done
# The programs' own libraries are in the package, not dependencies.
[[ $depends != *quillet* ]] || fail "the package depends on its own libraries: $depends"

lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian"
echo "ok"
