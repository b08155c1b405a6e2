"""Aliases on the host stand-in through the suite's driver, as the console
sends them: an administrator writes library, table and column aliases and
column rules with one call a row; every refusal stores nothing; the writes
belong to the caller's transaction; the catalog lists the objects under the
job language's alias, else the *SY one, and a SELECT naming library, table
and column by alias returns what the same SELECT by system names returns;
the column rules refuse a join and a DISTINCT. Run by run_client.sh with
CLIENT as the administrator and PLAIN as a plain user, the stand-in started
with the product's catalog; any failure ends the program with a traceback."""
import os

import pyodbc

DSN = os.environ["KVCLIENT_DSN"]
ADMIN = (os.environ["KVCLIENT_USER"], os.environ["KVCLIENT_PASSWORD"])
TABLES = {
    "KVPFLALS": "SELECT LALIB, LALNG, LAALS, LADESC FROM KVPFLALS ORDER BY 1, 2",
    "KVPFFALS": "SELECT FALIB, FAFILE, FALNG, FAALS, FADESC FROM KVPFFALS ORDER BY 1, 2, 3",
    "KVPFCALS": "SELECT CALIB, CAFILE, CACOL, CALNG, CAALS, CADESC, CAHDG1, CAHDG2, CAHDG3 FROM KVPFCALS"
                " ORDER BY 1, 2, 3, 4",
    "KVCOLATR": "SELECT CTLIB, CTFILE, CTCOL, CTALWJN, CTALWRVL, CTCHGID FROM KVCOLATR ORDER BY 1, 2, 3",
}


def connect(user, password, autocommit=True):
    return pyodbc.connect("DSN={};UID={};PWD={}".format(DSN, user, password), autocommit=autocommit)


def quoted(value):
    """A call argument as the console writes it: NULL, or the text in
    apostrophes with each apostrophe doubled."""
    return "NULL" if value is None else "'" + value.replace("'", "''") + "'"


def library_alias(library, language, alias, description=""):
    return "{CALL SP_UPDATE_OWNALIAS(NULL," + ",".join(map(quoted, [library, language, alias, description])) + ")}"


def table_alias(library, table, language, alias, description=""):
    return ("{CALL SP_UPDATE_TABALIAS(NULL," +
            ",".join(map(quoted, [library, table, language, alias, description])) + ")}")


def column_alias(library, table, column, language, alias, headings=("", "", ""), description=""):
    values = [library, table, column, language, alias] + list(headings) + [description]
    return "{CALL SP_UPDATE_COLALIAS(NULL," + ",".join(map(quoted, values)) + ")}"


def column_rules(library, table, column, allow_list, allow_join):
    return ("{CALL SP_UPDATE_COLATTRIBUTES(NULL," + ",".join(map(quoted, [library, table, column])) +
            ", 0, " + quoted(allow_list) + ", " + quoted(allow_join) + " )}")


def refused(cur, statement):
    try:
        cur.execute(statement)
    except pyodbc.Error as error:
        return error.args[1]
    raise AssertionError("the host took " + statement)


def contents(cur):
    return {name: [tuple(v.rstrip() if isinstance(v, str) else v for v in row) for row in cur.execute(sql)]
            for name, sql in TABLES.items()}


def rows(cur, sql):
    return [tuple(row) for row in cur.execute(sql).fetchall()]


admin_connection = connect(*ADMIN)
admin = admin_connection.cursor()

# One call a row; every value is one argument, apostrophes and all.
for statement in [
        library_alias("KVDEMO", "*SY", "DEMODATA", "The demo's library"),
        library_alias("KVDEMO", "ENU", "SALESDATA"),
        table_alias("KVDEMO", "ORDERS", "*SY", "ORDERLINES", "x'); DROP TABLE KVPFFALS; --"),
        table_alias("KVDEMO", "ORDERS", "ENU", "CUSTORDERS", "O'Brien's orders"),
        table_alias("KVDEMO", "CUSTOMERS", "*SY", "Kunden ä", "a;b"),
        column_alias("KVDEMO", "ORDERS", "QUANTITY", "ENU", "PIECES", ("How", "many", "x" * 30), "Pieces ordered"),
        column_alias("KVDEMO", "ORDERS", "ITEMNO", "enu", "A" * 128),
        column_rules("KVDEMO", "ORDERS", "CUSTNO", "Y", "N"),
        column_rules("KVDEMO", "CUSTOMERS", "CITY", "N", "Y")]:
    admin.execute(statement)
calls = [row for row in admin.execute("{CALL SP_PROCEDURE_CALLS}").fetchall() if row.PROCEDURE.startswith("SP_UPDATE_")]
assert calls[3].PARAMETER_COUNT == 6 and calls[3].PARAMETERS.endswith(",'O''Brien''s orders'"), calls[3].PARAMETERS
stored = contents(admin)
assert stored["KVPFLALS"] == [("KVDEMO", "*SY", "DEMODATA", "The demo's library"), ("KVDEMO", "ENU", "SALESDATA", "")]
assert ("KVDEMO", "ORDERS", "*SY", "ORDERLINES", "x'); DROP TABLE KVPFFALS; --") in stored["KVPFFALS"]
assert ("KVDEMO", "CUSTOMERS", "*SY", "Kunden ä", "a;b") in stored["KVPFFALS"]
assert ("KVDEMO", "ORDERS", "ITEMNO", "ENU", "A" * 128, "", "", "", "") in stored["KVPFCALS"], stored["KVPFCALS"]
assert ("KVDEMO", "ORDERS", "QUANTITY", "ENU", "PIECES", "Pieces ordered", "How", "many", "x" * 30) in \
    stored["KVPFCALS"]
assert stored["KVCOLATR"] == [("KVDEMO", "CUSTOMERS", "CITY", "Y", "N", "CLIENT"),
                              ("KVDEMO", "ORDERS", "CUSTNO", "N", "Y", "CLIENT")], stored["KVCOLATR"]

# Each refusal gives its SQL code and stores nothing.
refusals = [
    (library_alias("NOLIB", "ENU", "X"), "(-204)"),
    (library_alias("KV'DEMO", "ENU", "X"), "(-204)"),
    (library_alias(None, "ENU", "X"), "(-204)"),
    (table_alias("KVDEMO", "NOTHERE", "ENU", "X"), "(-204)"),
    (table_alias("KVDEMO", "ORD'ERS", "ENU", "X"), "(-204)"),
    (column_alias("KVDEMO", "ORDERS", "NOCOL", "ENU", "X"), "(-204)"),
    (column_rules("KVDEMO", "ORDERS", None, "Y", "Y"), "(-204)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", "A" * 129), "(-404)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", "X", "d" * 51), "(-404)"),
    (column_alias("KVDEMO", "ORDERS", "QUANTITY", "ENU", "X", ("h" * 31, "", "")), "(-404)"),
    (table_alias("KVDEMO", "ORDERS", "EN", "X"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "E1U", "X"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "*SYSVAL", "X"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", None, "X"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", "a\tb"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", "X", "line\r\nbreak"), "(-171)"),
    (column_alias("KVDEMO", "ORDERS", "QUANTITY", "ENU", "X", ("a\nb", "", "")), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", "50%"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", "A_B"), "(-171)"),
    (table_alias("KVDEMO", "ORDERS", "ENU", 'say "hi"'), "(-171)"),
    (column_rules("KVDEMO", "ORDERS", "CUSTNO", "X", "Y"), "(-171)"),
    (column_rules("KVDEMO", "ORDERS", "CUSTNO", "Y", ""), "(-171)"),
    (table_alias("KVDEMO", "ITEMS", "ENU", "custorders"), "(-803)"),
    (library_alias("KESTROVA", "*SY", "DemoData"), "(-803)"),
    (column_alias("KVDEMO", "ORDERS", "ORDERNO", "ENU", "Pieces"), "(-803)"),
    ("{CALL SP_UPDATE_TABALIAS(NULL,'KVDEMO','ORDERS','ENU','X')}", "(-440)"),
]
for statement, message in refusals:
    assert message in refused(admin, statement), (statement, refused(admin, statement))
# The same alias in another table, or in another language, is no clash.
admin.execute(column_alias("KVDEMO", "ITEMS", "ITEMNO", "ENU", "PIECES"))
admin.execute(column_alias("KVDEMO", "ITEMS", "ITEMNO", "ENU", None))
assert contents(admin) == stored

plain = connect("PLAIN", "PLAIN1").cursor()
for statement in [library_alias("KVDEMO", "ENU", "MINE"), table_alias("KVDEMO", "ORDERS", "ENU", "MINE"),
                  column_alias("KVDEMO", "ORDERS", "ORDERNO", "ENU", "MINE"),
                  column_rules("KVDEMO", "ORDERS", "ORDERNO", "N", "N")]:
    assert "(-551)" in refused(plain, statement), statement
assert contents(plain) == stored  # every user reads them unqualified

# The caller's rollback takes a change back, its commit keeps it.
work = connect(*ADMIN, autocommit=False)
work.cursor().execute(table_alias("KVDEMO", "ITEMS", "DEU", "Artikel"))
work.rollback()
assert contents(admin) == stored
work.cursor().execute(table_alias("KVDEMO", "ITEMS", "DEU", "Artikel"))
work.cursor().execute(column_alias("KVDEMO", "ITEMS", "PRICE", "DEU", "Preis"))
work.commit()
work.close()
assert ("KVDEMO", "ITEMS", "DEU", "Artikel", "") in contents(admin)["KVPFFALS"]
assert ("KVDEMO", "ITEMS", "PRICE", "DEU", "Preis", "", "", "", "") in contents(admin)["KVPFCALS"]

# The cached lists: the job's language (ENU) over *SY, headings and the
# column rules at places 35-36; every write renews the cache handle.
listed = rows(admin, "{CALL SP_CACHE_COLUMNS('%', 'SALESDATA', NULL, '%', NULL)}")
by_column = {(row[2], row[31]): row for row in listed}
pieces = by_column[("CUSTORDERS", "QUANTITY")]
assert (pieces[1], pieces[3], pieces[11], pieces[17:20]) == ("SALESDATA", "PIECES", "Pieces ordered",
                                                            ("How", "many", "x" * 30)), pieces
assert by_column[("CUSTORDERS", "CUSTNO")][35:37] == ("N", "Y")
assert by_column[("Kunden ä", "CITY")][35:37] == ("Y", "N")
assert by_column[("Kunden ä", "NAME")][35:37] == ("Y", "Y")
table_list = "{CALL SP_CACHE_TABLES('ORDERS', 'KVDEMO', NULL, '%', NULL)}"
before = rows(admin, table_list)
assert (before[0][1], before[0][2], before[0][4]) == ("SALESDATA", "CUSTORDERS", "O'Brien's orders"), before
admin.execute(table_alias("KVDEMO", "ORDERS", "FRA", "Commandes"))  # not the job's language
after = rows(admin, table_list)
assert after[0][:13] == before[0][:13] and after[0][13] != before[0][13], (before, after)

# Users' SQL by alias returns what the same SELECT by system names returns.
by_name = rows(admin, "SELECT ORDERNO, QUANTITY FROM KVDEMO.ORDERS ORDER BY ORDERNO")
assert rows(admin, "SELECT ORDERNO, PIECES FROM SALESDATA.CUSTORDERS ORDER BY ORDERNO") == by_name
# ENU wins over *SY (the lists above); deleting it brings *SY back.
admin.execute(table_alias("KVDEMO", "ORDERS", "ENU", None))
admin.execute(library_alias("KVDEMO", "ENU", None))
assert rows(admin, "SELECT ORDERNO, QUANTITY FROM DEMODATA.ORDERLINES ORDER BY ORDERNO") == by_name
assert ("KVDEMO", "ORDERS", "ENU") not in [row[:3] for row in contents(admin)["KVPFFALS"]]

# The column rules refuse a join on CUSTNO of ORDERS and a DISTINCT on CITY.
join = ("SELECT O.ORDERNO FROM KVDEMO.ORDERS O JOIN KVDEMO.CUSTOMERS C ON O.CUSTNO = C.CUSTNO")
assert "Access violation" in refused(admin, join)
assert "Access violation" in refused(admin, "SELECT DISTINCT CITY FROM KVDEMO.CUSTOMERS")
assert len(rows(admin, "SELECT O.ORDERNO FROM KVDEMO.ORDERS O JOIN KVDEMO.ITEMS I ON O.ITEMNO = I.ITEMNO")) == 4
assert len(rows(admin, "SELECT DISTINCT NAME FROM KVDEMO.CUSTOMERS")) == 3
print("aliases: all checks passed")
