#!/usr/bin/env bash
# What the programs load at start, from their dynamic sections: the window starts without CUPS,
# Qt's printing, the printed statement with its sealing and PDF417 libraries (libcrypto), the
# workbooks' libxlsxwriter, Qt PDF or the barcode reader's libraries (its modules load them on
# first use, and the modules must be there with them); the default printer is asked by a helper
# that brings CUPS and no Qt; quillet-cli never links widgets or X11.
#   linked_libraries.sh WINDOW CLI PRINTERS READER STATEMENT WORKBOOK DEFAULT_PRINTER
set -euo pipefail
window=$1 cli=$2 printers=$3 reader=$4 statement=$5 workbook=$6 default_printer=$7
fail() { echo "FAIL: $*" >&2; exit 1; }
needed() { readelf -d "$1" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p'; }

window_needs=$(needed "$window")
[ -n "$window_needs" ] || fail "no NEEDED entries read from $window"
for lib in libcups libQt6PrintSupport libQt6Pdf libZXing libsane libopencv libcrypto libquillet-pack \
           libquillet_pdf417 libxlsxwriter; do
  ! grep -q "^$lib" <<<"$window_needs" || fail "the window links $(grep "^$lib" <<<"$window_needs") at start"
done
# Nor the print engine's own code: it is in the statement module.
window_symbols=$(nm -C --defined-only "$window")
! grep -q 'quillet::print::runPrint' <<<"$window_symbols" || fail "the window holds the print run"
grep -q '^libcups' <<<"$(needed "$printers")" || fail "the printers module does not bring CUPS"
grep -q '^libZXing' <<<"$(needed "$reader")" || fail "the reader module does not bring zxing-cpp"
grep -q '^libquillet-pack' <<<"$(needed "$statement")" || fail "the statement module does not bring the sealing library"
grep -q '^libxlsxwriter' <<<"$(needed "$workbook")" || fail "the workbook module does not bring libxlsxwriter"
for module in "$printers" "$reader" "$statement" "$workbook"; do
  symbols=$(readelf --dyn-syms -W "$module")
  grep -q ' quillet_[a-z]*_module$' <<<"$symbols" || fail "$module: no entry point"
done
helper_needs=$(needed "$default_printer")
grep -q '^libcups' <<<"$helper_needs" || fail "the default-printer helper does not ask CUPS"
! grep -q '^libQt6' <<<"$helper_needs" || fail "the default-printer helper links $(grep '^libQt6' <<<"$helper_needs")"

cli_needs=$(needed "$cli")
for lib in libQt6Widgets libX11 libQt6PrintSupport; do
  ! grep -q "^$lib" <<<"$cli_needs" || fail "quillet-cli links $(grep "^$lib" <<<"$cli_needs")"
done
echo "ok"
