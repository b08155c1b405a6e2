#!/usr/bin/env bash
# The run command: the same set-up as the test command, then the suite's main job.
# Until the console exists this builds everything and lists what was built.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
cd "$top"
bash tools/install-deps.sh
bash tools/configure.sh
cmake --build build -j "$(nproc)"
echo "Built deliverables (build/bin):"
find build/bin -maxdepth 1 -type f \( -name '*.so' -o -perm -u+x \) -printf '  %f\n' | sort
echo "The administration console is not built yet; nothing else to start."
