#!/usr/bin/env bash
# The window's CPU share while a child draws (docs/benchmarks.md, "Fourth round").
#   bench/window-cpu.sh PROGRAM [KEPT_POINTS]
# PROGRAM opens its 1280x720 window on an Xvfb display of its own (no GPU: SDL's software
# renderer), on a fresh data folder; with KEPT_POINTS the slate keeps a drawing of that many
# points from the start (scribbles of 1,000 points, made by bench_program_run beside PROGRAM). After 2 s, xdotool draws 6 wavy strokes of 100 moves, a
# move every 16 ms (about 10 s in all). The share is the program's utime + stime from
# /proc/PID/stat over the wall time of the drawing; 5 idle seconds after it are measured the
# same way. With FBDIR=folder the screen is kept as XWD files after the drawing and the idle.
set -euo pipefail
PROG=$1
D=:$((150 + RANDOM % 50))
Xvfb "$D" -screen 0 1600x900x24 -nolisten tcp ${FBDIR:+-fbdir $FBDIR} >/dev/null 2>&1 &
XPID=$!
PID=
DATA=$(mktemp -d)
trap 'kill $PID $XPID 2>/dev/null || true; rm -rf "$DATA"' EXIT
if [ -n "${2:-}" ]; then
  "$(dirname "$PROG")/bench_program_run" --kept-drawing "$DATA" "$2"
fi
sleep 1
DISPLAY=$D SDL_AUDIODRIVER=dummy "$PROG" --data-dir "$DATA" >/dev/null 2>&1 &
PID=$!
WIN=$(DISPLAY=$D xdotool search --sync --name '^Tallyhop Slate$' | head -1)
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$PID/stat"; }
share() {  # ticks before, ticks after, wall before, wall after
  awk -v t=$(($2 - $1)) -v hz="$(getconf CLK_TCK)" -v w0="$3" -v w1="$4" \
    'BEGIN{printf "%.2f s CPU over %.2f s: %.1f%% of a core\n", t/hz, w1-w0, 100*t/hz/(w1-w0)}'
}
cmds=()
for s in 0 1 2 3 4 5; do
  y0=$((200 + s * 60))
  cmds+=(mousemove --window "$WIN" 300 "$y0" mousedown 1)
  for i in $(seq 1 100); do
    y=$(awk -v i="$i" -v y0="$y0" 'BEGIN{printf "%d", y0 + 40*sin(i*0.2)}')
    cmds+=(mousemove --window "$WIN" $((300 + i * 6)) "$y" sleep 0.016)
  done
  cmds+=(mouseup 1)
done
t0=$(ticks); w0=$(date +%s.%N)
DISPLAY=$D xdotool "${cmds[@]}"
t1=$(ticks); w1=$(date +%s.%N)
echo "drawing: $(share "$t0" "$t1" "$w0" "$w1")"
[ -n "${FBDIR:-}" ] && cp "$FBDIR/Xvfb_screen0" "$FBDIR/after-drawing.xwd"
t0=$(ticks); w0=$(date +%s.%N); sleep 5; t1=$(ticks); w1=$(date +%s.%N)
echo "idle: $(share "$t0" "$t1" "$w0" "$w1")"
[ -n "${FBDIR:-}" ] && cp "$FBDIR/Xvfb_screen0" "$FBDIR/after-idle.xwd"
exit 0
