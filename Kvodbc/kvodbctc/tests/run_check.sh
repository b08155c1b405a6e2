#!/usr/bin/env bash
# The run command (the console TRBMGR) on this build as a new user on a machine without a display
# meets it (no DISPLAY, no Qt platform chosen): check mode twice on the same
# folders lists both demo sources both times and keeps the stand-in's data
# folder; the plain run, not at a terminal, saves a picture and offers no
# isql line, since the stand-in stops with it. No stand-in is left running.
set -euo pipefail
top=$1
home=$2
rm -rf "$home"
run() { env -u DISPLAY -u QT_QPA_PLATFORM bash "$top/tools/run.sh" "$@" </dev/null; }
left_running() { pgrep -f "$home/state/kestrova/host-demo" >/dev/null; }
for pass in 1 2; do
  listed=$(run --check)
  grep -q "^  Kestrova Host Demo	0	0$" <<<"$listed" || { echo "run $pass listed: $listed"; exit 1; }
  grep -q "^  Kestrova Demo: SQLite3$" <<<"$listed" || { echo "run $pass left out the SQLite source: $listed"; exit 1; }
  if left_running; then
    echo "run $pass left the stand-in running"
    exit 1
  fi
done
test -f "$home/state/kestrova/host-demo/profiles.sqlite"
grep -q '^\[Kestrova Demo\]' "$home/config/kestrova/odbc/odbc.ini"
test "$(stat -c %a "$home/state/kestrova")" = 700

rm -f "$KV_RUN_BUILD/trbmgr.png"
said=$(run)
grep -q "its picture is $KV_RUN_BUILD/trbmgr.png$" <<<"$said" || { echo "plain run said: $said"; exit 1; }
test -s "$KV_RUN_BUILD/trbmgr.png"
if grep -q "isql" <<<"$said"; then
  echo "plain run offered isql with the stand-in gone: $said"
  exit 1
fi
if left_running; then
  echo "plain run left the stand-in running"
  exit 1
fi

# At a terminal (script gives the run one), the stand-in answers on the port
# it names until Enter.
mkfifo "$home/enter"
exec {enter}<>"$home/enter"
coproc TERMINAL { env -u DISPLAY -u QT_QPA_PLATFORM script -qfec "bash '$top/tools/run.sh'" /dev/null <&"$enter"; }
port=""
while IFS= read -r line <&"${TERMINAL[0]}"; do
  case ${line%$'\r'} in
    "The host stand-in listens on 127.0.0.1:"*) port=${line#*127.0.0.1:} port=${port%%;*} ;;
    "Until you press Enter, from isql: "*) break ;;
  esac
done
[ -n "$port" ] || { echo "the run at a terminal offered no stand-in"; exit 1; }
exec {probe}<>"/dev/tcp/127.0.0.1/$port" || { echo "the stand-in on $port did not answer while offered"; exit 1; }
exec {probe}>&-
echo >&"$enter"
wait "$TERMINAL_PID"
if left_running; then
  echo "the run at a terminal left the stand-in running after Enter"
  exit 1
fi
