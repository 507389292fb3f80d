#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: once as built, once more under
# AddressSanitizer and UndefinedBehaviorSanitizer. Each phase prints its time. ctest runs twice as
# many test programs as there are cores: the player and tool tests spend much time waiting.
set -euo pipefail
cd "$(dirname "$0")"
export SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy
phase() {
  local name="$1"; shift
  local start=$SECONDS
  "$@"
  echo "== $name: $((SECONDS - start)) s"
}
phase "install" ./scripts/deps.sh
phase "build" ./scripts/build.sh build
phase "tests" bash -c 'cd build && ctest --output-on-failure -j "$(( $(nproc) * 2 ))"'
phase "sanitizer build" ./scripts/build.sh build-asan -DPLAYER_SANITIZE=ON
phase "sanitizer tests" bash -c 'cd build-asan && ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 ctest --output-on-failure -j "$(( $(nproc) * 2 ))"'
