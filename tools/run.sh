#!/usr/bin/env bash
# The run command: the same set-up as the test command, then the suite's main job.
# The administration console does not exist yet, so this builds everything, lists
# what was built and opens the controls' demonstration window (on $DISPLAY, or
# under Xvfb with a screenshot when there is no display).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh
bash tools/configure.sh
cmake --build build -j "$(nproc)"
echo "Built deliverables (build/bin):"
# Test programs, test fixtures and benchmarks are left out of the list.
find build/bin -maxdepth 1 -type f \( -name '*.so' -o -perm -u+x \) \
  ! -name '*_tests' ! -name '*_bench' ! -name 'kvtest_*' ! -name 'WCPIC32.so' -printf '  %f\n' | sort
echo "The administration console is not built yet; opening the controls' demonstration window instead."
export ASAN_OPTIONS=detect_leaks=0
if [ -n "${DISPLAY:-}" ]; then
  exec build/bin/KvCtrlDemo
fi
shot="$top/build/kvctrl-demo.png"
sh Kvcomp/ctrl/demo/screenshot.sh build/bin "$shot"
echo "No display: the demonstration window was shown under Xvfb; its screenshot is $shot"
