#!/usr/bin/env bash
# The installed menu entry, metainfo, icon and manual pages are what the desktop's tools accept,
# the Russian manual pages are found by `man -L ru`, and the manuals of quillet-cli, English and
# Russian, cover every command that its help names.
#   installed_desktop_files.sh BUILD_DIR PREFIX APP_ID
set -euo pipefail
build=$1 prefix=$2 id=$3

root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root" cmake --install "$build" >/dev/null
share="$root$prefix/share"

desktop-file-validate "$share/applications/$id.desktop"
appstreamcli validate --no-net "$share/metainfo/$id.metainfo.xml"
grep -qx "Icon=$id" "$share/applications/$id.desktop" || fail "the menu entry names another icon"
[ -f "$share/icons/hicolor/scalable/apps/$id.svg" ] || fail "no scalable icon"
for png in "$share"/icons/hicolor/*x*/apps/"$id".png; do
  size=$(basename "$(dirname "$(dirname "$png")")")
  # A PNG's width and height are the two big-endian words after its signature and chunk header.
  read -r width height < <(od -An -j16 -N8 --endian=big -tu4 "$png")
  actual="${width}x${height}"
  [ "$actual" = "$size" ] || fail "$png is $actual"
done

for dir in man1 ru/man1; do
  for page in quillet quillet-cli; do
    warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$share/man/$dir/$page.1.gz" 2>&1 >/dev/null)
    [ -z "$warnings" ] || fail "man $dir/$page: $warnings"
    # The one-line description that whatis and apropos show.
    lexgrog "$share/man/$dir/$page.1.gz" | grep -q "\"$page - " || fail "man $dir/$page: no NAME line for whatis"
  done
done
# `man -L ru` finds the Russian pages beside the English ones and renders them in Russian.
for page in quillet quillet-cli; do
  russian=$(MANPATH="$share/man" LC_ALL=C.UTF-8 MANWIDTH=100 man -L ru "$page" 2>&1) || fail "man -L ru $page: $russian"
  grep -q "^ОПИСАНИЕ" <<<"$russian" || fail "man -L ru $page is not the Russian page: $(head -5 <<<"$russian")"
  english=$(MANPATH="$share/man" LC_ALL=C.UTF-8 MANWIDTH=100 man -L en "$page" 2>&1)
  grep -q "^DESCRIPTION" <<<"$english" || fail "man -L en $page is not the English page"
done
manual=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/man1/quillet-cli.1.gz" 2>/dev/null)
manual_ru=$(LC_ALL=C.UTF-8 MANWIDTH=200 man -l "$share/man/ru/man1/quillet-cli.1.gz" 2>/dev/null)
commands=$(LC_ALL=C.UTF-8 "$root$prefix/bin/quillet-cli" --help | sed -n '/^Commands:/,/^$/s/^  \([a-z-]\+\).*/\1/p')
[ -n "$commands" ] || fail "quillet-cli --help lists no commands"
for command in $commands; do
  grep -q "^ *$command\b" <<<"$manual" || fail "man quillet-cli does not describe $command"
  [[ $command == --* ]] || grep -q "^ *quillet-cli $command\b" <<<"$manual" \
    || fail "man quillet-cli gives no example of $command"
done
# The Russian page covers every command too, with an example.
for command in $commands; do
  grep -q "^ *$command\b" <<<"$manual_ru" || fail "the Russian man quillet-cli does not describe $command"
  [[ $command == --* ]] || grep -q "^ *quillet-cli $command\b" <<<"$manual_ru" \
    || fail "the Russian man quillet-cli gives no example of $command"
done
echo "ok"
