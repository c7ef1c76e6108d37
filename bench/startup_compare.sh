#!/usr/bin/env bash
# Start-up against a yardstick: Tidelark and a bare Qt Quick window of the same size
# (bench/minimal_window) started alternately on one virtual X display, each run in a fresh
# profile. Prints both medians and Tidelark's ratios for the time from process start to the
# first frame and for the proportional memory (Pss) 5 s after it. Ratios from the same run
# cancel most of the machine's noise.
#
#   scripts/build && bench/startup_compare.sh [runs]      (default 7, after one warm-up each)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIDELARK_BUILD_DIR:-$root/build}
app="$build/host/tidelark"
minimal="$build/bench/minimal_window/bench_minimal_window"
runs=${1:-7}
settle=${TIDELARK_BENCH_SETTLE:-5}
for program in "$app" "$minimal"; do
    [ -x "$program" ] || { echo "startup_compare: build first (scripts/build): $program" >&2; exit 1; }
done
if [ -z "${TIDELARK_BACKEND_URL:-}" ]; then
    env_file="${TIDELARK_BACKEND_DIR:-$root/var/backend}/env"
    [ -f "$env_file" ] && { set -a; . "$env_file"; set +a; }
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1300x820x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# run <program>: prints "<ms to first frame> <Pss KiB settle s later>"
run() {
    local program=$1 home start pid shown pss
    home=$(mktemp -d "$work/home.XXXX")
    start=$(date +%s%3N)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >"$home/log.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 600); do
        grep -qs "First frame shown at" "$home/log.txt" && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
    done
    shown=$(sed -n 's/.*First frame shown at \([0-9]*\).*/\1/p' "$home/log.txt" | head -1)
    if [ -z "$shown" ]; then
        cat "$home/log.txt" >&2
        kill $pid 2>/dev/null || true
        return 1
    fi
    sleep "$settle"
    pss=$(awk '/^Pss:/ {print $2}' "/proc/$pid/smaps_rollup")
    kill $pid; wait $pid 2>/dev/null || true
    echo "$((shown - start)) $pss"
}

run "$app" >/dev/null
run "$minimal" >/dev/null
app_frames=() app_pss=() min_frames=() min_pss=()
for ((i = 1; i <= runs; i++)); do
    read -r f p < <(run "$app")
    app_frames+=("$f") app_pss+=("$p")
    read -r mf mp < <(run "$minimal")
    min_frames+=("$mf") min_pss+=("$mp")
    echo "run $i: tidelark ${f} ms, $((p / 1024)) MiB Pss; minimal ${mf} ms, $((mp / 1024)) MiB Pss"
done
af=$(printf '%s\n' "${app_frames[@]}" | median)
ap=$(printf '%s\n' "${app_pss[@]}" | median)
mf=$(printf '%s\n' "${min_frames[@]}" | median)
mp=$(printf '%s\n' "${min_pss[@]}" | median)
echo "median first frame: tidelark $af ms, minimal $mf ms, ratio $(awk -v a="$af" -v b="$mf" 'BEGIN {printf "%.2f", a / b}')"
echo "median Pss ${settle} s later: tidelark $((${ap%.*} / 1024)) MiB, minimal $((${mp%.*} / 1024)) MiB, ratio $(awk -v a="$ap" -v b="$mp" 'BEGIN {printf "%.2f", a / b}')"
