#!/usr/bin/env bash
# Configures and builds Velmora in ./build (Release with debug information).
#   scripts/build.sh            everything: the program, its tests, the benchmarks, the fuzz
#                               targets' seed runs and the emulated tuner
#   scripts/build.sh --program  only what the program needs to start on the sample drive: the
#                               program, its masked parameter database and the sample log
set -euo pipefail
cd "$(dirname "$0")/.."
targets=()
if [ "${1:-}" = "--program" ]; then
  targets=(--target velmora diags_dbe sample_logs)
fi
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build build --parallel "${targets[@]}"
