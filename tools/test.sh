#!/usr/bin/env bash
# The test command: installs missing packages, builds everything and runs every
# test through CTest, then runs each fuzz target briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh
bash tools/configure.sh
jobs=$(nproc)
cmake --build build -j "$jobs"
if [ -d build-fuzz ]; then
  cmake --build build-fuzz -j "$jobs" --target kv_fuzzers
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
fi
cd build
ctest --output-on-failure -j "$jobs" --timeout 600
