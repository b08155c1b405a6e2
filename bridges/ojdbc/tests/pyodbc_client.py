"""pyodbc and pandas through the bridge, by data source and by connection string;
writes to a SQLite file that SQLite's own driver reads back the same; names,
values and error texts beyond ASCII on H2 and SQLite; refused connects that
say why."""
import datetime
import sys

import pyodbc

try:
    import pandas
except ImportError:
    pandas = None


def check(cond, what):
    if not cond:
        print("FAILED:", what)
        sys.exit(1)


for target in ("DSN=OJH2;UID=sa", "DRIVER={Kestrova ODBC New};URL={jdbc:h2:mem:c};UID=sa"):
    # pyodbc's own settings: statements, names and texts through the wide calls.
    cn = pyodbc.connect(target, autocommit=True)
    cur = cn.cursor()
    cur.execute("DROP TABLE IF EXISTS T")
    cur.execute("CREATE TABLE T(I INT, S VARCHAR(50), D DOUBLE, DT DATE, TS TIMESTAMP, B VARBINARY(8), N DECIMAL(10,2),"
                " BI BIGINT, F BOOLEAN, TM TIME, R REAL, SM SMALLINT, C CLOB)")
    cur.execute("INSERT INTO T VALUES(1, 'h\u00e9 \U0001F600', 1.5, DATE '2024-02-29', TIMESTAMP '2024-01-02 03:04:05', X'0102',"
                " 12.34, 9000000000, TRUE, TIME '13:14:15', 0.5, -7, REPEAT('\u00e9', 300000))")
    cur.execute("INSERT INTO T VALUES(2, '', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, '')")
    rows = cur.execute("SELECT * FROM T ORDER BY I").fetchall()
    check(rows[0][1] == "h\u00e9 \U0001F600", "non-BMP text read whole: %r" % rows[0][1])
    check(rows[0][2] == 1.5 and rows[0][3] == datetime.date(2024, 2, 29), "double and date")
    check(rows[0][4] == datetime.datetime(2024, 1, 2, 3, 4, 5), "timestamp")
    check(bytes(rows[0][5]) == b"\x01\x02", "binary")
    check(str(rows[0][6]) == "12.34", "decimal")
    check(rows[0][7] == 9000000000 and rows[0][8] is True, "bigint and boolean: %r %r" % (rows[0][7], rows[0][8]))
    check(rows[0][9] == datetime.time(13, 14, 15) and rows[0][10] == 0.5 and rows[0][11] == -7, "time, real, smallint")
    check(rows[0][12] == "\u00e9" * 300000, "a long text read whole")
    check(rows[1][1] == "" and rows[1][2] is None, "NULL and '' kept apart")
    check(rows[1][12] == "" and all(v is None for v in rows[1][2:12]), "every NULL kept")
    try:
        cur.execute("SELECT * FROM NOPE")
        check(False, "an error for a missing table")
    except pyodbc.Error as e:
        check(e.args[0] == "42S02", "H2's SQLSTATE raised: %r" % (e.args,))
    try:
        cur.execute("SELECT * FROM T WHERE I = ?", 1)
        check(False, "a parameterised call is refused")
    except pyodbc.Error as e:
        check(e.args[0] == "IM001", "IM001 for a parameterised call: %r" % (e.args,))
    if pandas is not None:
        frame = pandas.read_sql("SELECT I, S FROM T ORDER BY I", cn)
        check(list(frame.iloc[:, 1]) == ["h\u00e9 \U0001F600", ""], "pandas reads the same values")
    # Days before the Gregorian reform keep their numbers.
    old = cur.execute("SELECT DATE '0001-01-01', DATE '1582-10-04', TIMESTAMP '1582-10-04 01:02:03.5'").fetchone()
    check(tuple(old) == (datetime.date(1, 1, 1), datetime.date(1582, 10, 4), datetime.datetime(1582, 10, 4, 1, 2, 3, 500000)),
          "old days read as they are: %r" % (tuple(old),))
    if pandas is not None:
        frame = pandas.read_sql("SELECT DATE '0001-01-01' AS D, DATE '1582-10-04' AS E", cn)
        check(list(frame.iloc[0]) == [datetime.date(1, 1, 1), datetime.date(1582, 10, 4)],
              "pandas reads old days as they are: %r" % list(frame.iloc[0]))
    cn.close()

def beyond_ascii(cn, missing_message):
    """A table and column named beyond ASCII, a value beyond the first plane and
    an error text naming one: each whole, through statements, the catalog and
    the records. pyodbc's catalog calls are narrow and unixODBC turns their
    text into UCS-2, so the names stay in the first plane."""
    cur = cn.cursor()
    cur.execute('CREATE TABLE "Größe€" ("Wert€" VARCHAR(20), "Nr" INTEGER)')
    cur.execute("INSERT INTO \"Größe€\" VALUES('é\U0001F600', 1)")
    rows = cur.execute('SELECT "Wert€" FROM "Größe€"').fetchall()
    check([tuple(r) for r in rows] == [("é\U0001F600",)], "a value beyond the first plane: %r" % rows)
    check(cur.description[0][0] == "Wert€", "a column name beyond ASCII: %r" % (cur.description,))
    check([r.table_name for r in cur.tables(table="Größe€")] == ["Größe€"], "the table by its name")
    check([r.column_name for r in cur.columns(table="Größe€")] == ["Wert€", "Nr"], "its columns by name")
    if pandas is not None:
        frame = pandas.read_sql('SELECT "Wert€", "Nr" FROM "Größe€"', cn)
        check(list(frame.columns) == ["Wert€", "Nr"] and frame.iloc[0, 0] == "é\U0001F600", "pandas: %r" % frame)
    try:
        cur.execute('SELECT * FROM "Nöpe\U0001F600"')
        check(False, "an error for a missing table")
    except pyodbc.Error as e:
        check(e.args[1] == missing_message, "an error text beyond ASCII whole: %r" % (e.args,))


h2 = pyodbc.connect("DSN=OJH2;UID=sa", autocommit=True)
beyond_ascii(h2, '[42S02] Table "Nöpe\U0001F600" not found; SQL statement:\nSELECT * FROM "Nöpe\U0001F600" [42102-214] '
                 '(42102) (SQLExecDirectW)')
h2.close()


def refused(target):
    try:
        pyodbc.connect(target)
    except pyodbc.Error as e:
        return e.args
    check(False, "connect refused: " + target)


state, text = refused("DSN=OJBAD;UID=sa")
check(state == "90146" and "not found" in text, "a missing database gives its reason: %r" % text)
state, text = refused("DSN=OJH2;UID=nobody;PWD=secret")
check(state == "28000" and "Wrong user name or password" in text, "a wrong password gives its reason: %r" % text)

# Statements without result columns on SQLite JDBC, read back by SQLite's own driver.
lite = pyodbc.connect("DSN=OJLITE", autocommit=True)
cur = lite.cursor()
cur.execute("CREATE TABLE W(I INTEGER, T VARCHAR(20), D DATE)")
check(cur.execute("INSERT INTO W VALUES(1, 'one', '0001-01-01'), (2, 'two', '1582-10-04'), (3, 'three', NULL)").rowcount == 3,
      "three rows inserted")
check(cur.execute("UPDATE W SET T = 'deux' WHERE I = 2").rowcount == 1, "one row updated")
check(cur.execute("DELETE FROM W WHERE I = 3").rowcount == 1, "one row deleted")
bridge_rows = [tuple(r) for r in cur.execute("SELECT I, T, D FROM W ORDER BY I").fetchall()]
beyond_ascii(lite, "[HY000] [SQLITE_ERROR] SQL error or missing database (no such table: Nöpe\U0001F600) (1) (SQLExecDirectW)")
lite.close()
reference = pyodbc.connect("DSN=OJLITEREF")
reference_rows = [tuple(r) for r in reference.cursor().execute("SELECT I, T, D FROM W ORDER BY I").fetchall()]
names = reference.cursor().execute('SELECT "Wert€" FROM "Größe€"').fetchall()
check([tuple(r) for r in names] == [("é\U0001F600",)], "SQLite's own driver reads the same: %r" % names)
reference.close()
check(bridge_rows == [(1, "one", datetime.date(1, 1, 1)), (2, "deux", datetime.date(1582, 10, 4))]
      and bridge_rows == reference_rows, "the bridge's writes read the same: %r %r" % (bridge_rows, reference_rows))
print("pyodbc client: all checks passed")
