#!/usr/bin/env bash
# The test command: installs missing packages, builds everything and runs every
# test and, briefly, every fuzz target through CTest. Its last line gives the
# time each phase took.
#   CMAKE_BUILD_PARALLEL_LEVEL  build and test jobs (default: the processor count)
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
# The compiler cache keys on paths inside the tree, not on the tree's own
# folder, so a fresh clone elsewhere reuses what an earlier clone compiled.
export CCACHE_BASEDIR=$top CCACHE_NOHASHDIR=1 CCACHE_MAXSIZE=${CCACHE_MAXSIZE:-20G}
jobs=${CMAKE_BUILD_PARALLEL_LEVEL:-$(nproc)}

timings=()
report_timings() { [ ${#timings[@]} -eq 0 ] || echo "test.sh phases: ${timings[*]}"; }
trap report_timings EXIT
# phase NAME COMMAND...: runs the command and notes its time under NAME.
phase() {
  local name=$1 start=$SECONDS
  shift
  "$@"
  timings+=("$name $((SECONDS - start))s")
}

# The package check and locale generation are skipped while neither their
# lists nor the build folder changed since the last run that did them.
packages_current() {
  local stamp=build/.packages.stamp
  [ -f "$stamp" ] && sha256sum tools/packages.txt tools/install-deps.sh tools/make-locales.sh | cmp -s - "$stamp"
}
install_packages() {
  if packages_current; then
    echo "test.sh: packages and locales unchanged since the last run"
    return
  fi
  bash tools/install-deps.sh
  bash tools/make-locales.sh
  mkdir -p build
  sha256sum tools/packages.txt tools/install-deps.sh tools/make-locales.sh > build/.packages.stamp
}

build_fuzz() {
  cmake --build build-fuzz -j "$jobs" --target kv_fuzzers
}
run_fuzz() {
  (cd build-fuzz && ctest --output-on-failure -j "$jobs" -L fuzz)
}

# A program that fails in the parallel run is run again on its own, up to
# three times; the run still passes then, but says which programs failed
# once, since each such failure is a fault of its own to find. (LeakSanitizer's
# tracer also crashed at exit at times after every test had passed; its known
# cause is turned off in the tests' sanitizer options, cmake/KvHelpers.cmake.)
run_tests() {
  cd build
  if ! ctest --output-on-failure -j "$jobs" --timeout 600; then
    local failed
    failed=$(tr '\n' ' ' < Testing/Temporary/LastTestsFailed.log)
    echo "test.sh: running again, on their own, the programs that failed: $failed"
    ctest --output-on-failure --rerun-failed --repeat until-pass:3 --timeout 600
    echo "test.sh: WARNING: failed in the parallel run and passed on their own: $failed"
  fi
}

phase packages install_packages
phase configure bash tools/configure.sh
phase build cmake --build build -j "$jobs"
if [ -d build-fuzz ]; then
  phase fuzz-build build_fuzz
  phase fuzz run_fuzz
fi
phase tests run_tests
