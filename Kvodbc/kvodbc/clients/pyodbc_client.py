"""pyodbc (and pandas over it) through a data source of the driver: tables,
parameters of every kind, a rollback and a wrong query's error, rows of
missing numbers with executemany and pandas, literals typed as written, and
the host's refusals. Every check runs twice: with pyodbc's own (wide)
decoding and with narrow UTF-8 reads. Run by run_client.sh, which provides
the data sources; any failure ends the program with a traceback and a
non-zero status."""
import datetime
import decimal
import os
import warnings

import pandas
import pyodbc

VALUES = (
    9007199254740993,                                       # past a double's 53 bits
    decimal.Decimal("1234580.38"),
    datetime.date(2024, 2, 29),
    datetime.datetime(2024, 2, 29, 13, 45, 30, 123456),
    "Crème brûlée",
    None,
)


def connect(narrow, dsn_variable="KVCLIENT_DSN"):
    text = "DSN={};UID={KVCLIENT_USER};PWD={KVCLIENT_PASSWORD}".format(os.environ[dsn_variable], **os.environ)
    cnxn = pyodbc.connect(text, autocommit=False)
    if narrow:
        cnxn.setdecoding(pyodbc.SQL_CHAR, encoding="utf-8")
    return cnxn


def check_tables(cur):
    names = {row.table_name for row in cur.tables(schema="KVDEMO", tableType="TABLE")}
    assert {"CUSTOMERS", "ITEMS", "ORDERS"} <= names, names


def check_parameters(cnxn, cur, table):
    cur.execute("CREATE TABLE " + table + " (ID BIGINT, AMOUNT DECIMAL(11,2), BORN DATE, STAMP TIMESTAMP,"
                " NAME VARCHAR(20), NOTE VARCHAR(10))")
    cur.execute("INSERT INTO " + table + " VALUES (?, ?, ?, ?, ?, ?)", *VALUES)
    cnxn.commit()
    cur.execute("SELECT ID, AMOUNT, BORN, STAMP, NAME, NOTE FROM " + table +
                " WHERE ID = ? AND AMOUNT = ? AND BORN = ? AND STAMP = ? AND NAME = ?", *VALUES[:5])
    rows = cur.fetchall()
    assert len(rows) == 1, rows
    got = tuple(rows[0])
    assert int(got[0]) == VALUES[0] and got[1:] == VALUES[1:], got


def check_rollback(cnxn, cur, table):
    cur.execute("INSERT INTO " + table + " (ID, NAME) VALUES (?, ?)", 2, "taken back")
    cnxn.rollback()
    # The stand-in describes expression columns as text.
    count = cur.execute("SELECT COUNT(*) FROM " + table).fetchval()
    assert int(count) == 1, count


def check_error(cur):
    try:
        cur.execute("SELECT NOPE FROM KVDEMO.NOWHERE")
    except pyodbc.Error as error:
        state, message = error.args
        assert state == "42704" and "NOWHERE in KVDEMO type *FILE not found." in message, error.args
        return
    raise AssertionError("a query of a missing table ran")


def check_pandas(cnxn, table):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)  # pandas prefers SQLAlchemy
        frame = pandas.read_sql("SELECT NAME, AMOUNT FROM " + table + " WHERE ID = ?", cnxn,
                                params=[VALUES[0]])
    assert frame.shape == (1, 2) and frame["NAME"][0] == "Crème brûlée", frame


# Rows as pandas users write them: integers missing, decimals of three places, accented text.
ROWS = [
    (1, 10, decimal.Decimal("12.345"), "Crème brûlée"),
    (2, None, decimal.Decimal("-0.125"), "Smörgåsbord"),
    (3, 30, None, None),
    (4, None, decimal.Decimal("99999.999"), "Ærøskøbing"),
]


def check_missing_numbers(cnxn, cur, table):
    """executemany binds None as a null character value, whatever the column."""
    cur.execute("CREATE TABLE " + table + " (ID INTEGER, QTY SMALLINT, PRICE DECIMAL(8,3), NAME VARCHAR(20))")
    cur.executemany("INSERT INTO " + table + " VALUES (?, ?, ?, ?)", ROWS)
    cur.executemany("INSERT INTO " + table + " (ID, QTY) VALUES (?, ?)", [(None, None), (None, 5)])
    cnxn.commit()
    query = "SELECT ID, QTY, PRICE, NAME FROM " + table + " WHERE ID BETWEEN ? AND ? ORDER BY ID"
    rows = [tuple(row) for row in cur.execute(query, 1, 4).fetchall()]
    assert rows == ROWS, rows
    assert cur.execute("SELECT COUNT(*) FROM " + table + " WHERE ID IS NULL").fetchval() == 2
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)
        frame = pandas.read_sql(query, cnxn, params=[1, 4])
    expected = pandas.DataFrame.from_records(ROWS, columns=["ID", "QTY", "PRICE", "NAME"], coerce_float=True)
    pandas.testing.assert_frame_equal(frame, expected)


# Each condition meets a column with a literal of another type, length or
# scale; the host compares the literal as written.
LITERAL_CASES = [
    ("ID < 2.5", [1, 2]),
    ("PRICE = 12.345", [1]),
    ("PRICE = 12.3449", []),
    ("ID IN (1.5, 2)", [2]),
    ("ID < 3000000000", [1, 2, 3, 4]),
    ("PRICE < 99999999.99", [1, 2, 4]),
    ("NAME = '" + "x" * 50 + "'", []),
]


def check_literals(cur, table):
    for where, ids in LITERAL_CASES:
        got = [row[0] for row in cur.execute("SELECT ID FROM " + table + " WHERE " + where + " AND ID IS NOT NULL"
                                             " ORDER BY ID").fetchall()]
        assert got == ids, (where, got)


def check_refusals(cnxn, cur, table):
    """What the host refuses to store comes back with its SQLSTATE."""
    cur.execute("CREATE TABLE " + table + " (ID INTEGER NOT NULL PRIMARY KEY, N INTEGER)")
    cnxn.commit()
    for sql, state in (("INSERT INTO " + table + " VALUES (900, 'not a number')", "22018"),
                       ("INSERT INTO " + table + " (N) VALUES (901)", "23502")):
        try:
            cur.execute(sql)
        except pyodbc.Error as error:
            assert error.args[0] == state, (sql, error.args)
            continue
        raise AssertionError("stored: " + sql)
    try:
        cur.execute("INSERT INTO " + table + " VALUES (?, ?)", 1, "abc")
    except pyodbc.Error as error:
        assert error.args[0] == "22018", error.args
    else:
        raise AssertionError("a text went into an INTEGER parameter")
    cnxn.rollback()
    assert cur.execute("SELECT COUNT(*) FROM " + table).fetchval() == 0


def run(narrow):
    suffix = "N" if narrow else "W"
    cnxn = connect(narrow)
    cur = cnxn.cursor()
    check_tables(cur)
    check_parameters(cnxn, cur, "KVDEMO.PYTYPES" + suffix)
    check_rollback(cnxn, cur, "KVDEMO.PYTYPES" + suffix)
    check_error(cur)
    check_pandas(cnxn, "KVDEMO.PYTYPES" + suffix)
    check_missing_numbers(cnxn, cur, "KVDEMO.PYMISS" + suffix)
    check_refusals(cnxn, cur, "KVDEMO.PYREFUSE" + suffix)
    # The same texts with literals left in the statement: the same rows.
    for dsn in ("KVCLIENT_DSN", "KVCLIENT_LITERAL_DSN"):
        check_literals(connect(narrow, dsn).cursor(), "KVDEMO.PYMISS" + suffix)
    print("pyodbc client ({}): all checks passed".format("narrow" if narrow else "wide"))


run(narrow=False)
run(narrow=True)
