// The SQL of query documents run through unixODBC and the built driver on
// the host stand-in, "?" bound from the prompt defaults, against the rows a
// hand-written statement gives through SQLite's ODBC driver on the stand-in's
// library file.
#include "DbqDocument.h"
#include "DbqItemList.h"
#include "DbqTestLocale.h"
#include "dbq.h"
#include "host_process.h"

#include <sql.h>
#include <sqlext.h>

#include <gtest/gtest.h>

#include <algorithm>

#include <string>
#include <vector>

namespace {

using namespace dbq;
using Rows = std::vector<std::vector<std::string>>;

// Given as a path in the connection string, the driver needs no entry in the ODBC configuration.
// Where the library lies elsewhere, SetUp fails at its check of the connection.
constexpr const char* kSqliteDriver = "/usr/lib/x86_64-linux-gnu/odbc/libsqlite3odbc.so";

// Owns one environment and one connection handle for its lifetime. A failed connect does not
// throw, so callers ask Open() before they rely on Run().
class Connection {
public:
    explicit Connection(const std::string& text)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &fEnv);
        // ODBC requires the version to be set before a connection handle is allocated from the
        // environment.
        SQLSetEnvAttr(fEnv, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, fEnv, &fDbc);
        SQLCHAR out[1024];
        SQLSMALLINT length;
        fOpen = SQL_SUCCEEDED(SQLDriverConnect(fDbc, nullptr, (SQLCHAR*)text.c_str(), SQL_NTS, out, sizeof out,
                                               &length, SQL_DRIVER_NOPROMPT));
    }
    ~Connection()
    {
        // ODBC wants the reverse of the set-up: disconnect, then free the connection, then the
        // environment. Disconnecting applies only where the connect succeeded.
        if (fOpen)
            SQLDisconnect(fDbc);
        SQLFreeHandle(SQL_HANDLE_DBC, fDbc);
        SQLFreeHandle(SQL_HANDLE_ENV, fEnv);
    }
    bool Open() const { return fOpen; }
    // The rows of a statement with its markers bound to texts; an empty
    // result and the driver's message in error on failure.
    Rows Run(const std::string& sql, const std::vector<std::string>& values, std::string& error)
    {
        SQLHSTMT statement;
        SQLAllocHandle(SQL_HANDLE_STMT, fDbc, &statement);
        Rows rows;
        // Binding stores addresses, and the driver reads the texts and lengths only when the
        // statement executes. Both must therefore outlive SQLExecDirect, and the vector must not
        // grow after the first bind.
        std::vector<SQLLEN> lengths(values.size(), SQL_NTS);
        for (std::size_t i = 0; i < values.size(); ++i)
            SQLBindParameter(statement, static_cast<SQLUSMALLINT>(i + 1), SQL_PARAM_INPUT, SQL_C_CHAR, SQL_VARCHAR,
                             values[i].size(), 0, (SQLPOINTER)values[i].c_str(), 0, &lengths[i]);
        SQLRETURN executed = SQLExecDirect(statement, (SQLCHAR*)sql.c_str(), SQL_NTS);
        // ODBC 3 returns SQL_NO_DATA for a DELETE that hits no row, as the ones in SetUp do on new
        // tables, so it is no failure.
        if (!SQL_SUCCEEDED(executed) && executed != SQL_NO_DATA) {
            SQLCHAR state[6] = "", message[512] = "failed without a message";
            SQLINTEGER native;
            SQLSMALLINT length;
            SQLGetDiagRec(SQL_HANDLE_STMT, statement, 1, state, &native, message, sizeof message, &length);
            // error is written on failure alone, so one string can be passed through several runs
            // and checked once at the end, as SetUp does.
            error = reinterpret_cast<char*>(message);
        }
        SQLSMALLINT columns = 0;
        SQLNumResultCols(statement, &columns);
        // Statements without a result set, such as INSERT, leave columns at 0, and no fetch is
        // tried on them.
        while (columns > 0 && SQL_SUCCEEDED(SQLFetch(statement))) {
            std::vector<std::string> row;
            for (SQLSMALLINT c = 1; c <= columns; ++c) {
                // Holds 255 characters and the closing zero; a longer value would be cut.
                char cell[256];
                SQLLEN got = 0;
                SQLGetData(statement, c, SQL_C_CHAR, cell, sizeof cell, &got);
                std::string text = got == SQL_NULL_DATA ? "<null>" : cell;
                // Removes the padding of fixed-length columns: in "Brot  " the last other
                // character is at 3, so erasing starts at 4. For a text of blanks npos + 1 wraps
                // to 0 and the whole text goes.
                row.push_back(text.erase(text.find_last_not_of(' ') + 1));
            }
            rows.push_back(row);
        }
        SQLFreeHandle(SQL_HANDLE_STMT, statement);
        return rows;
    }

private:
    SQLHENV fEnv = SQL_NULL_HANDLE;
    SQLHDBC fDbc = SQL_NULL_HANDLE;
    bool fOpen = false;
};

// Each string ends with a zero byte and one more zero ends the item: {"A", "="} becomes five
// bytes, A 0 = 0 0. Because of the inner zeros the length must travel with the text.
std::string ItemText(std::initializer_list<std::string> strings)
{
    std::string text;
    for (const std::string& s : strings)
        text.append(s).push_back('\0');
    return text + '\0';
}

void Add(DbqHandle doc, int kind, std::initializer_list<std::string> strings, int type = 0)
{
    DbqHandle list = CopyCurrentList(doc, kind);
    std::string text = ItemText(strings);
    // With -2 as the position, items end up in the order of the calls, which the column order of
    // the SELECT relies on.
    InsertItem(list, -2, text.data(), static_cast<std::uint32_t>(text.size()), static_cast<std::int16_t>(type));
    StoreList(doc, list);
}

// A prompt on the last WHERE item, its default value as value 1.
void Prompt(DbqHandle doc, int item, const std::string& value)
{
    DbqHandle list = CopyCurrentList(doc, kWhere);
    DbqPrompt prompt{};
    // The size includes the closing zero, since PromptDefaults reads the block back as a C string.
    // The other three values stay 0 from the initialisation.
    prompt.values[0] = AllocCopy(value.c_str(), static_cast<std::uint32_t>(value.size() + 1));
    InsertPrompt(list, -4, item, 3, 0, prompt);
    StoreList(doc, list);
}

// The prompt defaults in the order of the "?" they stand for.
std::vector<std::string> PromptDefaults(DbqHandle doc)
{
    std::vector<std::string> values;
    DBQHANDLE list = 0;
    DbqGetItemList(doc, kWhere, &list);
    for (int32_t i = 0; i < static_cast<int32_t>(DbqGetPromptCount(doc)); ++i) {
        DbqPrompt prompt{};
        if (DbqGetPromptAt(list, i, &prompt) < 0)
            continue;
        // The text is copied into the vector while the block is locked, because the block is freed
        // just below.
        values.push_back(static_cast<const char*>(DbqLock(prompt.values[0], 0)));
        DbqUnlock(prompt.values[0]);
        // The value handles filled in by DbqGetPromptAt are released here, by the caller.
        for (int v = 0; v < 4; ++v)
            DbqFree(prompt.values[v]);
    }
    DbqFreeItemList(&list);
    return values;
}

// The data source is created once for the suite, while the tables are reset before each test.
// Expected rows come from Sqlite() and tested rows from Host(), and both read the same library
// file.
class DbqSqlHostTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        s_source = new kvtest::HostDataSource(KV_SOURCE_DIR, "/tmp/kvdbq-host", "KVDBQHOST",
                                              {"--user", "TESTER:SECRET1"});
    }
    static void TearDownTestSuite()
    {
        delete s_source;
        s_source = nullptr;
    }
    void SetUp() override
    {
        // Skipping in SetUp also keeps the test body from running, so a machine without the built
        // driver reports no failure.
        if (!s_source->ready())
            GTEST_SKIP() << "the driver or the stand-in is not built";
        library = s_source->host().folder() + "/QGPL.db";
        Connection sqlite(std::string("DRIVER=") + kSqliteDriver + ";Database=" + library);
        ASSERT_TRUE(sqlite.Open());
        std::string error;
        // The library file may still hold tables from an earlier run. Creating them only if absent
        // and then emptying them gives the same four rows in each table every time.
        for (const char* sql : {"CREATE TABLE IF NOT EXISTS ORDERS (PART CHAR(10), QTY INTEGER)",
                                "CREATE TABLE IF NOT EXISTS ITEMS (PART CHAR(10), NAME VARCHAR(20))",
                                "DELETE FROM ORDERS", "DELETE FROM ITEMS",
                                "INSERT INTO ORDERS VALUES ('P1', 3), ('P2', 8), ('P3', 12), ('P4', 20)",
                                "INSERT INTO ITEMS VALUES ('P1', 'Brot'), ('P2', 'Käse'), ('P3', 'Milch'), "
                                "('P4', 'Äpfel')"})
            sqlite.Run(sql, {}, error);
        ASSERT_EQ(error, "");
    }
    Rows Sqlite(const std::string& sql, const std::vector<std::string>& values)
    {
        Connection sqlite(std::string("DRIVER=") + kSqliteDriver + ";Database=" + library);
        std::string error;
        Rows rows = sqlite.Run(sql, values, error);
        // EXPECT is used because GoogleTest's ASSERT macros need a function that returns void.
        EXPECT_EQ(error, "") << sql;
        return rows;
    }
    Rows Host(const std::string& sql, const std::vector<std::string>& values)
    {
        // The source name and the user must match those given to HostDataSource in SetUpTestSuite.
        Connection host("DSN=KVDBQHOST;UID=TESTER;PWD=SECRET1");
        EXPECT_TRUE(host.Open());
        std::string error;
        Rows rows = host.Run(sql, values, error);
        EXPECT_EQ(error, "") << sql;
        return rows;
    }

    static inline kvtest::HostDataSource* s_source = nullptr;
    std::string library;
};

std::string Built(DbqHandle doc)
{
    DBQHANDLE sql = 0;
    EXPECT_EQ(DbqBuildSql(doc, &sql, 0, 0), 0);
    std::string text = sql ? static_cast<const char*>(DbqLock(sql, 0)) : "";
    DbqFree(sql);
    return text;
}

// Builds the same query for each dialect and compares rows, not text. Dialect 1 has a join and
// yields three rows, with quantities 8, 12 and 20. Dialect 2 has none, so each of these three
// orders meets all four items and twelve rows come back.
TEST_F(DbqSqlHostTest, TheSqlOfBothDialectsReturnsTheRowsOfTheHandWrittenStatement)
{
    DbqTestLocale locale("en_US.UTF-8");
    for (int dialect : {1, 2}) {
        DbqHandle doc = CreateDocument("Q.DBQ");
        AddTable(doc, "QGPL/ORDERS", "");
        AddTable(doc, "QGPL/ITEMS", "");
        AddQuery(doc, 0);
        Add(doc, kSelect, {"QGPL/ITEMS.NAME"});
        Add(doc, kSelect, {"QGPL/ORDERS.QTY"});
        if (dialect == 1)
            Add(doc, kJoin, {"QGPL/ORDERS.PART", "=", "QGPL/ITEMS.PART"});
        // The parenthesis opened here is closed in the next item, after the marker, so the pair
        // spans both conditions. BETWEEN already drops the order with quantity 3; the bound 4
        // removes no further row.
        Add(doc, kWhere, {"(QGPL/ORDERS.QTY", "BETWEEN", "5", "25"});
        Add(doc, kWhere, {"QGPL/ORDERS.QTY", ">", "?)"}, 2);
        Prompt(doc, 1, "4");
        // The driver refuses a position with a direction (ORDER BY 2 DESC),
        // so the sort item has none.
        if (dialect == 1)
            Add(doc, kSort, {"QGPL/ORDERS.QTY", ""});
        DbqSetDialect(doc, dialect);
        std::string sql = Built(doc);
        std::vector<std::string> values = PromptDefaults(doc);
        ASSERT_EQ(values, std::vector<std::string>{"4"});
        Rows expected = dialect == 1
                            ? Sqlite("SELECT I.NAME, O.QTY FROM ORDERS O, ITEMS I WHERE O.PART = I.PART AND "
                                     "O.QTY BETWEEN 5 AND 25 AND O.QTY > ? ORDER BY 2", values)
                            : Sqlite("SELECT I.NAME, O.QTY FROM ORDERS O, ITEMS I WHERE "
                                     "O.QTY BETWEEN 5 AND 25 AND O.QTY > ? ORDER BY 2 DESC, 1", values);
        // Two empty results would be equal and prove nothing.
        ASSERT_FALSE(expected.empty());
        ASSERT_FALSE(expected.empty());
        Rows got = Host(sql, values);
        if (dialect == 2) // no ORDER BY: the rows in the hand-written statement's order
            std::sort(got.begin(), got.end(), [](auto& a, auto& b) {
                // Quantities are compared as numbers, since as text "8" would come before "20" in
                // descending order. Names are compared by bytes as in SQLite's default collation,
                // which puts "Äpfel" after "Milch".
                return std::stoi(a[1]) > std::stoi(b[1]) || (a[1] == b[1] && a[0] < b[0]);
            });
        EXPECT_EQ(got, expected) << sql;
        DbqFreeDocument(&doc);
    }
}

} // namespace
