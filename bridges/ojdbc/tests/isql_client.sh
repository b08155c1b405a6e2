#!/usr/bin/env bash
# isql on the bridge: create, insert, select, and an error with its SQLSTATE;
# then the same isql under a name that would add a setting to the URL were
# the program name taken as it is.
set -euo pipefail
out=$(printf '%s\n' "CREATE TABLE T(A INT, B VARCHAR(20))" "INSERT INTO T VALUES(1,'one')" "SELECT * FROM T" \
  "SELECT * FROM NOPE" | isql -v -b OJH2 2>&1 || true)
echo "$out"
grep -q '| 1 *| one' <<<"$out"
grep -q '42S02\|S0002' <<<"$out"

odd="$KVCLIENT_FOLDER/q;INIT=RUNSCRIPT FROM 'x'"
cp "$(command -v isql)" "$odd"
out=$(echo "SELECT B FROM T" | "$odd" -v -b OJH2 2>&1 || true)
echo "$out"
grep -q '| one' <<<"$out"
