#!/usr/bin/env python3
"""Prints the rows of the table-reference work table as a user reads them
through the control data source, one "IS_SRC|DEFID|DB|QUAL|TBL" a line.

usage: summary_reader.py USER PASSWORD TABLE
"""
import sys

import pyodbc

user, password, table = sys.argv[1:]
connection = pyodbc.connect(f"DSN=Export Control;UID={user};PWD={password}", autocommit=True)
for row in connection.cursor().execute(f"SELECT IS_SRC, DEFID, DB, QUAL, TBL FROM {table} ORDER BY DEFID, IS_SRC DESC"):
    print("|".join(str(value).rstrip() for value in row))
