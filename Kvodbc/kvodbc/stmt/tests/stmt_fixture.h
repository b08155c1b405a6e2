// Helpers of the statement tests through unixODBC's Driver Manager: a signed
// on connection to the stand-in with statement handles, statement
// diagnostics, and isql with a script. The tests never link the driver.
#pragma once

#include "dm_fixture.h"

#include <string>
#include <vector>

namespace stmttest {

using dmtest::Diagnostic;

// Diagnostics of any handle through SQLGetDiagRec.
std::vector<Diagnostic> Diagnostics(SQLSMALLINT type, SQLHANDLE handle);
using dmtest::Describe;
using dmtest::HasState;

// A connection to the data source KVTEST, signed on, with statements that
// are freed at the end.
class Session {
public:
    explicit Session(const std::string& dsn = "KVTEST");
    ~Session();
    SQLHDBC dbc() const { return connection_.dbc(); }
    SQLHSTMT NewStatement();
    // SQLExecDirect that must succeed; returns its result code.
    SQLRETURN Run(SQLHSTMT statement, const std::string& sql);
    // A one-shot statement: SQLExecDirect on a fresh handle, freed after.
    SQLRETURN RunOnce(const std::string& sql, std::vector<Diagnostic>* diagnostics = nullptr);
    std::vector<Diagnostic> StatementDiagnostics(SQLHSTMT statement) const;

private:
    dmtest::Connection connection_;
    std::vector<SQLHSTMT> statements_;
};

// The data source KVJOURNAL: KVTEST's host with commitment control
// (journals), registered on first use.
const char* JournalDataSource();

// A library of its own for each test, so tests never see each other's tables.
std::string FreshLibrary(Session& session, const std::string& stem);

// The call repeated while it answers SQL_STILL_EXECUTING; its last answer.
template <typename Call>
SQLRETURN Polled(Call call)
{
    SQLRETURN rc;
    while ((rc = call()) == SQL_STILL_EXECUTING) {
    }
    return rc;
}

// A text argument as the ODBC calls take it.
SQLCHAR* Text(const char* s);
SQLCHAR* Text(const std::string& s);

// Column `column` of every row as text ("<null>" for NULL); the cursor is closed after.
std::vector<std::string> ColumnTexts(SQLHSTMT s, SQLUSMALLINT column);

// Runs isql on the data source with the script on its standard input.
std::string Isql(const std::string& dsnAndLogin, const std::string& script, int* status);

} // namespace stmttest
