// ODBC helpers of the export: the error text of a failed call, connect
// strings whose values stay one attribute each, and reading a column's value
// into a buffer of the size the control tables allow.
#pragma once

#include <mfc/CString.h>

#include <sql.h>
#include <sqlext.h>

// For SQL_ERROR (and only then): the first diagnostic message of the
// statement, then of the connection, then of the environment, each after two
// blanks; empty otherwise.
CString KvlOdbcErrorText(SQLRETURN rc, SQLHSTMT stmt, SQLHDBC dbc, SQLHENV env);

// "DSN=..;UID=..;PWD=..;APP=FERRANT;APPVERSION=3.5", a value holding ";",
// "=", "{" or "}" in braces with its closing braces doubled.
CString KvlConnectString(const CString& dataSource, const CString& user, const CString& password);
CString KvlAttributeValue(const CString& value);

// Column column of the current row as text, cut to size - 1 bytes on a
// character boundary; a null value gives an empty text. False on an error.
bool KvlGetText(SQLHSTMT stmt, SQLUSMALLINT column, int size, CString& value);
bool KvlGetShort(SQLHSTMT stmt, SQLUSMALLINT column, short& value);
bool KvlGetLong(SQLHSTMT stmt, SQLUSMALLINT column, long& value);

// Drops the bytes of a character that a cut to length left incomplete.
int KvlCharacterBoundary(const char* text, int length);

// Upper case unless the name starts with a double quote.
CString KvlNameCase(const CString& name);
