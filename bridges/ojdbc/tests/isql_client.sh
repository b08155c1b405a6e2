#!/usr/bin/env bash
# isql on the bridge: create, insert, select, and an error with its SQLSTATE;
# then the same isql under a name that would add a setting to the URL were
# the program name taken as it is; writes to a SQLite file that SQLite's own
# driver reads back the same; refused connects that say why.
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

# Statements without result columns on SQLite JDBC.
out=$(printf '%s\n' "CREATE TABLE W(I INTEGER, T VARCHAR(20))" "INSERT INTO W VALUES(1,'one'),(2,'two'),(3,'three')" \
  "UPDATE W SET T='deux' WHERE I=2" "DELETE FROM W WHERE I=3" | isql -v -b OJLITE 2>&1)
echo "$out"
grep -q 'SQLRowCount returns 3' <<<"$out"
bridge=$(echo "SELECT I, T FROM W ORDER BY I" | isql -b -d'|' OJLITE)
reference=$(echo "SELECT I, T FROM W ORDER BY I" | isql -b -d'|' OJLITEREF)
echo "bridge: $bridge / reference: $reference"
[ "$bridge" = "$(printf '1|one\n2|deux')" ]
[ "$bridge" = "$reference" ]

# A refused connect gives the database's reason.
out=$(isql -v -b OJBAD sa 2>&1 || true)
echo "$out"
grep -q '\[90146\].*not found' <<<"$out"
out=$(echo "SELECT 1" | isql -v -b OJH2 nobody secret 2>&1 || true)
echo "$out"
grep -q '\[28000\].*Wrong user name or password' <<<"$out"
