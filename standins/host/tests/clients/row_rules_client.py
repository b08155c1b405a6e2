"""Row rules on the host stand-in through the suite's driver: CLIENT, a
security administrator, stores rules with SP_UPDATE_ROWPRIV as the console
writes the call, and TESTER (a member of the group SALES) then reads, updates
and deletes exactly the rows that the same SELECT with WHERE (rule) written
by hand gives; also with the driver's own checks off (option 1616) and,
when KVCLIENT_HOST_ARGS holds --catalog-names, with the driver rewriting by
the catalog. Hostile rules are refused and nothing of them is stored.
Run by run_client.sh; any failure ends the program with a traceback."""
import ctypes
import ctypes.util
import os
import subprocess

import pyodbc

DSN = os.environ["KVCLIENT_DSN"]
ADMIN = (os.environ["KVCLIENT_USER"], os.environ["KVCLIENT_PASSWORD"])
TESTER = ("TESTER", "TESTER1")
TABLE = "KVDEMO.RULEROWS"


def connect(user, password, autocommit=True):
    return pyodbc.connect("DSN={};UID={};PWD={}".format(DSN, user, password), autocommit=autocommit)


def literal(text):
    return "'" + text.replace("'", "''") + "'"


def rule_call(rule, profiles):
    """The call as the console's row-security editor writes it."""
    return ("{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'RULEROWS','KVDEMO',NULL," + literal(rule) + ","
            + literal(profiles) + ")}")


def ids(cur, sql):
    return [row[0] for row in cur.execute(sql).fetchall()]


def stored(cur):
    rows = cur.execute("SELECT RWGRP, RWLIB, RWFILE, RWRULE, RWCHGID FROM KESTROVA.KVROWSEC ORDER BY RWGRP")
    return [tuple(value.rstrip() for value in row) for row in rows.fetchall()]


class Odbc2Cursor:
    """TESTER through the Driver Manager's ODBC 2 calls with the driver's
    option 1616 (its own checks off) set, as the console sets it: pyodbc
    has no SQLSetConnectOption. Enough of a cursor for the checks below."""
    lib = ctypes.CDLL(ctypes.util.find_library("odbc"))

    def __init__(self):
        self.env, self.dbc, self.stmt = ctypes.c_void_p(), ctypes.c_void_p(), ctypes.c_void_p()
        self.check(self.lib.SQLAllocEnv(ctypes.byref(self.env)))
        self.check(self.lib.SQLAllocConnect(self.env, ctypes.byref(self.dbc)))
        self.check(self.lib.SQLConnect(self.dbc, DSN.encode(), -3, TESTER[0].encode(), -3, TESTER[1].encode(), -3))
        self.check(self.lib.SQLSetConnectOption(self.dbc, 1616, ctypes.c_ulong(1)))
        self.check(self.lib.SQLAllocStmt(self.dbc, ctypes.byref(self.stmt)))
        self.connection = self
        self.rowcount = -1

    @staticmethod
    def check(rc):
        assert rc in (0, 1), rc

    def execute(self, sql):
        self.lib.SQLFreeStmt(self.stmt, 0)
        self.check(self.lib.SQLExecDirect(self.stmt, sql.encode(), -3))
        count = ctypes.c_long()
        self.check(self.lib.SQLRowCount(self.stmt, ctypes.byref(count)))
        self.rowcount = count.value
        return self

    def fetchall(self):
        rows, value, indicator = [], ctypes.c_int(), ctypes.c_long()
        while self.lib.SQLFetch(self.stmt) == 0:
            self.check(self.lib.SQLGetData(self.stmt, 1, 4, ctypes.byref(value), 4, ctypes.byref(indicator)))
            rows.append((value.value,))
        return rows

    def close(self):
        self.lib.SQLFreeStmt(self.stmt, 1)
        self.lib.SQLDisconnect(self.dbc)
        self.lib.SQLFreeConnect(self.dbc)
        self.lib.SQLFreeEnv(self.env)


def tester(option_1616=False):
    return Odbc2Cursor() if option_1616 else connect(*TESTER).cursor()


admin = connect(*ADMIN).cursor()
admin.execute("CREATE TABLE " + TABLE + " (ID INTEGER NOT NULL, NAME VARCHAR(20), CITY CHAR(10), AMOUNT INTEGER)")
ROWS = [(1, "Anna", "Bonn", 10), (2, "O'Brien", "Kiel", 20), (3, "Bert", "Kiel", 60), (4, "Alma", "Ulm", 35),
        (5, "Carl", "Bonn", 90), (6, "Dora", "Ulm", 5), (7, "Abel", "Hof", 45), (8, "Emil", "Hof", 70)]
for row in ROWS:
    admin.execute("INSERT INTO " + TABLE + " VALUES (?, ?, ?, ?)", *row)
ALL = [row[0] for row in ROWS]
# CLIENT is in SALES too: its own rule lets it read every row of the
# hand-written selects whatever the group's rule says.
admin.execute(rule_call("1 = 1", "CLIENT"))

RULES = ["CITY = 'Bonn' OR AMOUNT > 50", "CITY IN ('Bonn', 'Kiel')", "NAME LIKE 'A%'",
         "AMOUNT BETWEEN 10 AND 40", "NAME = 'O''Brien'", "\\CITY\\ = 'Hof' AND \\AMOUNT\\ < 60"]
for rule in RULES:
    admin.execute(rule_call(rule, "TESTER"))
    want = ids(admin, "SELECT ID FROM " + TABLE + " WHERE (" + rule + ") ORDER BY ID")
    assert want and want != ALL, (rule, want)
    for bypass in (False, True):
        cur = tester(bypass)
        got = ids(cur, "SELECT ID FROM " + TABLE + " ORDER BY ID")
        assert got == want, (rule, bypass, got, want)
        got = ids(cur, "SELECT T.ID FROM " + TABLE + " T WHERE T.ID > 1 ORDER BY 1")
        assert got == [i for i in want if i > 1], (rule, bypass, got)
        cur.connection.close()
    assert stored(admin)[-1] == ("TESTER", "KVDEMO", "RULEROWS", rule, "CLIENT"), stored(admin)
    # The catalog lists the rule as TESTER's row condition of the table.
    listed = tester().execute("{CALL SP_CACHE_TABLES('RULEROWS', 'KVDEMO', NULL, '%', NULL)}").fetchone()
    assert listed[11] == rule, tuple(listed)

# isql reads the same rows as TESTER.
out = subprocess.run(["isql", "-b", "-d,", DSN, *TESTER], input="SELECT ID FROM " + TABLE + " ORDER BY ID\n",
                     capture_output=True, text=True, check=True).stdout
got = [int(line) for line in out.split() if line.isdigit()]
assert got == ids(admin, "SELECT ID FROM " + TABLE + " WHERE (" + RULES[-1] + ") ORDER BY ID"), out

# UPDATE and DELETE reach only the rule's rows.
rule = "CITY IN ('Bonn', 'Kiel')"
admin.execute(rule_call(rule, "TESTER"))
want = ids(admin, "SELECT ID FROM " + TABLE + " WHERE (" + rule + ") ORDER BY ID")
for bypass in (False, True):
    cur = tester(bypass)
    assert cur.execute("UPDATE " + TABLE + " SET AMOUNT = AMOUNT + 1000").rowcount == len(want)
    assert ids(admin, "SELECT ID FROM " + TABLE + " WHERE AMOUNT > 1000 ORDER BY ID") == want
    cur.execute("UPDATE " + TABLE + " SET AMOUNT = AMOUNT - 1000 WHERE ID > 0")
    assert ids(admin, "SELECT ID FROM " + TABLE + " WHERE AMOUNT > 1000") == []
    cur.connection.close()
cur = tester()
assert cur.execute("DELETE FROM " + TABLE).rowcount == len(want)
assert ids(admin, "SELECT ID FROM " + TABLE + " ORDER BY ID") == [i for i in ALL if i not in want]
cur.connection.close()
for row in ROWS:
    if row[0] in want:
        admin.execute("INSERT INTO " + TABLE + " VALUES (?, ?, ?, ?)", *row)

# Without a rule of its own TESTER reads through every rule of its groups,
# else through *PUBLIC's.
admin.execute(rule_call("", "TESTER"))
admin.execute(rule_call("CITY = 'Kiel' OR CITY = 'Hof'", "SALES"))
admin.execute(rule_call("CITY = 'Ulm'", "*PUBLIC"))
assert ids(tester(), "SELECT ID FROM " + TABLE + " ORDER BY ID") == [2, 3, 7, 8]
admin.execute(rule_call("", "SALES"))
assert ids(tester(), "SELECT ID FROM " + TABLE + " ORDER BY ID") == [4, 6]

# Hostile rules, and a rule the table cannot read, are refused; nothing is stored.
before = stored(admin)
for rule, message in [("1=1) OR (1=1", "rule (parenthesis"), ("x=1; DELETE FROM " + TABLE, "rule (statement"),
                      ("x=1 --", "rule (comment"), ("x=1 /*", "rule (comment"), ("NAME = 'open", "quote not"),
                      ("ID = 1 AND NAME = '" + "a" * 1010 + "'", "longer than 1024"),
                      ("ID = 1\tOR 1=1", "control character"), ("NOCOLUMN = 1", "NOCOLUMN")]:
    try:
        admin.execute(rule_call(rule, "TESTER"))
    except pyodbc.Error as error:
        assert message in error.args[1], (rule, error.args[1])
    else:
        raise AssertionError("the host took " + rule)
try:
    tester().execute(rule_call("1 = 1", "TESTER"))
    raise AssertionError("a plain user set a rule")
except pyodbc.Error as error:
    assert "Not authorized" in error.args[1], error.args[1]

# The call belongs to the caller's transaction.
work = connect(*ADMIN, autocommit=False).cursor()
work.execute(rule_call("ID = 1", "TESTER"))
work.connection.rollback()
work.connection.close()
assert stored(admin) == before, (stored(admin), before)
assert ids(tester(), "SELECT ID FROM " + TABLE + " ORDER BY ID") == [4, 6]
print("row rules: all checks passed" + (" (catalog names)" if "--catalog-names" in
                                         os.environ.get("KVCLIENT_HOST_ARGS", "") else ""))
