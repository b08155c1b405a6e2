#!/usr/bin/env bash
# The test command: installs missing packages, builds everything and runs every
# test through CTest, then runs each fuzz target briefly.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh
bash tools/make-locales.sh
bash tools/configure.sh
jobs=$(nproc)
cmake --build build -j "$jobs"
if [ -d build-fuzz ]; then
  cmake --build build-fuzz -j "$jobs" --target kv_fuzzers
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
fi
cd build
# LeakSanitizer's own tracer at times crashed at exit after every test of a
# program had passed ("Tracer caught signal"); the known cause is now turned
# off in the tests' sanitizer options (cmake/KvHelpers.cmake). Should such a
# crash still be all that failed, those programs run again, up to three times
# each; a leak or a failed test still fails every run.
if ! ctest --output-on-failure -j "$jobs" --timeout 600; then
  failed=$(wc -l < Testing/Temporary/LastTestsFailed.log)
  crashes=$(grep -c '^Tracer caught signal' Testing/Temporary/LastTest.log || true)
  [ "$crashes" -eq "$failed" ] || exit 1
  echo "Running again the programs whose leak checker crashed at exit"
  ctest --output-on-failure --rerun-failed --repeat until-pass:3 --timeout 600
fi
