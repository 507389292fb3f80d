#!/usr/bin/env bash
# Records the replay suite anew, on purpose: each replay from the key script beside it on a fresh
# sample project (NAME.txt played by stageplay, NAME.keys by the player, which saves the replay
# with F1 or F2), then its expected last line from a verified playback. Run after a change that
# is meant to change how the sample stages play; review and commit what changed.
# usage: tests/replays/rerecord.sh [BUILD_DIR]   (default: build)
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
build="$(cd "${1:-$here/../../build}" && pwd)"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/mksample" "$work/sample" >/dev/null

# record NAME STAGE [stageplay options...]
record() {
  local name="$1" stage="$2"
  shift 2
  rm -f "$here/$name.rplm_997"
  "$build/tools/stageplay" --project "$work/sample" "data/stgm/$stage" --record "$here/$name.rplm_997" "$@" >/dev/null
  expect "$name"
}

# expect NAME: the expected line of a recorded replay
expect() {
  "$build/tools/stageplay" --project "$work/sample" --replay "$here/$1.rplm_997" --verify | tail -n 1 >"$here/$1.expected"
  chmod u+w "$here/$1.rplm_997"
  echo "$1: $(cat "$here/$1.expected")"
}

# play NAME FRAMES: the player plays NAME.keys on its own fresh sample; the one replay it saved
# becomes NAME's
play() {
  local name="$1" frames="$2" game="$work/play-$1"
  "$build/tools/mksample" "$game" >/dev/null
  echo replaysave >"$work/answers"
  "$build/src/app/player" --project "$game" --script-keys "$here/$name.keys" --answers "$work/answers" --seed 7 --fast \
    --local-time 2024-01-02T03:04:05 --frames "$frames" --box-answers no >/dev/null
  local saved=("$game"/user_data/rplm/*.rplm_997)
  if [ "${#saved[@]}" -ne 1 ] || [ ! -f "${saved[0]}" ]; then
    echo "$name: the player saved ${#saved[@]} replays, not one" >&2
    exit 1
  fi
  rm -f "$here/$name.rplm_997"
  cp "${saved[0]}" "$here/$name.rplm_997"
  expect "$name"
}

record c01-clear c01-1.stgm_997 --input "$here/c01-clear.txt"
record c01-gap c01-1.stgm_997 --input "$here/c01-gap.txt"
record c02-timeup c02-1.stgm_997 --input "$here/c02-timeup.txt" --frames 20000
record c01-cut c01-1.stgm_997 --input "$here/c01-cut.txt" --frames 300
# Challenge retries: F1 in the third attempt saves it, F2 there the second.
play c01-retry-f1 920
play c01-retry-f2 920
