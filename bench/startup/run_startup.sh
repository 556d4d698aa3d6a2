#!/usr/bin/env bash
# The program's start-up and memory beside a bare Qt Widgets window of nine tabs and forty fields,
# in the same run: the two are started in turn (A B B A ...), so that a machine growing slower or
# faster during the run moves both alike.
#
#   xvfb-run -a -s "-screen 0 1280x1024x24" bench/startup/run_startup.sh BUILD_DIR [RUNS]
#
# Start-up is exec to the first window mapped. Memory is the resident size 4 s after the start;
# the program's is taken with the example declaration loaded through its own start-up offer
# (answered with xdotool), as a user who goes on with a saved statement has it.
# Prints every run's figures, then the medians and the ratios program / bare window. With
# CALLGRIND=1 it also counts the instructions each executes from exec to its window mapped
# (valgrind's callgrind), a figure a busy machine does not move.
set -euo pipefail
build=$(cd "$1" && pwd)
runs=${2:-11}
timer=$build/bench/startup/bench_map_timer
bare=$build/bench/startup/bench_bare_window
program=$build/app/quillet
sample=$(cd "$(dirname "$0")/../.." && pwd)/examples/sample.qlt
[ -n "${DISPLAY:-}" ] || { echo "no DISPLAY: run under xvfb-run" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir "$work/empty" "$work/loaded"
cp "$sample" "$work/loaded/"
export QT_QPA_PLATFORM=xcb LC_ALL=C.UTF-8
if [ -z "${XDG_RUNTIME_DIR:-}" ]; then
  export XDG_RUNTIME_DIR=$work/runtime
  mkdir -m 700 "$XDG_RUNTIME_DIR"
fi
# The first start writes the directories into the working folder; the starts measured find them
# there, as every later start of the program does.
QUILLET_HOME=$work/empty "$timer" "$program" >/dev/null
QUILLET_HOME=$work/loaded "$timer" --hold 2 "$program" >/dev/null &
load_example() {
  # The offer to load a saved declaration, then the file dialog; each given the keyboard before it
  # is typed into. A window that does not come in time leaves the run without the example, and
  # the run says so.
  local id
  id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Внимание$' | head -n1) || true
  [ -n "$id" ] && xdotool windowfocus --sync "$id" key Return || { echo "no load offer" >&2; return 0; }
  id=$(timeout 10 xdotool search --sync --onlyvisible --name '^Загрузить справку$' | head -n1) || true
  [ -n "$id" ] && xdotool windowfocus --sync "$id" type --delay 0 sample.qlt || { echo "no file dialog" >&2; return 0; }
  xdotool key Return || true
}
load_example
wait

figure() { sed -n "s/^$1 //p" <<<"$2"; }
median() { sort -n | awk '{a[NR]=$1} END {m=(NR%2)?a[(NR+1)/2]:(a[NR/2]+a[NR/2+1])/2; printf "%.2f", m}'; }
: >"$work/start.bare" >"$work/start.program" >"$work/rss.bare" >"$work/rss.program"
for ((i = 0; i < runs; ++i)); do
  order=(bare program)
  ((i % 2)) && order=(program bare)
  for who in "${order[@]}"; do
    if [ "$who" = bare ]; then
      out=$("$timer" "$bare")
    else
      out=$(QUILLET_HOME=$work/empty "$timer" "$program")
    fi
    figure mapped_ms "$out" >>"$work/start.$who"
  done
  for who in "${order[@]}"; do
    if [ "$who" = bare ]; then
      out=$("$timer" --hold 4 "$bare")
    else
      out=$(QUILLET_HOME=$work/loaded "$timer" --hold 4 "$program" & load_example; wait)
    fi
    figure rss_kb "$out" >>"$work/rss.$who"
  done
  echo "run $((i + 1)): start-up $(tail -n1 "$work/start.program") ms vs $(tail -n1 "$work/start.bare") ms," \
       "memory $(tail -n1 "$work/rss.program") kB vs $(tail -n1 "$work/rss.bare") kB"
done
sp=$(median <"$work/start.program") sb=$(median <"$work/start.bare")
rp=$(median <"$work/rss.program") rb=$(median <"$work/rss.bare")
echo "start-up (exec to window mapped), median of $runs: program $sp ms, bare window $sb ms, ratio $(awk "BEGIN {printf \"%.2f\", $sp / $sb}")"
echo "memory (resident after 4 s), median of $runs: program $(awk "BEGIN {printf \"%.1f\", $rp / 1024}") MB, bare window $(awk "BEGIN {printf \"%.1f\", $rb / 1024}") MB, ratio $(awk "BEGIN {printf \"%.2f\", $rp / $rb}")"

if [ -n "${CALLGRIND:-}" ]; then
  count() {
    "$timer" valgrind --tool=callgrind --callgrind-out-file="$work/callgrind.$1" "${@:2}" >/dev/null 2>&1 || true
    sed -n 's/^summary: //p' "$work/callgrind.$1"
  }
  ib=$(count bare "$bare")
  ip=$(QUILLET_HOME=$work/empty count program "$program")
  echo "instructions to the window mapped: program $ip, bare window $ib, ratio $(awk "BEGIN {printf \"%.2f\", $ip / $ib}")"
fi
