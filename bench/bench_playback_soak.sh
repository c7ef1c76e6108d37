#!/usr/bin/env bash
# The playback soak over 50,000 seeds (the test run covers the first 2,000): prints the time,
# the checks made and every failing seed with the line that replays it. Exit status is the
# soak's.
#
#   scripts/build && bench/bench_playback_soak.sh [seeds] [first seed]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIDELARK_BUILD_DIR:-$root/build}
count=${1:-50000}
first=${2:-1}
case "$count$first" in
    ''|*[!0-9]*) echo "usage: bench/bench_playback_soak.sh [seeds] [first seed]" >&2; exit 2 ;;
esac
binary="$build/tests/features/listening/tst_playbacksoak"
if [ ! -x "$binary" ]; then
    echo "no $binary: scripts/build first" >&2
    exit 1
fi
start=$(date +%s)
status=0
# Qt Test stops a test function after 5 minutes unless told otherwise; this one runs longer.
TIDELARK_SOAK_COUNT=$count TIDELARK_SOAK_FIRST=$first QT_QPA_PLATFORM=offscreen QTEST_FUNCTION_TIMEOUT=86400000 \
    "$binary" || status=$?
echo "bench_playback_soak: $count seeds from $first in $(( $(date +%s) - start )) s, exit $status"
exit "$status"
