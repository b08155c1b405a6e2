#!/usr/bin/env bash
# The run command's check mode on this build, twice on the same folders: the
# program lists the demo source both times, the stand-in's data folder stays,
# and no stand-in is left running once the script has ended.
set -euo pipefail
top=$1
home=$2
rm -rf "$home"
for run in 1 2; do
  listed=$(bash "$top/tools/run.sh" --check)
  grep -q "^Kestrova Host Demo	0	0$" <<<"$listed" || { echo "run $run listed: $listed"; exit 1; }
  if pgrep -f "$home/state/kestrova/host-demo" >/dev/null; then
    echo "run $run left the stand-in running"
    exit 1
  fi
done
test -f "$home/state/kestrova/host-demo/profiles.sqlite"
grep -q '^\[Kestrova Demo\]' "$home/config/kestrova/odbc/odbc.ini"
test "$(stat -c %a "$home/state/kestrova")" = 700
