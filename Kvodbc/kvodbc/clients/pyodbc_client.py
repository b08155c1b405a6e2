"""pyodbc (and pandas over it) through a data source of the driver: tables,
parameters of every kind, a rollback and a wrong query's error.
Run by run_client.sh, which provides the data source; any failure ends the
program with a traceback and a non-zero status."""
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


def connect():
    text = "DSN={KVCLIENT_DSN};UID={KVCLIENT_USER};PWD={KVCLIENT_PASSWORD}".format(**os.environ)
    cnxn = pyodbc.connect(text, autocommit=False)
    # unixODBC answers a wide read of an ODBC 2 driver's text itself and
    # sizes it by UTF-8 bytes; narrow reads give the text as it is.
    cnxn.setdecoding(pyodbc.SQL_CHAR, encoding="utf-8")
    return cnxn


def check_tables(cur):
    names = {row.table_name for row in cur.tables(schema="KVDEMO", tableType="TABLE")}
    assert {"CUSTOMERS", "ITEMS", "ORDERS"} <= names, names


def check_parameters(cnxn, cur):
    cur.execute("CREATE TABLE KVDEMO.PYTYPES (ID BIGINT, AMOUNT DECIMAL(11,2), BORN DATE, STAMP TIMESTAMP,"
                " NAME VARCHAR(20), NOTE VARCHAR(10))")
    cur.execute("INSERT INTO KVDEMO.PYTYPES VALUES (?, ?, ?, ?, ?, ?)", *VALUES)
    cnxn.commit()
    cur.execute("SELECT ID, AMOUNT, BORN, STAMP, NAME, NOTE FROM KVDEMO.PYTYPES"
                " WHERE ID = ? AND AMOUNT = ? AND BORN = ? AND STAMP = ? AND NAME = ?", *VALUES[:5])
    rows = cur.fetchall()
    assert len(rows) == 1, rows
    got = tuple(rows[0])
    assert int(got[0]) == VALUES[0] and got[1:] == VALUES[1:], got


def check_rollback(cnxn, cur):
    cur.execute("INSERT INTO KVDEMO.PYTYPES (ID, NAME) VALUES (?, ?)", 2, "taken back")
    cnxn.rollback()
    # The stand-in describes expression columns as text.
    count = cur.execute("SELECT COUNT(*) FROM KVDEMO.PYTYPES").fetchval()
    assert int(count) == 1, count


def check_error(cur):
    try:
        cur.execute("SELECT NOPE FROM KVDEMO.NOWHERE")
    except pyodbc.Error as error:
        state, message = error.args
        assert state == "42704" and "NOWHERE in KVDEMO type *FILE not found." in message, error.args
        return
    raise AssertionError("a query of a missing table ran")


def check_pandas(cnxn):
    with warnings.catch_warnings():
        warnings.simplefilter("ignore", UserWarning)  # pandas prefers SQLAlchemy
        frame = pandas.read_sql("SELECT NAME, AMOUNT FROM KVDEMO.PYTYPES WHERE ID = ?", cnxn,
                                params=[VALUES[0]])
    assert frame.shape == (1, 2) and frame["NAME"][0] == "Crème brûlée", frame


def main():
    cnxn = connect()
    cur = cnxn.cursor()
    check_tables(cur)
    check_parameters(cnxn, cur)
    check_rollback(cnxn, cur)
    check_error(cur)
    check_pandas(cnxn)
    print("pyodbc client: all checks passed")


main()
