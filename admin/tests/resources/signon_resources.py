"""Signs on to a data source through pyodbc and prints what the sign-on
handed over (SELECT @@ATTRIBUTE_LIST), one NAME=value a line, values
trimmed on the right. Arguments: data source, user, password."""
import sys

import pyodbc

dsn, user, password = sys.argv[1:4]
connection = pyodbc.connect("DSN={};UID={};PWD={}".format(dsn, user, password), autocommit=True)
cursor = connection.cursor()
cursor.execute("SELECT @@ATTRIBUTE_LIST")
row = cursor.fetchone()
for column, value in zip(cursor.description, row):
    print("{}={}".format(column[0], "" if value is None else str(value).rstrip(" ")))
connection.close()
