#!/usr/bin/env bash
# isql on the bridge: create, insert, select, and an error with its SQLSTATE;
# then the same isql under a name that would add a setting to the URL were
# the program name taken as it is; writes to a SQLite file that SQLite's own
# driver reads back the same; names, values and error texts beyond ASCII;
# refused connects that say why; and iusql, the same through the wide calls.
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

# Names, values and error texts beyond ASCII in a UTF-8 locale reach the
# database and come back as they are; SQLite's own driver reads them the same.
export LC_ALL=C.UTF-8
printf '%s\n' 'CREATE TABLE "Größe" ("Wert€" VARCHAR(20))' "INSERT INTO \"Größe\" VALUES('é€')" | isql -b OJLITE
bridge=$(echo 'SELECT "Wert€" FROM "Größe"' | isql -b -d'|' OJLITE)
reference=$(echo 'SELECT "Wert€" FROM "Größe"' | isql -b -d'|' OJLITEREF)
echo "bridge: $bridge / reference: $reference"
[ "$bridge" = "é€" ] && [ "$reference" = "é€" ]
out=$(echo 'SELECT * FROM "Nöpe"' | isql -v -b OJH2 2>&1 || true)
echo "$out"
grep -qx 'SELECT \* FROM "Nöpe" \[42102-214\]' <<<"$out"

# iusql copies overlapping strings itself, which the sanitizer's string
# checks would stop; it widens its input byte by byte, so its statements
# stay in ASCII. An error text beyond ASCII ends where it ends.
iusql() { ASAN_OPTIONS=$ASAN_OPTIONS:replace_str=0:intercept_strlen=0:intercept_strchr=0:intercept_strndup=0 command iusql "$@"; }
out=$(printf '%s\n' "SELECT B FROM T" "SELECT * FROM NOPE" "SELECT CAST('ü' AS INT)" | iusql -v -b OJH2 2>&1 || true)
echo "$out"
grep -q '| one' <<<"$out"
grep -qx 'SELECT \* FROM NOPE \[42102-214\]' <<<"$out"
grep -qx "SELECT CAST('ü' AS INT) \[22018-214\]" <<<"$out"
out=$(iusql -v -b OJBAD sa 2>&1 </dev/null || true)
echo "$out"
grep -q 'Database ".*missing" not found' <<<"$out"
out=$(iusql -v -b OJH2 nobody secret 2>&1 </dev/null || true)
echo "$out"
grep -qx 'Wrong user name or password \[28000-214\]' <<<"$out"
