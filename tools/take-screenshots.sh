#!/usr/bin/env bash
# Screenshots of the program under a virtual X display at 1300 x 820, dark theme, against the
# local backend with its demo content, each in a fresh profile (temporary HOME).
#
#   scripts/backend start && source var/backend/env      (or let scripts/run start it)
#   tools/take-screenshots.sh                            # every shot into docs/screenshots/
#   tools/take-screenshots.sh shell                      # one shot
#
# A shot is a name, the page the program opens (TIDELARK_SCREENSHOT_PAGE: splash, shell, or
# empty for the normal start) and how long after the first frame it is taken (ms). Add a line to
# `shots` for a new one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIDELARK_BUILD_DIR:-$root/build}
out=${TIDELARK_SCREENSHOT_DIR:-$root/docs/screenshots}
app="$build/host/tidelark"

shots=(
    "splash splash 400"
    "shell shell 6000"
)

if [ -z "${TIDELARK_BACKEND_URL:-}" ]; then
    env_file="${TIDELARK_BACKEND_DIR:-$root/var/backend}/env"
    [ -f "$env_file" ] && { set -a; . "$env_file"; set +a; }
fi
[ -x "$app" ] || { echo "take-screenshots: build first (scripts/build)" >&2; exit 1; }
mkdir -p "$out"

take() {
    local name=$1 page=$2 delay=$3 home
    home=$(mktemp -d)
    echo "take-screenshots: $name"
    HOME="$home" XDG_CONFIG_HOME="$home/.config" XDG_DATA_HOME="$home/.local/share" \
        XDG_CACHE_HOME="$home/.cache" QT_QPA_PLATFORM=xcb \
        TIDELARK_SCREENSHOT="$out/$name.png@$delay" TIDELARK_SCREENSHOT_PAGE="$page" \
        timeout 60 xvfb-run -a -s "-screen 0 1300x820x24" "$app" >"$home/log.txt" 2>&1 || {
        cat "$home/log.txt" >&2; rm -rf "$home"; return 1; }
    grep -q "Screenshot saved" "$home/log.txt" || { cat "$home/log.txt" >&2; rm -rf "$home"; return 1; }
    rm -rf "$home"
}

for shot in "${shots[@]}"; do
    read -r name page delay <<<"$shot"
    if [ $# -eq 0 ] || [[ " $* " == *" $name "* ]]; then
        take "$name" "$page" "$delay"
    fi
done
