// SQLTables and SQLColumns through unixODBC's Driver Manager against the
// stand-in, answered through the local catalog cache: search arguments, the
// cache file shared by a second process, and the host's refresh tokens.
#include "ProcessHelpers.h"
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

using namespace stmttest;

namespace {

SQLCHAR* Text(const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); }

// Column `column` of every row (text, "<null>" for NULL); the cursor is closed after.
std::vector<std::string> ColumnTexts(SQLHSTMT s, SQLUSMALLINT column)
{
    std::vector<std::string> values;
    SQLRETURN rc;
    while ((rc = SQLFetch(s)) == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) {
        char text[300] = {};
        SQLLEN length = 0;
        EXPECT_TRUE(SQL_SUCCEEDED(SQLGetData(s, column, SQL_C_CHAR, text, sizeof text, &length)));
        values.push_back(length == SQL_NULL_DATA ? "<null>" : text);
    }
    EXPECT_EQ(rc, SQL_NO_DATA);
    SQLFreeStmt(s, SQL_CLOSE);
    return values;
}

SQLRETURN Columns(SQLHSTMT s, const char* owner, const char* table, const char* column)
{
    return SQLColumns(s, nullptr, 0, Text(owner), SQL_NTS, Text(table), SQL_NTS,
                      column ? Text(column) : nullptr, column ? SQL_NTS : 0);
}

// The column names SQLColumns lists for owner.table matching the pattern.
std::vector<std::string> ColumnNames(Session& session, SQLHSTMT s, const char* owner, const char* table,
                                     const char* pattern = "%")
{
    SQLRETURN rc = Columns(s, owner, table, pattern);
    EXPECT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    return SQL_SUCCEEDED(rc) ? ColumnTexts(s, 4) : std::vector<std::string>{};
}

// The host's count of table and column list calls, and of those it confirmed with 9301.
struct ListCalls {
    int calls = 0;
    int confirmed = 0;
};

ListCalls HostListCalls(Session& session)
{
    SQLHSTMT s = session.NewStatement();
    ListCalls counts;
    EXPECT_EQ(SQLExecDirect(s, Text("{CALL SP_CATALOG_LIST_CALLS}"), SQL_NTS), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    if (SQL_SUCCEEDED(SQLFetch(s))) {
        SQLINTEGER calls = 0, confirmed = 0;
        SQLGetData(s, 1, SQL_C_LONG, &calls, 0, nullptr);
        SQLGetData(s, 2, SQL_C_LONG, &confirmed, 0, nullptr);
        counts = {calls, confirmed};
    }
    SQLFreeStmt(s, SQL_CLOSE);
    return counts;
}

} // namespace

TEST(CatalogCacheThroughTheDriverManager, SearchArgumentsOfTablesAndColumns)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    struct Case {
        const char* name;
        std::function<SQLRETURN()> call;
        SQLUSMALLINT column;
        std::vector<std::string> expected;
    } cases[] = {
        {"every table of a library, by name",
         [&] { return SQLTables(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("%"), SQL_NTS, nullptr, 0); }, 3,
         {"CUSTOMERS", "ITEMS", "ORDERS"}},
        {"a table name pattern", [&] { return SQLTables(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("%E%S"), SQL_NTS,
                                                         nullptr, 0); },
         3, {"CUSTOMERS", "ITEMS", "ORDERS"}},
        {"an underscore is one character",
         [&] { return SQLTables(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("_TEMS"), SQL_NTS, nullptr, 0); }, 3,
         {"ITEMS"}},
        {"names compare without regard to case",
         [&] { return SQLTables(s, nullptr, 0, Text("kvdemo"), SQL_NTS, Text("ord%"), SQL_NTS, nullptr, 0); }, 3,
         {"ORDERS"}},
        {"a type list naming no type of the library",
         [&] { return SQLTables(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("%"), SQL_NTS, Text("VIEW"), SQL_NTS); },
         3, {}},
        {"the owner listing", [&] { return SQLTables(s, Text(""), 0, Text("KVDEM%"), SQL_NTS, Text(""), 0, nullptr,
                                                      0); },
         2, {"KVDEMO"}},
        {"the table types", [&] { return SQLTables(s, Text(""), 0, Text(""), 0, Text(""), 0, Text("%"), SQL_NTS); },
         4, {"TABLE", "VIEW"}},
        {"every column in the host's order", [&] { return Columns(s, "KVDEMO", "ITEMS", "%"); }, 4,
         {"ITEMNO", "DESCRIPTION", "PRICE"}},
        {"a column pattern filters the stored columns", [&] { return Columns(s, "KVDEMO", "ITEMS", "%NO"); }, 4,
         {"ITEMNO"}},
        {"a column pattern that matches one", [&] { return Columns(s, "KVDEMO", "ITEMS", "PR_CE"); }, 4, {"PRICE"}},
        {"no column argument is every column", [&] { return Columns(s, "KVDEMO", "ITEMS", nullptr); }, 4,
         {"ITEMNO", "DESCRIPTION", "PRICE"}},
        {"an unknown table has no columns", [&] { return Columns(s, "KVDEMO", "NOSUCH", "%"); }, 4, {}},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(c.call(), SQL_SUCCESS) << c.name << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(ColumnTexts(s, c.column), c.expected) << c.name;
    }
}
