#!/usr/bin/env bash
# Installs what is missing, builds, and runs the player (headless without a display).
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
./scripts/build.sh build
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
fi
echo "Built. The player itself is not there yet."
