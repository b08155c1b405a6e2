"""Times pyodbc's fetchall of one query on one data source, after the passes
given that warm both sides up, and prints the rows and the seconds."""
import sys
import time

import pyodbc

connection = pyodbc.connect("DSN=" + sys.argv[1])
query = sys.argv[2]
for _ in range(int(sys.argv[3])):
    connection.cursor().execute(query).fetchall()
start = time.perf_counter()
rows = connection.cursor().execute(query).fetchall()
print(len(rows), time.perf_counter() - start)
