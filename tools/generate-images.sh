#!/usr/bin/env bash
# Regenerates the packaged pictures in app/assets/images from tools/generate-images.cpp.
# Needs a C++ compiler and Qt 6 Gui (pkg-config Qt6Gui) with the Noto Sans font installed.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# shellcheck disable=SC2046
c++ -std=c++20 -O1 -fPIC "$root/tools/generate-images.cpp" -o "$work/generate-images" \
    $(pkg-config --cflags --libs Qt6Gui)
QT_QPA_PLATFORM=offscreen "$work/generate-images" "$root/app/assets/images"
ls -l "$root/app/assets/images"
