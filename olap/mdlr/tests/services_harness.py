#!/usr/bin/env python3
"""The service entry points as the transfer editor binds them: services_client
(C) loads KVMDLR32.so, binds the 28 names in the editor's order, starts the
module with InitializeApp(title, 66) and calls each entry point against the
analysis stand-in; a host without windows gets 0 from the window services and
its boxes collected.

Usage: services_harness.py CLIENT MODULE KVANALYSIS"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

CLIENT, MODULE, KVANALYSIS = sys.argv[1:4]
USER, PASSWORD = "EDITOR", "secret2"


class StandIn:
    """kvanalysis on port 0 over a files tree of this run, known as "srv"."""

    def __init__(self):
        self.folder = tempfile.mkdtemp(prefix="mdlr-services-")
        os.makedirs(os.path.join(self.folder, "files", "Queries"))
        self.write("files/Queries/sales.dbq", "the query\n")
        self.process = subprocess.Popen([KVANALYSIS, "--data", self.folder, "--port", "0", "--user",
                                         USER + ":" + PASSWORD, "--grant", USER + ":CRT_SQ"],
                                        stdout=subprocess.PIPE, text=True)
        self.port = int(self.process.stdout.readline().strip().rsplit(":", 1)[1])
        os.makedirs(os.path.join(self.folder, "Kestrova"))
        self.write("Kestrova/Registry.ini",
                   "[Software]\nKestrova\\Pivora\\Settings\\ServerList\\srv\\Default=\"I;srv;127.0.0.1;%d;200;15000\"\n"
                   % self.port)

    def path(self, name):
        return os.path.join(self.folder, name)

    def write(self, name, text):
        with open(self.path(name), "w") as out:
            out.write(text)

    def read(self, name):
        with open(self.path(name)) as source:
            return source.read()

    def environment(self):
        env = dict(os.environ)
        env.update(XDG_CONFIG_HOME=self.folder, ODBCSYSINI=self.folder, ODBCINI=self.path("odbc.ini"))
        env.pop("DISPLAY", None)
        return env

    def close(self):
        self.process.terminate()
        self.process.wait()
        shutil.rmtree(self.folder)


def run(commands):
    """The client's answer lines: the binding's two, one per command, and "closed"."""
    result = subprocess.run([CLIENT, MODULE], input="\n".join("\t".join(c) for c in commands) + "\n",
                            capture_output=True, text=True, env=STAND_IN.environment(), timeout=300)
    if result.returncode != 0:
        raise AssertionError("services_client failed (%d):\n%s%s" % (result.returncode, result.stdout, result.stderr))
    lines = result.stdout.splitlines()
    if lines[:2] != ["bound 28", "1"] or lines[-1] != "closed":
        raise AssertionError("binding or shutdown:\n" + result.stdout)
    return lines[2:-1]


class Services(unittest.TestCase):
    def test_a_query_is_read_changed_and_stored_back(self):
        local = STAND_IN.path("local.dbq")
        remote = "pvx://srv:/Queries/sales.dbq"
        out = run([["open", remote, local, USER, PASSWORD], ["exists", remote], ["remote", remote],
                   ["remote", local]])
        rc, check = out[0].split("|")
        self.assertEqual(rc, "1")
        self.assertTrue(0 < len(check) <= 21)
        self.assertEqual(STAND_IN.read("local.dbq"), "the query\n")
        self.assertEqual(out[1:], ["1", "1", "0"])

        STAND_IN.write("local.dbq", "the query, changed\n")
        out = run([["open", remote, STAND_IN.path("again.dbq"), USER, PASSWORD],
                   ["save", local, remote, USER, PASSWORD, check, "", "-"], ["messages"]])
        self.assertEqual(out[1].split("|")[0], "1", out)
        self.assertNotEqual(out[1].split("|")[1], check)
        self.assertEqual(STAND_IN.read("files/Queries/sales.dbq"), "the query, changed\n")
        STAND_IN.write("files/Queries/sales.dbq", "the query\n")

    def test_refused_reads_leave_the_local_file_and_name_their_cause(self):
        STAND_IN.write("kept.dbq", "kept")
        kept = STAND_IN.path("kept.dbq")
        out = run([["open", "pvx://other:/Queries/sales.dbq", kept, USER, PASSWORD], ["messages"],
                   ["open", "pvx://srv:/../../x", kept, USER, PASSWORD],
                   ["open", "pvx://srv:/Queries/none.dbq", kept, USER, PASSWORD],
                   ["save", STAND_IN.path("missing.dbq"), "pvx://srv:/Queries/new.dbq", USER, PASSWORD, "", "", "-"],
                   ["messages"]])
        self.assertEqual(out[0], "0|")
        self.assertEqual(out[1], "The Kestrova Server 'other' is not defined on this system.")
        self.assertEqual(out[2:5], ["0|", "0|", "0|"])
        self.assertIn("The file %s could not be read." % STAND_IN.path("missing.dbq"), out[5])
        self.assertEqual(STAND_IN.read("kept.dbq"), "kept")
        self.assertFalse(os.path.exists(STAND_IN.path("files/Queries/new.dbq")))

    def test_every_other_entry_point_answers(self):
        out = run([["prompt", "1"], ["prompt", "0"], ["update", "pvx://srv:/Queries/sales.dbq"],
                   ["servers"], ["migrate"], ["schedules"],
                   ["validate", "Sales <DATE>.csv"], ["validate", "Sa|es"], ["pcfile", "-"], ["pcfile", ""],
                   ["messages"],
                   ["title", "pvx://srv:/Out/Sales.pdf", "<prop><title>x</title></prop>"], ["subst", "/out/a.txt"],
                   ["props", "pvx://srv:/Queries/none.dbq"],
                   ["appname", "orvel"], ["silent", "1"], ["silent", "0"], ["add", "noted"], ["messages"],
                   ["param", 'a=1;b="x;y"', "b"], ["format", "nonesuch"]])
        self.assertEqual(out[:6], ["0", "0", "0", "done", "done", "done"], "no windows in this host")
        self.assertEqual(out[6:10], ["1", "0", "0", "1"])
        self.assertEqual(out[10].count("/") >= 1, True, out[10])
        self.assertIn("No file name was given./Choose a file name and try again.", out[10])
        self.assertTrue(out[11].endswith("<prop><title>Sales.pdf</title></prop>"), out[11])
        self.assertEqual(out[12:14], ["/out/a.txt", "0"])
        self.assertEqual(out[14:19], ["ORVELPRO", "1", "0", "added", "noted"])
        self.assertEqual(out[19:], ["x;y", "10"])


if __name__ == "__main__":
    STAND_IN = StandIn()
    try:
        unittest.main(argv=sys.argv[:1], verbosity=2)
    finally:
        STAND_IN.close()
