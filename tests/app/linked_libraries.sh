#!/usr/bin/env bash
# What the programs load at start, from their dynamic sections: the window starts without CUPS,
# Qt's printing, Qt PDF or the barcode reader's libraries (its modules load them on first use, and
# the modules must be there with them); quillet-cli never links widgets or X11.
#   linked_libraries.sh WINDOW CLI PRINTERS_MODULE READER_MODULE
set -euo pipefail
window=$1 cli=$2 printers=$3 reader=$4
fail() { echo "FAIL: $*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

window_needs=$(needed "$window")
[ -n "$window_needs" ] || fail "no NEEDED entries read from $window"
for lib in libcups libQt6PrintSupport libQt6Pdf libZXing libsane libopencv; do
  ! grep -q "^$lib" <<<"$window_needs" || fail "the window links $(grep "^$lib" <<<"$window_needs") at start"
done
grep -q '^libcups' <<<"$(needed "$printers")" || fail "the printers module does not bring CUPS"
grep -q '^libZXing' <<<"$(needed "$reader")" || fail "the reader module does not bring zxing-cpp"
for module in "$printers" "$reader"; do
  symbols=$(readelf --dyn-syms -W "$module")
  grep -q ' quillet_[a-z]*_module$' <<<"$symbols" || fail "$module: no entry point"
done

cli_needs=$(needed "$cli")
for lib in libQt6Widgets libX11 libQt6PrintSupport; do
  ! grep -q "^$lib" <<<"$cli_needs" || fail "quillet-cli links $(grep "^$lib" <<<"$cli_needs")"
done
echo "ok"
