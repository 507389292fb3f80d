#!/usr/bin/env bash
# Installs what is missing, builds, prints the environment report, writes the sample game, prints
# what the loaders read of it, verifies the replay of its first stage's clear (headless) and plays
# the game from its title.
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
# With a display: the sample game in the player's window from the title, played from the keyboard
# (arrows, Z to decide and jump, X to cancel; it ends when the window closes). Without one: the
# replay of the first stage's clear played back and rerun as a live attempt, frame by frame
# (stageplay fails unless both agree), its last line; then the story script from the title
# through both stages to a slot saved from the map menu, on a copy of the sample with no saves,
# and the run's summary: the screens in order, each stage attempt's outcome, the slots written.
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
  build/src/app/player --project build/sample
else
  build/tools/stageplay --project build/sample --replay tests/replays/c01-clear.rplm_997 --verify | tail -n 1
  rm -rf build/story_run
  cp -r build/sample build/story_run
  build/src/app/player --project build/story_run --seed 1 --fast --local-time 2024-01-02T03:04:05 \
    --script-keys tests/app/scripts/story.keys --frames 1860 --summary
fi
