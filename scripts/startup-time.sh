#!/usr/bin/env bash
# Start to first painted window: the program's login window against a bare Qt window,
# run by turns on one X display (Xvfb unless DISPLAY is set), median of RUNS each, in
# wall time and in CPU time (user + system; steadier on a busy machine).
# Goal: the program within 1.2 times the bare window. Build first (scripts/setup.sh).
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS="${RUNS:-7}"
PROGRAM="${PROGRAM:-build/orlimet/orlimet}"
BARE="${BARE:-build/bench/startup-bare}"
[ -x /usr/bin/time ] || { echo "needs /usr/bin/time (apt-get install time)" >&2; exit 2; }
for f in "$PROGRAM" "$BARE"; do
  [ -x "$f" ] || { echo "missing $f: build first" >&2; exit 2; }
done
if [ -z "${DISPLAY:-}" ]; then
  exec xvfb-run -a -s "-screen 0 1024x768x24" env QT_QPA_PLATFORM=xcb RUNS="$RUNS" PROGRAM="$PROGRAM" BARE="$BARE" "$0"
fi
# One run: "wall_ms cpu_ms".
TIMES=$(mktemp); trap 'rm -f "$TIMES"' EXIT
run() {
  /usr/bin/time -o "$TIMES" -f '%e %U %S' env ORLIMET_QUIT_AFTER_FIRST_PAINT=1 "$1" >/dev/null 2>&1
  awk '{ printf "%d %d\n", $1 * 1000, ($2 + $3) * 1000 }' "$TIMES"
}
median() { sort -n | awk '{a[NR]=$1} END {print a[int((NR+1)/2)]}'; }
run "$BARE" >/dev/null; run "$PROGRAM" >/dev/null # warm the caches
bw=(); bc=(); pw=(); pc=()
for _ in $(seq "$RUNS"); do
  read -r w c < <(run "$BARE"); bw+=("$w"); bc+=("$c")
  read -r w c < <(run "$PROGRAM"); pw+=("$w"); pc+=("$c")
done
m() { printf '%s\n' "$@" | median; }
echo "bare Qt window: wall $(m "${bw[@]}") ms (${bw[*]}), cpu $(m "${bc[@]}") ms"
echo "login window:   wall $(m "${pw[@]}") ms (${pw[*]}), cpu $(m "${pc[@]}") ms"
awk -v pw="$(m "${pw[@]}")" -v bw="$(m "${bw[@]}")" -v pc="$(m "${pc[@]}")" -v bc="$(m "${bc[@]}")" 'BEGIN {
  printf "ratio: wall %.2f, cpu %.2f (goal <= 1.20)\n", pw / bw, pc / bc; exit (pw / bw <= 1.2 ? 0 : 1) }'
