#!/usr/bin/env bash
# Builds everything, makes the data set and a default config.dat, and starts the game.
set -euo pipefail
cd "$(dirname "$0")"
scripts/install-deps
cmake -S . -B build -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build build -j"$(nproc)"
# The player's own settings are never overwritten.
[[ -f build/game/config.dat ]] || build/torvane-config init build/game/config.dat
cd build/game
exec ./torvane
