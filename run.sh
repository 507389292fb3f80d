#!/usr/bin/env bash
# Installs what is missing, builds, prints the environment report, writes the sample game, prints
# what the loaders read of it, verifies the replay of its first stage's clear (headless) and shows
# its title.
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
# The sample game, written anew by this build's mksample (complete or not at all); until the
# player plays it, what the program's loaders read of it.
rm -rf build/sample.new build/sample.old
build/tools/mksample build/sample.new
if [ -e build/sample ]; then mv build/sample build/sample.old; fi
mv build/sample.new build/sample
rm -rf build/sample.old
build/tools/mksample --summary build/sample
# The first stage played headless by its flows with the key script that reaches the goal: the last
# frame's line and the outcome.
build/tools/worldsim --project build/sample data/stgm/c01-1.stgm_997 --frames 3600 \
  --input tests/replays/c01-clear.txt | tail -n 2
# With a display: the first stage in the game window, played from the keyboard (arrows, Z to
# jump; it ends when the stage screen fades out or the window closes). Without one: the replay of
# the first stage's clear played back and rerun as a live attempt, frame by frame (stageplay fails
# unless both agree), its last line; then the title picture through the renderer.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/tools/stageplay --project build/sample data/stgm/c01-1.stgm_997 --window
else
  build/tools/stageplay --project build/sample --replay tests/replays/c01-clear.rplm_997 --verify | tail -n 1
  build/src/app/player --project build/sample --frames 180
fi
