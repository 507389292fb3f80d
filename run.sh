#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player (headless without a display).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fi
# The start-up environment report, from a scratch folder.
mkdir -p build/report_run
build/src/app/player --project build/report_run --report
# The sample game, written once (complete or not at all); until the player plays it, what the
# program's loaders read of it.
if [ ! -e build/sample ]; then
  rm -rf build/sample.new
  build/tools/mksample build/sample.new
  mv build/sample.new build/sample
fi
build/tools/mksample --summary build/sample
# The title picture in the game window for three seconds (a display is needed to see it).
build/src/app/player --project build/sample --frames 180
