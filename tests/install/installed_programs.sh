#!/usr/bin/env bash
# Installs the build into a temporary root and runs the installed programs from an empty folder,
# with a fresh home, no display and no library path: whatever they need must come from the
# prefix or from the system.
#   installed_programs.sh BUILD_DIR PREFIX VERSION SAMPLE.qlt
set -euo pipefail
build=$1 prefix=$2 version=$3 sample=$4

root=$(mktemp -d)
pid=
cleanup() {
  [ -n "$pid" ] && kill "$pid" 2>/dev/null || true
  [ -n "${window:-}" ] && kill "$window" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

DESTDIR="$root/dest" cmake --install "$build" >/dev/null
bin="$root/dest$prefix/bin"
mkdir "$root/home" "$root/work"
cd "$root/work"
run() { env -i PATH=/usr/bin:/bin HOME="$root/home" LC_ALL=C.UTF-8 "$@"; }

# The programs' own libraries are those installed beside them, not the build tree's. (The window
# links none at start: its statement module brings the sealing library.)
own_libraries() {
  local libs
  libs=$(run ldd "$1" | grep quillet || true)
  [ -n "$libs" ] || fail "$1: links none of its own libraries?"
  ! grep -q "not found" <<<"$libs" || fail "$1: $libs"
  while read -r line; do
    [[ $line == *"=> $root/dest/"* ]] || fail "$1 takes a library from outside the install: $line"
  done <<<"$libs"
}
own_libraries "$bin/quillet-cli"
! run ldd "$bin/quillet" | grep -q "not found" || fail "quillet: $(run ldd "$bin/quillet" | grep 'not found')"

# The page reader that decodes scanned files is installed with the programs' libraries and finds
# them (the programs find it relative to themselves).
reader=$(find "$root/dest$prefix" -name quillet-pages -type f -perm -u+x)
[ -n "$reader" ] || fail "the page reader quillet-pages is not installed"
! run ldd "$reader" | grep -q "not found" || fail "quillet-pages: $(run ldd "$reader" | grep 'not found')"

# So are the modules the window loads on first use, with every library they need.
for module in libquillet-printers.so libquillet-reader.so libquillet-statement.so libquillet-workbook.so; do
  path=$(find "$root/dest$prefix" -name "$module" -type f)
  [ -n "$path" ] || fail "the window's module $module is not installed"
  ! run ldd "$path" | grep -q "not found" || fail "$module: $(run ldd "$path" | grep 'not found')"
  [ "$module" != libquillet-statement.so ] || own_libraries "$path"
done

# Both answer --version without a display.
[ "$(run "$bin/quillet" --version)" = "quillet $version" ] || fail "quillet --version: $(run "$bin/quillet" --version 2>&1)"
[ "$(run "$bin/quillet-cli" --version)" = "quillet-cli $version" ] || fail "quillet-cli --version"

# Printing needs nothing from the working folder and writes nothing into it but the statement.
out=$(run QT_QPA_PLATFORM=offscreen "$bin/quillet-cli" print "$sample" -o statement.pdf) \
  || fail "quillet-cli print exited with $?"
[[ $out == *statement.pdf* ]] || fail "quillet-cli print said: $out"
[ "$(head -c 5 statement.pdf)" = "%PDF-" ] || fail "statement.pdf is not a PDF"
[ "$(ls -A)" = "statement.pdf" ] || fail "print left in the working folder: $(ls -A)"

# Started as the menu starts it, the window makes ~/Quillet and works there: the directories it
# writes at start-up appear in it, and nothing in the folder it was started from.
run QT_QPA_PLATFORM=offscreen "$bin/quillet" >"$root/window.log" 2>&1 &
pid=$!
for _ in $(seq 100); do
  [ -f "$root/home/Quillet/okv.csv" ] && break
  kill -0 "$pid" 2>/dev/null || fail "the window ended at start: $(cat "$root/window.log")"
  sleep 0.2
done
[ -f "$root/home/Quillet/okv.csv" ] || fail "the window did not work in ~/Quillet: $(ls -AR "$root/home")"
# It asks the system for its default printer at start through the installed helper, in a child
# process, and loads no CUPS itself. ($pid runs `run`; the window is its child.)
helper=$(find "$root/dest$prefix" -name quillet-default-printer -type f -perm -u+x)
[ -n "$helper" ] || fail "the default-printer helper quillet-default-printer is not installed"
! run ldd "$helper" | grep -q "not found" || fail "quillet-default-printer: $(run ldd "$helper" | grep 'not found')"
run "$helper" >/dev/null || fail "quillet-default-printer exited with $?"
window=$(pgrep -P "$pid" | head -n1)
[ -n "$window" ] || fail "the window is not running: $(cat "$root/window.log")"
! grep -q 'libcups' "/proc/$window/maps" || fail "the window loaded CUPS at start"
[ "$(ls -A)" = "statement.pdf" ] || fail "the window wrote into the folder it was started from: $(ls -A)"
echo "ok"
