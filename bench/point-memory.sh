#!/usr/bin/env bash
# Memory a recorded point costs in the program (docs/benchmarks.md, "Fifth round").
#   bench/point-memory.sh PROGRAM [RUNS]
# Runs PROGRAM headless on fresh data folders with a script of 1,000 straight drags of 1,000
# points each (999 moves after the press; the release adds none), their ends spread at random
# (fixed seed) over the slate, and with a script of no strokes; each with a screenshot at the
# end (the whole picture is drawn: stroke layer, checkpoints) and without. The peak resident
# set comes from /usr/bin/time -v; a point's share is (peak - peak with no strokes) / 1,000,000,
# in bytes (the peaks are KiB). RUNS (default 3) empty runs are taken, their mean subtracted.
set -euo pipefail
PROG=$(realpath "$1")
RUNS=${2:-3}
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
awk 'BEGIN {
  x = 16
  print "frames 2"
  for (k = 0; k < 1000; k++) {
    for (j = 0; j < 4; j++) { x = (x * 16807) % 2147483647; u[j] = x / 2147483647 }
    printf "drag %.2f %.2f %.2f %.2f 999\n", 250 + 780 * u[0], 60 + 600 * u[1], 250 + 780 * u[2], 60 + 600 * u[3]
  }
  print "frames 2"
}' >"$WORK/strokes.script"
printf 'frames 2\nframes 2\n' >"$WORK/empty.script"

peak() {  # script, extra flags...
  local data
  data=$(mktemp -d "$WORK/data.XXXX")
  /usr/bin/time -f %M -o "$WORK/peak" "$PROG" --headless --data-dir "$data" --script "$@" >/dev/null
  rm -rf "$data"
  cat "$WORK/peak"
}

for mode in headless screenshot; do
  flags=()
  [ "$mode" = screenshot ] && flags=(--screenshot "$WORK/shot.png")
  empty=0
  for ((i = 0; i < RUNS; i++)); do empty=$((empty + $(peak "$WORK/empty.script" "${flags[@]}"))); done
  full=$(peak "$WORK/strokes.script" "${flags[@]}")
  awk -v m="$mode" -v e="$empty" -v n="$RUNS" -v f="$full" 'BEGIN {
    printf "%s: peak %.1f MB, with no strokes %.1f MB, %.1f bytes a point\n", m, f / 1024, e / n / 1024, (f - e / n) * 1024 / 1e6
  }'
done
