#!/usr/bin/env python3
"""Reads a tag file and its log back, on its own, and checks them against
what it reads itself from the control tables (through the control data
source) and the SQLite source file.

usage: tag_reader.py TAG LOG SQLITE_FILE PASSWORD...
"""
import re
import sqlite3
import sys

import pyodbc

failures = []


def check(condition, text):
    if not condition:
        failures.append(text)


def unescape(value):
    return value.replace("'('", "(").replace("')'", ")")


def read_sections(path):
    """Each section: a "[Kind]" line, "Key=(value)" lines and one empty line."""
    with open(path, encoding="utf-8") as tag:
        blocks = tag.read().split("\n\n")
    check(blocks[-1] == "", "the tag file ends with an empty line")
    sections = []
    for block in blocks[:-1]:
        lines = block.split("\n")
        kind = lines[0].strip("[]")
        values = {}
        for line in lines[1:]:
            key, _, value = line.partition("=")
            check(value.startswith("(") and value.endswith(")"), f"{kind}: {line} keeps its parentheses")
            values[key] = unescape(value[1:-1])
        sections.append((kind, values))
    return sections


def control_rows(sql):
    connection = pyodbc.connect("DSN=Export Control;UID=ADMIN;PWD=SECRET1", autocommit=True)
    rows = [tuple(row) for row in connection.cursor().execute(sql).fetchall()]
    connection.close()
    return rows


def expected_views():
    """Enabled sets with their enabled definitions in member order, and the plan steps."""
    views = []
    for set_id, set_name in control_rows("SELECT OBJECTID, OBJECTNAME FROM KESTROVA.OBINST WHERE TYPE = 2 AND ENABLED = 1"):
        definitions = control_rows(
            "SELECT o.OBJECTNAME, s.RUNMODE, s.SQL_STMT FROM KESTROVA.OBORG g JOIN KESTROVA.OBINST o ON o.OBJECTID = g.OBJECTID "
            f"JOIN KESTROVA.STMTDEF s ON s.OBJECTID = g.OBJECTID WHERE g.CONTAINER_ID = {set_id} AND o.ENABLED = 1 "
            "AND s.RUNMODE BETWEEN 0 AND 2 ORDER BY g.SEQUENCE")
        steps = control_rows(
            "SELECT e.DEF_TYPE FROM KESTROVA.EVENTS v JOIN KESTROVA.ELRDEF e ON e.SET_ID = v.OBJECTID "
            f"WHERE v.EVENTID = {set_id} AND e.DEF_TYPE <> 5 ORDER BY e.LOAD_SEQ")
        for name, run_mode, sql in definitions:
            compact = sql.replace("( ", "(").replace(" )", ")").replace(" . ", ".")
            views.append((set_name, f"{set_name} / {name}", "2" if run_mode == 0 else "1", compact))
        for number in range(1, len(steps) + 1):
            views.append((set_name, f"{set_name} / Step {number}", "3", ""))
    return views


def check_views(sections):
    views = [(s["SubjectArea"], s["Name"], s["Type"], s["Select"]) for kind, s in sections if kind == "BusinessView"]
    expected = [("Area " + area, name, kind, sql) for area, name, kind, sql in expected_views()]
    check(views == expected, f"business views {views} != {expected}")
    previous = {}
    for index, (kind, values) in enumerate(sections):
        if kind != "BusinessView":
            continue
        follower = sections[index + 1] if index + 1 < len(sections) else ("", {})
        earlier = previous.get(values["SubjectArea"])
        if earlier is None:
            check(follower[0] != "PostCascade", f"{values['Name']} is first and has no post-cascade")
        else:
            check(follower == ("PostCascade", {"View": values["Name"], "After": earlier}),
                  f"{values['Name']} cascades after {earlier}")
        previous[values["SubjectArea"]] = values["Name"]


def phase_tables(sections, database_kind):
    tables = {}
    current = None
    for kind, values in sections:
        if kind.endswith("Database"):
            current = values["Server"] if kind == database_kind else None
        elif kind == "Table" and current is not None:
            tables[values["FullName"]] = []
        elif kind == "Column" and current is not None and values["Table"] in tables:
            tables[values["Table"]].append(values)
        elif kind in ("SubjectArea",):
            current = None
    return tables


def check_databases(sections, sqlite_file):
    sources = phase_tables(sections, "SourceDatabase")
    targets = phase_tables(sections, "WarehouseDatabase")
    check(set(sources) & set(targets), "a table is written in both database phases")
    for name in set(sources) & set(targets):
        check(sources[name] == targets[name], f"{name} has the same columns in both phases")
    source = sqlite3.connect(sqlite_file)
    for full_name, columns in sources.items():
        server, owner, table = full_name.split(".", 2) if not full_name.startswith("127.") else (None, None, None)
        if server != "SQLSRC":
            continue
        stored = source.execute(f"PRAGMA table_info(\"{table.strip(chr(34))}\")").fetchall()
        check([c["Name"] for c in columns[:len(stored)]] == [row[1].upper() for row in stored],
              f"{full_name}: columns in the SQLite file's order")
        check([c["Nulls"] for c in columns[:len(stored)]] == ["N" if row[3] else "Y" for row in stored],
              f"{full_name}: nullability as the SQLite file has it")
        check([c["Position"] for c in columns] == [str(i) for i in range(1, len(columns) + 1)],
              f"{full_name}: positions from 1")
    for owner, table, number, name, precision, nullable, description in control_rows(
            "SELECT d.TGT_OWNER, d.TGT_TABLE, c.COLUMN_NUMBER, c.COLUMN_NAME, c.\"PRECISION\", c.NULLABLE, c.DESCRIPTION "
            "FROM KESTROVA.DEFCTRL d JOIN KESTROVA.TGTCOLS c ON c.OBJECTID = d.OBJECTID WHERE d.OBJECTID = 101"):
        column = targets[f"WAREHOUSE.{owner.upper()}.{table.upper()}"][number - 1]
        check((column["Name"], column["Precision"], column["Nulls"]) == (name, str(precision), "N" if nullable == 0 else "Y"),
              f"target column {name}")
        check(column["Description"] == description.replace("&", " ").replace("\t", " "), f"description of {name}")


def check_programs(sections):
    key = 0
    for kind, values in sections:
        if kind == "ProgramInstance":
            key += 1000000
            check(values["Key"] == str(key), f"program instance key {values['Key']} is {key}")
            order = 0
        elif kind == "Parameter":
            order += 1
            check((values["Instance"], values["Order"], values["Key"]) == (str(key), str(order), str(key + order)),
                  f"parameter {values['Name']} of {key}")
    check(key == 1000000 * sum(1 for v in expected_views() if v[2] == "3"), "one instance per step")


# Log ids by section, in the order the writer logs them.
SECTION_IDS = {"Header": "61462", "SubjectArea": "61481", "BusinessView": "61482", "PostCascade": "61486",
               "BusinessViewInputTable": "61483", "BusinessViewOutputTable": "61484", "ProgramInstance": "61485"}


def check_log(path, sections, passwords):
    with open(path, encoding="utf-8") as log:
        lines = log.read().split("\n")
    check(lines[-1] == "" and len(lines) % 2 == 1, "the log is whole entries")
    ids = []
    for header, message in zip(lines[0:-1:2], lines[1:-1:2]):
        check(re.fullmatch(r"(INFO|ERROR) \d{4}-\d\d-\d\d \d\d:\d\d:\d\d", header) is not None, f"header {header}")
        check(header.startswith("INFO"), f"no error entry: {message}")
        ids.append(message.split("|")[0])
    expected = []
    agent_sites = 0
    database = None
    for kind, values in sections:
        if kind == "AgentSite":
            agent_sites += 1
            expected.append("61464" if agent_sites == 1 else "61466")
        elif kind.endswith("Database"):
            database = kind
            expected.append("61477" if kind == "SourceDatabase" else "61479")
        elif kind == "Table":
            expected.append("61478" if database == "SourceDatabase" else "61480")
        elif kind in SECTION_IDS:
            expected.append(SECTION_IDS[kind])
    written = ids[ids.index("61462"):]
    check(written == expected + ["61473", "61474"], f"written ids {written} != {expected}")
    sets = [name for _, name in control_rows("SELECT OBJECTID, OBJECTNAME FROM KESTROVA.OBINST WHERE TYPE = 2 AND ENABLED = 1")]
    read = [line.split("|")[1] for line in lines[1:-1:2] if line.startswith("61453|")]
    check(read == sets, f"sets read {read} != {sets}")
    text = "\n".join(lines)
    for password in passwords:
        check(password not in text, f"the password {password} is not in the log")


def main():
    tag, log, sqlite_file, *passwords = sys.argv[1:]
    sections = read_sections(tag)
    checkpoints = [int(values["CheckPoint"]) for _, values in sections if "CheckPoint" in values]
    check(checkpoints == list(range(1, len(checkpoints) + 1)), "checkpoints count from 1 in file order")
    check_views(sections)
    check_databases(sections, sqlite_file)
    check_programs(sections)
    secrets = passwords + [v["Data"] for k, v in sections if k == "Parameter" and v["Name"].endswith("Password")]
    check_log(log, sections, secrets)
    for failure in failures:
        print(failure)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
