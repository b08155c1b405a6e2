/*
 * Builds two SQLite databases behind three ODBC data sources and gives each reference test a fresh
 * manager, variable manager and select statement on the first of them. The first SetUp of the
 * process registers the sources and fills the tables, which later tests then share. RefsExec and
 * RefsRows open a raw connection for each call, so their results do not depend on the manager a
 * test is using.
 */
#include "RefsSqliteFixture.h"

#include "EngineOdbcFixture.h"

#include <DulTableReference.h>

#include <sql.h>
#include <sqlext.h>

#include <filesystem>

const char kRefsDsn[] = "Refs SQLite";
const char kOtherRefsDsn[] = "Refs Other";
const char kPcRefsDsn[] = "Refs Files";

namespace {

// Holds one raw ODBC connection for the length of a scope. The handles are released in reverse
// order of allocation, also when the connect failed and ok is false.
struct Connection {
    explicit Connection(const char* dsn)
    {
        SQLAllocEnv(&env);
        SQLAllocConnect(env, &dbc);
        const std::string connect = std::string("DSN=") + dsn;
        SQLCHAR out[512];
        SQLSMALLINT length = 0;
        ok = SQL_SUCCEEDED(SQLDriverConnect(dbc, nullptr, (SQLCHAR*)connect.c_str(), SQL_NTS, out, sizeof out,
                                            &length, SQL_DRIVER_NOPROMPT));
    }
    ~Connection()
    {
        SQLDisconnect(dbc);
        SQLFreeConnect(dbc);
        SQLFreeEnv(env);
    }
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    bool ok = false;
};

// ORDERS_TEXT repeats the column names of ORDERS with other types, and ORDERS_COPY repeats both
// names and types. The quoted tables cover mixed case, reserved words and a quote inside a name,
// where "Q""T" creates Q"T.
const char* const kTables[] = {
    "CREATE TABLE ORDERS (ID INTEGER, AMT DECIMAL(7,2), NAME VARCHAR(20))",
    "INSERT INTO ORDERS VALUES (1, 10.5, 'one'), (2, 20.25, 'two')",
    "CREATE TABLE CUSTOMERS (ID INTEGER, CITY VARCHAR(20))",
    "INSERT INTO CUSTOMERS VALUES (1, 'Oslo')",
    "CREATE TABLE lowered (id INTEGER)",
    "INSERT INTO lowered VALUES (7)",
    "CREATE TABLE \"Mixed Case\" (\"Some Col\" INTEGER)",
    "INSERT INTO \"Mixed Case\" VALUES (8)",
    "CREATE TABLE \"SELECT\" (\"FROM\" INTEGER)",
    "INSERT INTO \"SELECT\" VALUES (9)",
    "CREATE TABLE \"Q\"\"T\" (X INTEGER)",
    "INSERT INTO \"Q\"\"T\" VALUES (10)",
    "CREATE TABLE ORDERS_TEXT (ID VARCHAR(10), AMT VARCHAR(10), NAME VARCHAR(20))",
    "CREATE TABLE ORDERS_COPY (ID INTEGER, AMT DECIMAL(7,2), NAME VARCHAR(20))",
    "INSERT INTO ORDERS_COPY VALUES (3, 30.5, 'three')",
};

const char* const kOtherTables[] = {
    "CREATE TABLE ORDERS_MOVED (ID INTEGER, AMT DECIMAL(7,2), NAME VARCHAR(20))",
    "INSERT INTO ORDERS_MOVED VALUES (4, 40.5, 'four')",
    "CREATE TABLE CUSTOMERS (ID INTEGER, CITY VARCHAR(20))",
};

} // namespace

void RefsExec(const std::string& sql, const char* dsn)
{
    Connection connection(dsn);
    ASSERT_TRUE(connection.ok);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocStmt(connection.dbc, &stmt);
    EXPECT_TRUE(SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) << sql;
    SQLFreeStmt(stmt, SQL_DROP);
}

// A row of CUSTOMERS reads "1|Oslo;". A failed connection is not told apart from a failed query,
// since no statement can run on it and both give "<failed>".
std::string RefsRows(const std::string& sql, const char* dsn)
{
    Connection connection(dsn);
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocStmt(connection.dbc, &stmt);
    if (!SQL_SUCCEEDED(SQLExecDirect(stmt, (SQLCHAR*)sql.c_str(), SQL_NTS))) {
        SQLFreeStmt(stmt, SQL_DROP);
        return "<failed>";
    }
    SQLSMALLINT columns = 0;
    SQLNumResultCols(stmt, &columns);
    std::string rows;
    while (SQL_SUCCEEDED(SQLFetch(stmt))) {
        for (SQLSMALLINT c = 1; c <= columns; ++c) {
            char value[256] = "";
            SQLLEN length = 0;
            SQLGetData(stmt, c, SQL_C_CHAR, value, sizeof value, &length);
            // For a null column the driver reports SQL_NULL_DATA as the length, and that value,
            // not the buffer, decides that NULL is written.
            rows += (c > 1 ? "|" : "") + std::string(length == SQL_NULL_DATA ? "NULL" : value);
        }
        rows += ";";
    }
    SQLFreeStmt(stmt, SQL_DROP);
    return rows;
}

void RefsSqliteTest::SetUp()
{
    SqlObjectTest::SetUp();
    static bool made = false;
    if (!made) {
        // Files left by an earlier run already hold these tables, and CREATE TABLE would fail on
        // them.
        std::filesystem::remove(EngineTest::Folder() + "/refs.db");
        std::filesystem::remove(EngineTest::Folder() + "/refs-other.db");
        EngineTest::AddSqliteDataSource(kRefsDsn, "refs.db");
        EngineTest::AddSqliteDataSource(kOtherRefsDsn, "refs-other.db");
        const std::string folder = EngineTest::Folder();
        // This source opens the same refs.db as the first one, so it needs no tables of its own.
        EngineTest::AddDataSource(kPcRefsDsn, "Driver=SQLite3\nDatabase=" + folder + "/refs.db\nDataDirectory=" +
                                                  folder + "\nExtensions=db\n");
        for (const char* sql : kTables)
            RefsExec(sql);
        for (const char* sql : kOtherTables)
            RefsExec(sql, kOtherRefsDsn);
        made = true;
    }
    m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kRefsDsn, 0)));
    m_globals = std::make_unique<DulVariableManager>(nullptr);
    DulTableReference::GlobalVariables(m_globals.get());
    m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
    m_select = &m_statement->SubQueryAt(0);
}

void RefsSqliteTest::TearDown()
{
    // The statement holds raw pointers to the variable manager and the data source manager, so it
    // goes before both.
    m_statement.reset();
    DulTableReference::GlobalVariables(nullptr);
    m_globals.reset();
    m_manager.reset();
    SqlObjectTest::TearDown();
}
