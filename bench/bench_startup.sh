#!/usr/bin/env bash
# Start-up: milliseconds from process start to the first frame on screen, and resident memory
# 5 s after that frame, median of 5 runs, under a virtual X display at 1300 x 820, each run in a
# fresh profile against the local backend (scripts/backend start).
#
#   scripts/build && bench/bench_startup.sh [runs]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIDELARK_BUILD_DIR:-$root/build}
app="$build/host/tidelark"
runs=${1:-5}
if [ -z "${TIDELARK_BACKEND_URL:-}" ]; then
    env_file="${TIDELARK_BACKEND_DIR:-$root/var/backend}/env"
    [ -f "$env_file" ] && { set -a; . "$env_file"; set +a; }
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1300x820x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
trap 'kill $xvfb 2>/dev/null || true' EXIT
sleep 1

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

frames=() rss=()
for ((i = 1; i <= runs; i++)); do
    home=$(mktemp -d)
    start=$(date +%s%3N)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" DISPLAY=$display QT_QPA_PLATFORM=xcb \
        "$app" >"$home/log.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 300); do
        grep -q "First frame shown at" "$home/log.txt" && break
        sleep 0.1
    done
    shown=$(sed -n 's/.*First frame shown at \([0-9]*\).*/\1/p' "$home/log.txt" | head -1)
    [ -n "$shown" ] || { cat "$home/log.txt" >&2; kill $pid; exit 1; }
    sleep 5
    kb=$(awk '/^VmRSS:/ {print $2}' "/proc/$pid/status")
    kill $pid; wait $pid 2>/dev/null || true
    rm -rf "$home"
    frames+=($((shown - start)))
    rss+=($((kb / 1024)))
    echo "run $i: first frame ${frames[-1]} ms, resident ${rss[-1]} MiB"
done
echo "median: first frame $(printf '%s\n' "${frames[@]}" | median) ms, resident $(printf '%s\n' "${rss[@]}" | median) MiB"
