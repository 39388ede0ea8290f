#!/usr/bin/env bash
# Start to first painted window: the program's login window against a bare Qt window,
# run by turns on one X display (Xvfb unless DISPLAY is set), median of RUNS each.
# Goal: the program within 1.2 times the bare window. Build first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${RUNS:-7}"
PROGRAM="${PROGRAM:-build/orlimet/orlimet}"
BARE="${BARE:-build/bench/startup-bare}"
for f in "$PROGRAM" "$BARE"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb RUNS="$RUNS" PROGRAM="$PROGRAM" BARE="$BARE" "$0"
fi
ms() { local s e; s=$(date +%s%N); "$@" >/dev/null 2>&1; e=$(date +%s%N); echo $(( (e - s) / 1000000 )); }
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
prog=(); bare=()
run() { ms env ORLIMET_QUIT_AFTER_FIRST_PAINT=1 "$1"; }
run "$BARE" >/dev/null; run "$PROGRAM" >/dev/null # warm the caches
for _ in $(seq "$RUNS"); do
  bare+=("$(run "$BARE")")
  prog+=("$(run "$PROGRAM")")
done
b=$(printf '%s\n' "${bare[@]}" | median)
p=$(printf '%s\n' "${prog[@]}" | median)
echo "bare Qt window: ${b} ms (${bare[*]})"
echo "login window:   ${p} ms (${prog[*]})"
awk -v p="$p" -v b="$b" 'BEGIN { r = p / b; printf "ratio: %.2f (goal <= 1.20)\n", r; exit (r <= 1.2 ? 0 : 1) }'
