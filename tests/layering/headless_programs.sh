#!/usr/bin/env bash
# The headless programs (the command line and the page reader it runs) start where there is no
# desktop: none of them may load Qt Widgets or X11. Reads each program's NEEDED list.
set -euo pipefail
status=0
for program in "$@"; do
    needed=$(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]$/\1/p')
    if [ -z "$needed" ]; then
        echo "$program: no libraries read from its dynamic section"
        status=1
        continue
    fi
    forbidden=$(grep -E '^lib(Qt6(Widgets|PrintSupport|OpenGLWidgets)|X11|X11-xcb|xcb|Xext|Xi|xkbcommon-x11)\.so' <<<"$needed" || true)
    if [ -n "$forbidden" ]; then
        echo "$(basename "$program") loads what only the window may:" $forbidden
        status=1
    fi
done
[ "$status" -eq 0 ] && echo "Neither Qt Widgets nor X11 in: $*"
exit "$status"
