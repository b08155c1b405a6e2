// Reading diagnostic records and their fields for the diagnostic entry
// points.
#pragma once

#include "bridge.h"

namespace kvojdbc {

struct DiagRead {
    std::string state;
    SQLINTEGER nativeError = 0;
    std::string text;
    bool native = false; // one of the environment's own records
};

// Record number of a handle; with take, the first record, which then goes
// (SQLError's way). SQL_NO_DATA past the last.
SQLRETURN readRecord(Call& c, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, DiagRead& out, bool take = false);

// The handle SQLError reads: the statement, else the connection, else the environment.
Target errorTarget(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt);

// The text of a record field; SQL_ERROR for a field that is not served.
SQLRETURN diagFieldText(Call& c, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT id, std::string& answer);

} // namespace kvojdbc
