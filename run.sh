#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player (headless without a display).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fi
# No sample game yet: start in a scratch folder and print the start-up environment report.
mkdir -p build/report_run
build/src/app/player --project build/report_run --report
