#!/usr/bin/env bash
# Renders the onboarding, login and guest welcome pages in the program's window (1300 x 820,
# the second and third first-run slides also at 1150 x 720;
# dark theme) under a virtual X display and writes them to docs/screenshots/.
# Needs a built tree (scripts/build) and xvfb-run.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${TIDELARK_BUILD_DIR:-$root/build}
out=$root/docs/screenshots
mkdir -p "$out"
# The basic render loop lets the test drive animations on virtual time.
TIDELARK_SCREENSHOT_DIR="$out" QT_QPA_PLATFORM=xcb QSG_RENDER_LOOP=basic \
    xvfb-run -a -s "-screen 0 1920x1100x24" "$build/tests/ui/tst_accountscreens"
ls -l "$out"/onboarding.png "$out"/onboarding-2.png "$out"/onboarding-3.png "$out"/login.png "$out"/welcome.png
