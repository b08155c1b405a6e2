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

// Names longer than the host's ten characters come with the system names the
// host made for them; a statement may use those in place of the SQL names.
TEST(CatalogCacheThroughTheDriverManager, LongNamesComeWithTheHostsSystemNames)
{
    Session session;
    const std::string library = FreshLibrary(session, "SYSN");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + library + ".LONG_NAMED_ITEMS (ITEM_NUMBER_LONG INTEGER, PRICE "
                              "DECIMAL(9,2))"),
              SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(Columns(s, library.c_str(), "LONG_NAMED_ITEMS", "%"), SQL_SUCCESS)
        << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(ColumnTexts(s, 32), (std::vector<std::string>{"ITEM_00001", "PRICE"}));
    ASSERT_EQ(Columns(s, library.c_str(), "LONG_NAMED_ITEMS", "%"), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(s, 31), (std::vector<std::string>{"LONG_00001", "LONG_00001"}));
    std::vector<Diagnostic> d;
    EXPECT_EQ(session.RunOnce("INSERT INTO " + library + ".LONG_00001 (ITEM_00001) VALUES (1)", &d), SQL_SUCCESS) << Describe(d);
}

TEST(CatalogCacheThroughTheDriverManager, ColumnsResultReadsLikeAnyResult)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(Columns(s, "KVDEMO", "ITEMS", "PRICE"), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    SQLSMALLINT count = 0;
    ASSERT_EQ(SQLNumResultCols(s, &count), SQL_SUCCESS);
    EXPECT_GE(count, 12);
    char name[64] = {};
    SQLSMALLINT nameLength = 0, type = 0;
    ASSERT_EQ(SQLDescribeCol(s, 4, Text(name), sizeof name, &nameLength, &type, nullptr, nullptr, nullptr),
              SQL_SUCCESS);
    EXPECT_STREQ(name, "COLUMN_NAME");
    EXPECT_TRUE(type == SQL_CHAR || type == SQL_VARCHAR) << type;

    char column[130] = {};
    SQLLEN columnLength = 0;
    SQLSMALLINT dataType = 0;
    SQLLEN dataTypeLength = 0;
    ASSERT_EQ(SQLBindCol(s, 4, SQL_C_CHAR, column, sizeof column, &columnLength), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(s, 5, SQL_C_SSHORT, &dataType, 0, &dataTypeLength), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    EXPECT_STREQ(column, "PRICE");
    EXPECT_EQ(columnLength, 5);
    EXPECT_EQ(dataType, SQL_DECIMAL);
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA) << "past the last row stays at the end";

    // The open result refuses a second catalog call until it is closed.
    EXPECT_EQ(Columns(s, "KVDEMO", "ITEMS", "%"), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "24000")) << Describe(session.StatementDiagnostics(s));
    ASSERT_EQ(SQLFreeStmt(s, SQL_UNBIND), SQL_SUCCESS);
    ASSERT_EQ(SQLFreeStmt(s, SQL_CLOSE), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(s), SQL_ERROR) << "a closed catalog result has no rows";
}

TEST(CatalogCacheThroughTheDriverManager, AnAsynchronousCallIsCompletedByCallingAgain)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    SQLRETURN rc;
    while ((rc = SQLTables(s, nullptr, 0, Text("KVDEMO"), SQL_NTS, Text("C%"), SQL_NTS, nullptr, 0)) ==
           SQL_STILL_EXECUTING) {
    }
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    ASSERT_EQ(SQLSetStmtOption(s, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
    EXPECT_EQ(ColumnTexts(s, 3), (std::vector<std::string>{"CUSTOMERS"}));
}

// The host sends a long list in several row items; every one is stored.
TEST(CatalogCacheThroughTheDriverManager, AListLongerThanOneRowItemIsStoredWhole)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    const std::string library = FreshLibrary(session, "CATWID");
    std::string create = "CREATE TABLE " + library + ".WIDE (";
    std::vector<std::string> names;
    for (int i = 1; i <= 400; ++i) {
        names.push_back("COLUMN_" + std::to_string(i));
        create += (i > 1 ? ", " : "") + names.back() + " INTEGER";
    }
    ASSERT_EQ(session.RunOnce(create + ")"), SQL_SUCCESS);
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "WIDE"), names);
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "WIDE", "COLUMN_400"), std::vector<std::string>{names.back()})
        << "the last row read back from the stored list";
}

// The host confirms a list the driver holds with message 9301 and sends no
// rows; a table changed on the host gets a new token, and its new rows.
TEST(CatalogCacheThroughTheDriverManager, TheRefreshTokenKeepsOrReplacesTheStoredList)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    const std::string library = FreshLibrary(session, "CATTOK");
    const std::string table = library + ".STOCK";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ITEM INTEGER, QTY INTEGER)"), SQL_SUCCESS);
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "STOCK"), (std::vector<std::string>{"ITEM", "QTY"}));

    const ListCalls filled = HostListCalls(session);
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "STOCK", "Q%"), (std::vector<std::string>{"QTY"}));
    const ListCalls confirmed = HostListCalls(session);
    EXPECT_EQ(confirmed.calls, filled.calls + 1);
    EXPECT_EQ(confirmed.confirmed, filled.confirmed + 1) << "the stored list is still current";

    ASSERT_EQ(session.RunOnce("DROP TABLE " + table), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ITEM INTEGER, QTY INTEGER, BIN CHAR(4))"), SQL_SUCCESS);
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "STOCK"), (std::vector<std::string>{"ITEM", "QTY", "BIN"}));
    const ListCalls replaced = HostListCalls(session);
    EXPECT_EQ(replaced.calls, confirmed.calls + 1);
    EXPECT_EQ(replaced.confirmed, confirmed.confirmed) << "a changed table's rows come again";
}

// A list that found nothing has no row to carry a token, so nothing tells
// the driver it is still current: a name made after it is found at once, by
// the connection that looked and by one made in the same second.
TEST(CatalogCacheThroughTheDriverManager, AnEmptyListIsAskedForAgain)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    const std::string library = FreshLibrary(session, "CATNEW");
    auto tables = [&](Session& on, SQLHSTMT statement) {
        EXPECT_EQ(SQLTables(statement, nullptr, 0, Text(library), SQL_NTS, Text("LATER"), SQL_NTS, nullptr, 0),
                  SQL_SUCCESS)
            << Describe(on.StatementDiagnostics(statement));
        return ColumnTexts(statement, 3);
    };
    EXPECT_EQ(tables(session, s), std::vector<std::string>{});
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "LATER"), std::vector<std::string>{});

    Session second;
    SQLHSTMT t = second.NewStatement();
    EXPECT_EQ(tables(second, t), std::vector<std::string>{});

    ASSERT_EQ(session.RunOnce("CREATE TABLE " + library + ".LATER (ITEM INTEGER)"), SQL_SUCCESS);
    const ListCalls before = HostListCalls(session);
    EXPECT_EQ(tables(session, s), std::vector<std::string>{"LATER"});
    EXPECT_EQ(HostListCalls(session).calls, before.calls + 1) << "the empty list is asked for again";
    EXPECT_EQ(ColumnNames(session, s, library.c_str(), "LATER"), std::vector<std::string>{"ITEM"});
    EXPECT_EQ(tables(second, t), std::vector<std::string>{"LATER"});
}

// The job's library list decides what *LIBL lists: the host is asked on every
// call and nothing is kept to confirm later.
TEST(CatalogCacheThroughTheDriverManager, LibraryListResultsAreAskedForEveryTime)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    for (int call = 0; call < 2; ++call) {
        const ListCalls before = HostListCalls(session);
        ASSERT_EQ(SQLTables(s, nullptr, 0, Text("*LIBL"), SQL_NTS, Text("ORD%"), SQL_NTS, nullptr, 0), SQL_SUCCESS)
            << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(ColumnTexts(s, 3), (std::vector<std::string>{"ORDERS"}));
        const ListCalls after = HostListCalls(session);
        EXPECT_EQ(after.calls, before.calls + 1) << "call " << call;
        EXPECT_EQ(after.confirmed, before.confirmed) << "no token was kept to send";
    }
}

// A second program of the user reads what the first stored. Its connection
// was made before the rows were stored and it ignores refresh tokens, so the
// stored rows are trusted as they stand: the host is not asked.
TEST(CatalogCacheThroughTheDriverManager, ASecondProcessIsServedFromTheSameCacheFile)
{
    dmtest::DriverEnvironment::Get();
    ProcessSignal childConnected, parentStored;
    const std::vector<std::string> expected{"ORDERNO", "CUSTNO", "ITEMNO", "QUANTITY", "ORDERDATE"};
    pid_t child = RunInChild([&] {
        Session other("KVNOPARK");  // never takes over a connection of the parent's
        SQLHSTMT s = other.NewStatement();
        char name[130] = {};
        SQLSMALLINT length = 0;
        if (SQLSetConnectOption(other.dbc(), 1617, 1) != SQL_SUCCESS ||
            !SQL_SUCCEEDED(SQLGetInfo(other.dbc(), SQL_DATABASE_NAME, name, sizeof name, &length)))
            return false;
        childConnected.Post();
        if (!parentStored.Wait())
            return false;
        const ListCalls before = HostListCalls(other);
        const std::vector<std::string> names = ColumnNames(other, s, "KVDEMO", "ORDERS");
        const ListCalls after = HostListCalls(other);
        return names == expected && after.calls == before.calls;
    });
    ASSERT_TRUE(childConnected.Wait());
    {
        Session session;
        SQLHSTMT s = session.NewStatement();
        EXPECT_EQ(ColumnNames(session, s, "KVDEMO", "ORDERS"), expected);
    }
    parentStored.Post();
    EXPECT_EQ(WaitForChild(child), 0);
}
