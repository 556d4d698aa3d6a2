#!/usr/bin/env bash
# Builds the Debian package and the RPM from this build into a temporary folder. The .deb: lintian
# finds no error and no warning, and it depends on what the printed pages and the dialogs need
# besides what is found from the binaries. The .rpm: the same files, every library the binaries
# need among its requirements, the same fonts and translations, and it installs and runs.
#   debian_package.sh BUILD_DIR
set -euo pipefail
build=$1

out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

(cd "$build" && cpack -G "DEB;RPM" -B "$out" >"$out/cpack.log" 2>&1) || { cat "$out/cpack.log"; fail "cpack"; }
deb=$(ls "$out"/quillet_*.deb)
rpm=$(ls "$out"/quillet-*.rpm)

depends=$(dpkg-deb -f "$deb" Depends)
for package in fonts-liberation2 qt6-translations-l10n libqt6widgets6 libssl3; do
  [[ ", $depends," == *", $package"[\ ,]* ]] || fail "the package does not depend on $package: $depends"
done
# The programs' own libraries are in the package, not dependencies.
[[ $depends != *quillet* ]] || fail "the package depends on its own libraries: $depends"

lintian --fail-on error,warning "$deb" 2>/dev/null || fail "lintian"

# The RPM holds the same files (regular files and links) as the .deb, and no folder of the system's.
files() { sort; }
deb_files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {sub(/^\./, "", $6); print $6}' | files)
rpm_files=$(rpm -qp --qf '[%{FILEMODES:perms} %{FILENAMES}\n]' "$rpm" | awk '$1 !~ /^d/ {print $2}' | files)
[ "$deb_files" = "$rpm_files" ] || fail "the .rpm and the .deb differ: $(diff <(echo "$deb_files") <(echo "$rpm_files"))"
for dir in /usr /usr/bin /usr/share /usr/share/man/man1 /usr/share/applications /usr/share/icons/hicolor; do
  ! rpm -qpl "$rpm" | grep -qx "$dir" || fail "the .rpm claims the system's folder $dir"
done

# Every library the packaged binaries load, except their own, is required by the RPM.
requires=$(rpm -qpR "$rpm")
mkdir "$out/deb"
dpkg-deb -x "$deb" "$out/deb"
needed=$(find "$out/deb" -type f \( -path '*/bin/*' -o -name '*.so*' \) -exec objdump -p {} \; \
           | awk '$1 == "NEEDED" {print $2}' | sort -u | grep -v '^libquillet')
[ -n "$needed" ] || fail "the packaged binaries need no library?"
for soname in $needed; do
  grep -qxF "$soname()(64bit)" <<<"$requires" || fail "the .rpm does not require $soname"
done
! grep -q quillet <<<"$requires" || fail "the .rpm requires its own libraries: $(grep quillet <<<"$requires")"
! rpm -qp --provides "$rpm" | grep -q 'libquillet' || fail "the .rpm offers its own libraries to others"
# The fonts and Qt's translations, by the names the RPM distributions give them.
grep -q '^(liberation-serif-fonts or .*fonts-ttf-liberation' <<<"$requires" || fail "the .rpm does not require the Liberation fonts"
grep -q '^(qt6-qttranslations or qt6-translations)' <<<"$requires" || fail "the .rpm does not require Qt's translations"

# Installed from the RPM into an empty root, the command line runs.
root="$out/root"
rpm --root "$root" --initdb
rpm --root "$root" -i --nodeps --noscripts "$rpm" 2>/dev/null || fail "the .rpm does not install"
[ "$(env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 "$root/usr/bin/quillet-cli" --version)" = "quillet-cli $(rpm -qp --qf '%{VERSION}' "$rpm")" ] \
  || fail "quillet-cli from the .rpm does not run"
[ -f "$root/usr/share/man/ru/man1/quillet-cli.1.gz" ] || fail "the .rpm has no Russian manual"
echo "ok"
