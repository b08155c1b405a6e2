#!/usr/bin/env python3
"""The data feed as an OLAP engine drives it: feed_client (C, no header of
the module) loads KVMDLR32.so and runs the seventeen entry points against
the analysis stand-in serving the built model and lookup definitions, which
query a SQLite file through its ODBC driver. Every cell is checked against
the row of a hand-written statement run by Python's sqlite3.

Usage: feed_harness.py CLIENT MODULE KVANALYSIS FIXTURES"""
import datetime
import math
import os
import shutil
import sqlite3
import subprocess
import sys
import tempfile
import unittest

CLIENT, MODULE, KVANALYSIS, FIXTURES = sys.argv[1:5]
SQLITE_DRIVER = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so"
USER, PASSWORD = "ANALYST", "secret1"
EPOCH = datetime.datetime(1899, 12, 30)


class StandIn:
    """kvanalysis on port 0 over a copy of the fixtures, with the ODBC lists
    and the settings (server list, default data source) of this run."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="mdlr-feed-")
        for name in ("files", ):
            shutil.copytree(os.path.join(FIXTURES, name), os.path.join(self.folder, name))
        for name in ("catalog.txt", "model.db"):
            shutil.copy(os.path.join(FIXTURES, name), self.folder)
        self.database = os.path.join(self.folder, "model.db")
        self.process = subprocess.Popen([KVANALYSIS, "--data", self.folder, "--port", "0", "--user",
                                         USER + ":" + PASSWORD], stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().strip().rsplit(":", 1)[1])
        self.write_settings()

    def write_settings(self):
        with open(os.path.join(self.folder, "odbcinst.ini"), "w") as out:
            out.write("[SQLite3]\nDriver=%s\n" % SQLITE_DRIVER)
        with open(os.path.join(self.folder, "odbc.ini"), "w") as out:
            out.write("[ModelData]\nDriver=SQLite3\nDatabase=%s\n" % self.database)
        os.makedirs(os.path.join(self.folder, "Kestrova"))
        with open(os.path.join(self.folder, "Kestrova", "Registry.ini"), "w") as out:
            out.write("[Software]\nKestrova\\Pivora\\Settings\\ServerList\\srv\\Default=\"I;srv;127.0.0.1;%d;200;15000\"\n"
                      "Kestrova\\Query\\Options\\DefaultSource=ModelData\n" % self.port)

    def environment(self):
        env = dict(os.environ)
        env.update(ODBCSYSINI=self.folder, ODBCINI=os.path.join(self.folder, "odbc.ini"), XDG_CONFIG_HOME=self.folder)
        return env

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder)


def run(commands):
    """The client's answer lines to the commands, one command a line."""
    result = subprocess.run([CLIENT, MODULE], input="\n".join(commands) + "\n", capture_output=True, text=True,
                            env=STAND_IN.environment(), timeout=300)
    if result.returncode != 0:
        raise AssertionError("feed_client failed (%d):\n%s" % (result.returncode, result.stderr))
    return result.stdout.splitlines()


def day_number(text, floor):
    """The day number of a date or time stamp text, the time as fraction."""
    moment = datetime.datetime.fromisoformat(text)
    days = (moment - EPOCH).total_seconds() / 86400.0
    return float(int(days // 1)) if floor else days


def half_away(number):
    """The integer reader rounds halves away from zero."""
    return int(math.floor(abs(number) + 0.5)) * (1 if number >= 0 else -1)


def trimmed(text):
    encoded = text.encode()[:255]
    return encoded.decode(errors="ignore").strip(" ")


def expected_sales():
    """Per row: the cells as the four readers should give them, by the hand-written statement."""
    with sqlite3.connect(STAND_IN.database) as db:
        rows = db.execute("SELECT REGION, PRODUCT, SOLD_AT, DAY, QTY, AMOUNT, NOTE FROM SALES ORDER BY ID").fetchall()
    return rows


class Feed(unittest.TestCase):
    def open(self, model="sales"):
        return ["init %s %s srv" % (USER, PASSWORD), "model " + model]

    def test_session_describes_columns_by_role_and_type(self):
        out = run(self.open() + ["user", "columns 2", "measures", "rolap", "shutdown"])
        self.assertEqual(out[0], "0")
        self.assertEqual(out[1], "2")
        self.assertEqual(out[2], USER)
        self.assertEqual(out[3:11], [
            "Region|1|1|Regions|1",    # dimension with a lookup: read as text
            "Product|0|1||1",
            "Sold|0|2||1",             # a time-stamp dimension stays a date
            "Day|0|2||1",
            "Quantity|3|4||1",         # the catalog reads SQLite's INTEGER as a decimal
            "Amount|4|4||1",
            "Note|0|1||1",             # role 2 reports as a dimension
            "end"])
        self.assertEqual(out[11:], ["0", "0", "0"])

    def test_every_cell_equals_the_row_sqlite_gives(self):
        rows = expected_sales()
        out = run(self.open() + ["data 2", "cells 3 %d 7" % len(rows), "freedata 3", "freeall", "shutdown"])
        self.assertEqual(out[2], "3 7")
        cells = out[3:3 + 7 * len(rows)]
        for i, row in enumerate(rows):
            for j, value in enumerate(row):
                text, number, integer, date = cells[i * 7 + j].split("\t")
                where = "row %d column %d" % (i, j)
                if value is None:
                    self.assertEqual(text, "1|", where)
                    self.assertTrue(number.startswith("1|") and integer.startswith("1|") and date.startswith("1|"),
                                    where)
                    continue
                if j in (0, 1, 6):
                    self.assertEqual(text, "0|" + trimmed(value), where)
                elif j in (2, 3):
                    self.assertEqual(float(date.split("|")[1]), day_number(value, True), where)
                    self.assertEqual(text.split("|")[0], "0", where)
                else:
                    self.assertAlmostEqual(float(number.split("|")[1]), float(value), 9, where)
                    self.assertEqual(integer, "0|%d" % half_away(value), where)
        self.assertEqual(out[3 + 7 * len(rows):], ["0", "0", "0"])

    def test_bad_index_or_handle_leaves_the_buffers_untouched(self):
        out = run(self.open() + ["data 2", "cell 3 0 7", "cell 3 5 0", "cell 3 -1 0", "cell 99 0 0",
                                 "freedata 3", "cell 3 0 0", "freedata 3", "freedata 0", "shutdown"])
        untouched = "-1|" + "Z" * 255 + "\t-1|7.5\t-1|75\t-1|7.5"
        self.assertEqual(out[3:8], [untouched] * 4 + ["0"])
        self.assertEqual(out[8:], [untouched, "-1", "-1", "0"])

    def test_lookup_gives_members_and_descriptions(self):
        with sqlite3.connect(STAND_IN.database) as db:
            regions = db.execute("SELECT CODE, DESCRIPTION FROM REGIONS ORDER BY CODE").fetchall()
        out = run(self.open() + ["lookup 2 0", "cells 3 %d 2" % len(regions), "lookup 2 1", "freedata 3", "shutdown"])
        self.assertEqual(out[2], "3 2")
        texts = [line.split("\t")[0] for line in out[3:3 + 2 * len(regions)]]
        self.assertEqual(texts, ["0|" + v for row in regions for v in row])
        self.assertEqual(out[3 + 2 * len(regions):], ["-1", "0", "0"])

    def test_older_form_loads_and_tests_its_source(self):
        out = run(self.open("sales-older") + ["columns 2", "data 2", "shutdown"])
        self.assertEqual(out[1], "2")
        self.assertEqual(out[2], "Region|1|1|Regions|1")
        self.assertEqual(out[10], "4 7")

    def test_model_is_loaded_once_until_freed(self):
        out = run(self.open() + ["model sales", "freemodel 2", "freemodel 2", "model sales", "columns 6",
                                 "freeall", "columns 6", "shutdown"])
        self.assertEqual(out[1:5], ["2", "2", "0", "-1"])
        self.assertEqual(out[5], "6")
        self.assertEqual(out[-3:], ["0", "end", "0"])

    def test_unusable_definitions_give_minus_one_and_say_why(self):
        cases = [
            ("version2", "An unexpected error occurred while reading version2."),
            ("garbage", "An unexpected error occurred while reading garbage."),
            ("dimensions", "A model needs at least one dimension column and one measure column."),
            ("missing-file", "Failed to open document."),
            ("not-listed", ""),
        ]
        for model, message in cases:
            out = run(["init %s %s srv" % (USER, PASSWORD), "model " + model, "messages", "shutdown"])
            self.assertEqual(out, ["0", "-1", message, "0"], model)

    def test_unusable_lookups_give_minus_one_and_say_why(self):
        cases = [
            (0, "-1", "An unexpected error occurred while reading OtherClass."),
            (1, "-1", "The lookup 'Three' must give exactly two columns: the member and its description."),
            (2, "3 2", ""),
            (3, "-1", "The lookup 'Nowhere' used by the column 'D' could not be found or read."),
            (4, "-1", ""),
            (99, "-1", ""),
        ]
        for column, answer, message in cases:
            out = run(self.open("lookups") + ["lookup 2 %d" % column, "messages", "shutdown"])
            self.assertEqual(out[2:], [answer, message, "0"], column)

    def test_wrong_login_or_server_fails(self):
        self.assertEqual(run(["init %s wrong srv" % USER, "shutdown"]), ["-1", "0"])
        self.assertEqual(run(["init %s %s nowhere" % (USER, PASSWORD), "model sales", "shutdown"]), ["-1", "-1", "0"])


class Restrictions(unittest.TestCase):
    """Member values stay values: each is one predicate, or a refusal."""

    def rows_after(self, column, kind, values):
        out = run(["init %s %s srv" % (USER, PASSWORD), "model sales",
                   "restrict 2 %d %d %s" % (column, kind, "\t".join(values)), "data 2", "cells 4 100 7", "shutdown"])
        return out[2], out[3], out[4:-1]

    def count_rows(self, where, parameters=()):
        with sqlite3.connect(STAND_IN.database) as db:
            return db.execute("SELECT COUNT(*) FROM SALES WHERE " + where, parameters).fetchone()[0]

    def test_values_restrict_rows_as_literals(self):
        cases = [
            (0, ["NE"], "REGION = 'NE'"),
            (0, ["NE", "NW"], "REGION IN ('NE', 'NW')"),
            (6, ["O'Brien"], "NOTE = 'O''Brien'"),
            (4, ["7"], "QTY = 7"),
            (2, ["2004-01-01 2004-06-04"], "SOLD_AT >= '2004-01-01' AND SOLD_AT < '2004-06-04'"),
            (3, ["2004-06-03"], "DAY = '2004-06-03'"),
            # Its ends stay literals, which are no time stamps: the text is refused, nothing runs.
            (2, ["2004-01-01' OR '1'='1"], None),
        ]
        for column, values, where in cases:
            rc, loaded, cells = self.rows_after(column, 0, values)
            self.assertEqual(rc, "0", values)
            if where is None:
                self.assertEqual(loaded, "-1", values)
                continue
            rows = sum(1 for line in cells if line.startswith(("0|", "1|"))) // 7
            self.assertEqual(rows, self.count_rows(where), values)

    def test_refused_values_leave_the_constraints(self):
        rows = len(expected_sales())
        for column, values in [(4, ["1 OR 1=1"]), (5, ["0x10"]), (4, ["x" * 10000]), (6, ["y" * 10000]),
                               (65535, ["NE"])]:
            rc, loaded, cells = self.rows_after(column, 0, values)
            self.assertEqual(rc, "-1", values[0][:20])
            self.assertEqual(loaded, "4 7", values[0][:20])
            self.assertEqual(sum(1 for line in cells if line.startswith(("0|", "1|"))) // 7, rows, values[0][:20])


if __name__ == "__main__":
    STAND_IN = StandIn()
    try:
        result = unittest.main(argv=[sys.argv[0]], exit=False, verbosity=2).result
    finally:
        STAND_IN.close()
    sys.exit(0 if result.wasSuccessful() else 1)
