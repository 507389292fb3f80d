#!/usr/bin/env bash
# Writes the README's screenshots into docs/ from a fresh sample game: the title with its menu and
# cursor (docs/title.png) and a moment of stage 1 with the status bar (docs/stage1.png). The player
# dumps the frames (--dump-frame, headless) and ImageMagick turns them into small palette PNGs.
# usage: scripts/screenshots.sh [BUILD_DIR]   (default: build; build it first with scripts/build.sh)
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$(cd "${1:-$root/build}" && pwd)"

# ImageMagick's own convert (or magick): a stand-in of the same name is passed over.
im=""
for c in magick convert /usr/bin/convert; do
  if command -v "$c" >/dev/null 2>&1 && "$c" -version 2>/dev/null | grep -q '^Version: ImageMagick'; then im="$c"; break; fi
done
[ -n "$im" ] || { echo "screenshots.sh: ImageMagick is needed (apt-get install imagemagick)" >&2; exit 1; }

export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
"$build/tools/mksample" "$work/sample" >/dev/null
# The story script: the title untouched at frame 60; at frame 500 the hero jumps over the slime
# of stage 1.
"$build/src/app/player" --project "$work/sample" --seed 1 --fast --local-time 2024-01-02T03:04:05 \
  --script-keys "$root/tests/app/scripts/story.keys" --frames 500 \
  --dump-frame 60:"$work/title.ppm" --dump-frame 500:"$work/stage1.ppm" >/dev/null

mkdir -p "$root/docs"
for shot in title stage1; do
  "$im" "$work/$shot.ppm" +dither -colors 64 -strip PNG8:"$root/docs/$shot.png"
  echo "docs/$shot.png: $(wc -c <"$root/docs/$shot.png") bytes"
done
