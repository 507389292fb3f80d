#!/usr/bin/env bash
# Configures and builds into DIR (default build) with extra CMake arguments.
set -euo pipefail
dir="${1:-build}"; shift || true
cmake -S . -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
cmake --build "$dir" -j "$(nproc)"
