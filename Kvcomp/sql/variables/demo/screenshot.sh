#!/bin/sh
# Takes a picture of the prompt dialog over six mixed variables under Xvfb.
#   screenshot.sh [bin folder] [output.png]
set -e
BIN=${1:-build/bin}
OUT=${2:-prompt-dialog.png}
HERE=$(cd "$(dirname "$0")" && pwd)
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$HERE/../../../../tools/lsan.supp}
WORK=$(mktemp -d)
# Xvfb picks a free display and writes its number once it is ready.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$WORK/display" >/dev/null 2>&1 &
XVFB=$!
trap 'kill $XVFB 2>/dev/null; rm -rf "$WORK"' EXIT
tries=0
while [ ! -s "$WORK/display" ]; do
  tries=$((tries + 1))
  [ $tries -gt 100 ] && { echo "Xvfb did not start" >&2; exit 1; }
  sleep 0.1
done
DISPLAY=:$(cat "$WORK/display") QT_QPA_PLATFORM=xcb "$BIN/kvsql_prompt_screenshot" "$OUT"
echo "$OUT"
