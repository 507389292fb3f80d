#!/usr/bin/env bash
# Records the replay suite anew, on purpose: each replay from the key script beside it on a fresh
# sample project, then its expected last line from a verified playback. Run after a change that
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
  "$build/tools/stageplay" --project "$work/sample" --replay "$here/$name.rplm_997" --verify | tail -n 1 >"$here/$name.expected"
  chmod u+w "$here/$name.rplm_997"
  echo "$name: $(cat "$here/$name.expected")"
}

record c01-clear c01-1.stgm_997 --input "$here/c01-clear.txt"
record c01-gap c01-1.stgm_997 --input "$here/c01-gap.txt"
record c02-timeup c02-1.stgm_997 --input "$here/c02-timeup.txt" --frames 20000
record c01-cut c01-1.stgm_997 --input "$here/c01-cut.txt" --frames 300
