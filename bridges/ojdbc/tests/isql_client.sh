#!/usr/bin/env bash
# isql on the bridge: create, insert, select, and an error with its SQLSTATE.
set -euo pipefail
out=$(printf '%s\n' "CREATE TABLE T(A INT, B VARCHAR(20))" "INSERT INTO T VALUES(1,'one')" "SELECT * FROM T" \
  "SELECT * FROM NOPE" | isql -v -b OJH2 2>&1 || true)
echo "$out"
grep -q '| 1 *| one' <<<"$out"
grep -q '42S02\|S0002' <<<"$out"
