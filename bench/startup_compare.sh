#!/usr/bin/env bash
# Start-up against a yardstick: Tidelark and a bare Qt Quick window of the same size
# (bench/minimal_window) started alternately on one virtual X display, each run in a fresh
# profile. Prints both medians and Tidelark's ratios for the time from process start to the
# first frame and for the proportional memory (Pss) 5 s after it. Ratios from the same run
# cancel most of the machine's noise.
#
# signed-in: Tidelark starts with the demo account's session in its secret store (signed in
# over the local backend's REST before each run; under a private session bus, where the
# keychain is whatever answers there, else the file store) and is measured to the first feed
# card drawn with its picture, and Pss 5 s after that; the minimal window as above.
#
#   scripts/build && bench/startup_compare.sh [signed-in] [runs]   (default 7, after one warm-up each)
set -euo pipefail
mode=first-frame
if [ "${1:-}" = signed-in ]; then
    mode=signed-in
    shift
fi
if [ "$mode" = signed-in ] && [ -z "${TIDELARK_BENCH_BUS:-}" ]; then
    exec env TIDELARK_BENCH_BUS=1 dbus-run-session -- "$0" signed-in "$@"
fi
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
if [ "$mode" = signed-in ]; then
    for name in TIDELARK_BACKEND_URL TIDELARK_PUBLISHABLE_KEY TIDELARK_DEMO_EMAIL TIDELARK_DEMO_PASSWORD; do
        [ -n "${!name:-}" ] || { echo "startup_compare: $name unset (scripts/backend start)" >&2; exit 1; }
    done
fi

display=:$((90 + RANDOM % 100))
Xvfb "$display" -screen 0 1300x820x24 -nolisten tcp >/dev/null 2>&1 &
xvfb=$!
work=$(mktemp -d)
trap 'kill $xvfb 2>/dev/null || true; rm -rf "$work"' EXIT
sleep 1

median() { sort -n | awk '{a[NR]=$1} END {print (NR%2) ? a[(NR+1)/2] : (a[NR/2]+a[NR/2+1])/2}'; }

# Signs the demo account in and stores the session where the program looks for it when no
# keychain answers (mode 0600 in a 0700 directory, as the program writes it).
store_session() {
    local home=$1 dir host
    dir="$home/.local/share/Tidelark/Tidelark"
    host=$(python3 -c 'import sys, urllib.parse; print(urllib.parse.urlparse(sys.argv[1]).hostname.split(".")[0])' "$TIDELARK_BACKEND_URL")
    mkdir -p "$dir" && chmod 700 "$dir"
    curl -sf -X POST "${TIDELARK_BACKEND_URL%/}/auth/v1/token?grant_type=password" \
        -H "apikey: $TIDELARK_PUBLISHABLE_KEY" -H 'Content-Type: application/json' \
        -d "$(python3 -c 'import json, sys; print(json.dumps({"email": sys.argv[1], "password": sys.argv[2]}))' \
            "$TIDELARK_DEMO_EMAIL" "$TIDELARK_DEMO_PASSWORD")" |
        python3 -c 'import json, sys; session = json.load(sys.stdin); print(json.dumps({"sb-" + sys.argv[1] + "-auth-token": json.dumps(session, separators=(",", ":"))}))' "$host" \
            >"$dir/secrets.json"
    chmod 600 "$dir/secrets.json"
}

# run <program> <line>: prints "<ms to the line> <Pss KiB settle s later>"
run() {
    local program=$1 line=$2 home start pid shown pss
    home=$(mktemp -d "$work/home.XXXX")
    if [ "$program" = "$app" ] && [ "$mode" = signed-in ]; then
        store_session "$home"
    fi
    start=$(date +%s%3N)
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" XDG_STATE_HOME="$home/.local/state" \
        DISPLAY=$display QT_QPA_PLATFORM=xcb "$program" >"$home/log.txt" 2>&1 &
    pid=$!
    for _ in $(seq 1 600); do
        grep -qs "$line" "$home/log.txt" && break
        kill -0 $pid 2>/dev/null || break
        sleep 0.05
    done
    shown=$(sed -n "s/.*$line \([0-9]*\).*/\1/p" "$home/log.txt" | head -1)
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

frame_line="First frame shown at"
app_line=$frame_line
what="first frame"
if [ "$mode" = signed-in ]; then
    app_line="First feed card drawn with its picture at"
    what="first feed card with its picture"
fi

run "$app" "$app_line" >/dev/null
run "$minimal" "$frame_line" >/dev/null
app_times=() app_pss=() min_frames=() min_pss=()
for ((i = 1; i <= runs; i++)); do
    read -r f p < <(run "$app" "$app_line")
    app_times+=("$f") app_pss+=("$p")
    read -r mf mp < <(run "$minimal" "$frame_line")
    min_frames+=("$mf") min_pss+=("$mp")
    echo "run $i: tidelark ${f} ms, $((p / 1024)) MiB Pss; minimal ${mf} ms, $((mp / 1024)) MiB Pss"
done
af=$(printf '%s\n' "${app_times[@]}" | median)
ap=$(printf '%s\n' "${app_pss[@]}" | median)
mf=$(printf '%s\n' "${min_frames[@]}" | median)
mp=$(printf '%s\n' "${min_pss[@]}" | median)
echo "load average: $(cut -d' ' -f1-3 /proc/loadavg)"
echo "median $what: tidelark $af ms; minimal first frame $mf ms; ratio $(awk -v a="$af" -v b="$mf" 'BEGIN {printf "%.2f", a / b}')"
echo "median Pss ${settle} s later: tidelark $((${ap%.*} / 1024)) MiB, minimal $((${mp%.*} / 1024)) MiB, ratio $(awk -v a="$ap" -v b="$mp" 'BEGIN {printf "%.2f", a / b}')"
