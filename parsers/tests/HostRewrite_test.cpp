// Stored statements rewritten from KVDEMO to a copy of it, run through KVODBC
// against the host stand-in: the rows come from the copy.
#include "SqlPsr.h"
#include "dm_fixture.h"

#include <gtest/gtest.h>

#include <sqlite3.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using dmtest::DriverEnvironment;

// The copy the test puts in the stand-in's data folder, one name changed so
// that its rows tell themselves apart.
void CopyDemoLibrary(const std::string& folder, const std::string& library)
{
    std::filesystem::copy_file(folder + "/KVDEMO.db", folder + "/" + library + ".db",
                               std::filesystem::copy_options::overwrite_existing);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((folder + "/" + library + ".db").c_str(), &db), SQLITE_OK);
    sqlite3_busy_timeout(db, 5000);
    ASSERT_EQ(sqlite3_exec(db, "UPDATE CUSTOMERS SET NAME = 'Copied Supplies' WHERE CUSTNO = 1001", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    sqlite3_close(db);
}

// The first column of every row of `sql`.
std::vector<std::string> Rows(SQLHDBC dbc, const std::string& sql)
{
    std::vector<std::string> rows;
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s);
    if (SQL_SUCCEEDED(SQLExecDirect(s, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
        while (SQL_SUCCEEDED(SQLFetch(s))) {
            char value[128] = {};
            SQLLEN indicator = 0;
            SQLGetData(s, 1, SQL_C_CHAR, value, sizeof value, &indicator);
            rows.push_back(indicator == SQL_NULL_DATA ? "<null>" : value);
        }
    } else {
        rows.push_back("error");
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return rows;
}

TEST(HostRewrite, StoredStatementsRewrittenToASecondLibraryReadItsRows)
{
    DriverEnvironment& env = DriverEnvironment::Get();
    ASSERT_NE(env.host().port(), 0);
    CopyDemoLibrary(env.host().folder(), "KVCOPY");
    dmtest::Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect("KVTEST", DriverEnvironment::kUser, DriverEnvironment::kPassword)))
        << dmtest::Describe(connection.DiagRecs());

    const char* stored[] = {
        "select name from kvdemo/customers where custno = 1001",
        "SELECT C.NAME FROM KVDEMO/CUSTOMERS C JOIN KVDEMO.ORDERS O ON O.CUSTNO = C.CUSTNO WHERE O.ORDERNO = 5003",
        "select name from kvdemo.customers where custno in (select custno from kvdemo/orders where itemno = 30)",
    };
    SqlPsr psr;
    for (const char* sql : stored) {
        CString rewritten;
        ASSERT_EQ(psr.parseAndUpdateLibraries(sql, "KVDEMO", "KVCOPY", rewritten), 0) << sql;
        // SQL naming for the driver's connection.
        SqlPsr dotted(rewritten);
        char text[512];
        dotted.getBuffSqlSyntax(text, sizeof text);
        EXPECT_EQ(std::string(text).find("KVDEMO"), std::string::npos) << text;
        EXPECT_EQ(Rows(connection.dbc(), text), std::vector<std::string>{"Copied Supplies"}) << text;
        dotted = sql;
        dotted.getBuffSqlSyntax(text, sizeof text);
        EXPECT_EQ(Rows(connection.dbc(), text), std::vector<std::string>{"Harbour Supplies"}) << text;
    }
}

} // namespace
