#!/bin/sh
# Takes a screenshot of the controls demonstration under Xvfb.
#   screenshot.sh [bin folder] [output.png]
set -e
BIN=${1:-build/bin}
OUT=${2:-kvctrl-demo.png}
DISPLAY_NUMBER=${KV_XVFB_DISPLAY:-97}
Xvfb :$DISPLAY_NUMBER -screen 0 960x540x24 -nolisten tcp >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null' EXIT
# The server is ready once its socket exists.
tries=0
while [ ! -S /tmp/.X11-unix/X$DISPLAY_NUMBER ]; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$DISPLAY_NUMBER QT_QPA_PLATFORM=xcb "$BIN/KvCtrlDemo" --screenshot "$OUT"
echo "$OUT"
