// Values as the host types and assigns them, through unixODBC's Driver
// Manager against the stand-in: a literal the driver sends as a parameter
// keeps its own type, so a statement finds the same rows with
// AutoParameterize on and off and on SQLite; numbers are cut, never
// rounded, as parameters and as literals; a null indicator makes a value
// null before its buffer is read.
#include "stmt_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstring>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

using Env = dmtest::DriverEnvironment;

// A table in the demo library for the test, dropped at its end.
class ScratchTable {
public:
    ScratchTable(Session& session, const std::string& name, const std::string& columns)
        : session_(session), name_("KVDEMO." + name)
    {
        session_.RunOnce("DROP TABLE " + name_);
        std::vector<Diagnostic> diagnostics;
        EXPECT_EQ(session_.RunOnce("CREATE TABLE " + name_ + " (" + columns + ")", &diagnostics), SQL_SUCCESS)
            << Describe(diagnostics);
    }
    ~ScratchTable() { session_.RunOnce("DROP TABLE " + name_); }
    const std::string& name() const { return name_; }

private:
    Session& session_;
    std::string name_;
};

// KVTEST's host with literals left in the statement text.
const char* LiteralTextDataSource()
{
    static bool registered = [] {
        Env& env = Env::Get();
        env.Register("KVLITERALS", {"ConnectionType=TCP/IP", "System=127.0.0.1",
                                    "Port=" + std::to_string(env.host().port()), "AutoParameterize=No"});
        return true;
    }();
    return registered ? "KVLITERALS" : "";
}

// Column 1 of every row; "<failed>" and the first diagnostic when the statement fails.
std::vector<std::string> FirstColumn(Session& session, const std::string& sql)
{
    SQLHSTMT s = session.NewStatement();
    if (!SQL_SUCCEEDED(SQLExecDirect(s, Text(sql), SQL_NTS))) {
        auto diagnostics = session.StatementDiagnostics(s);
        return {"<failed> " + Describe(diagnostics)};
    }
    return ColumnTexts(s, 1);
}

// The same rows in an SQLite database of its own.
class SqliteTwin {
public:
    SqliteTwin() { sqlite3_open(":memory:", &db_); }
    ~SqliteTwin() { sqlite3_close(db_); }
    void Exec(const std::string& sql) { ASSERT_EQ(sqlite3_exec(db_, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sql; }
    std::vector<std::string> FirstColumn(const std::string& sql)
    {
        std::vector<std::string> values;
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.c_str(), -1, &stmt, nullptr), SQLITE_OK) << sql;
        while (stmt && sqlite3_step(stmt) == SQLITE_ROW)
            values.push_back(reinterpret_cast<const char*>(sqlite3_column_text(stmt, 0)));
        sqlite3_finalize(stmt);
        return values;
    }

private:
    sqlite3* db_ = nullptr;
};

const char* const kRows[] = {"(1, 12.50, 'alpha')", "(2, 3.00, 'beta')", "(3, 7.25, 'gamma')", "(4, NULL, 'delta')"};

} // namespace

// Each condition compares a column with a literal of another type, length
// or scale than the column's: converted to the column's type first, it
// would find other rows or fail.
TEST(LiteralTypes, EveryStatementFindsTheSameRowsWithAutoParameterizeOnAndOffAndOnSqlite)
{
    Session parameters;
    Session literals(LiteralTextDataSource());
    ScratchTable table(parameters, "LIT_ROWS", "ID INTEGER, PRICE DECIMAL(9,2), NAME VARCHAR(40)");
    SqliteTwin twin;
    twin.Exec("CREATE TABLE LIT_ROWS (ID INTEGER, PRICE DECIMAL(9,2), NAME VARCHAR(40))");
    for (const char* row : kRows) {
        ASSERT_EQ(parameters.RunOnce("INSERT INTO " + table.name() + " VALUES " + row), SQL_SUCCESS) << row;
        twin.Exec(std::string("INSERT INTO LIT_ROWS VALUES ") + row);
    }
    const std::string fifty(50, 'a');
    struct Case {
        std::string where;
        std::vector<std::string> ids;
    } cases[] = {
        {"ID < 2.5", {"1", "2"}},
        {"PRICE = 12.499", {}},
        {"PRICE = 12.5", {"1"}},
        {"PRICE > 7.249", {"1", "3"}},
        {"ID IN (1.5, 2)", {"2"}},
        {"ID < 3000000000", {"1", "2", "3", "4"}},
        {"PRICE < 99999999.99", {"1", "2", "3"}},
        {"ID * 2.5 > 5", {"3", "4"}},
        {"ID BETWEEN 1.5 AND 3.5", {"2", "3"}},
        {"NAME = 'beta'", {"2"}},
        {"NAME LIKE 'ga%'", {"3"}},
    };
    std::vector<Case> all(std::begin(cases), std::end(cases));
    all.push_back({"NAME = '" + fifty + "'", {}});
    all.push_back({"NAME <> '" + fifty + "' AND ID > 3", {"4"}});
    for (const Case& c : all) {
        SCOPED_TRACE(c.where);
        // Twice on the parameter connection: the second run comes from its
        // statement cache; the handles stay, so the later texts find the
        // cache full and go uncached.
        const std::string sql = "SELECT ID FROM " + table.name() + " WHERE " + c.where + " ORDER BY ID";
        EXPECT_EQ(FirstColumn(parameters, sql), c.ids);
        EXPECT_EQ(FirstColumn(parameters, sql), c.ids);
        EXPECT_EQ(FirstColumn(literals, sql), c.ids);
        EXPECT_EQ(twin.FirstColumn("SELECT ID FROM LIT_ROWS WHERE " + c.where + " ORDER BY ID"), c.ids);
    }
}

// The host cuts the digits a column has no room for; a bound value and a
// literal, sent as a parameter or left in the text, are stored alike.
TEST(LiteralTypes, NumbersAreCutNotRoundedAsParametersAndAsLiterals)
{
    Session parameters;
    Session literals(LiteralTextDataSource());
    ScratchTable table(parameters, "LIT_CUT", "K INTEGER, N INTEGER, S SMALLINT, D DECIMAL(9,2)");
    const std::string insert = "INSERT INTO " + table.name() + " VALUES ";
    ASSERT_EQ(parameters.RunOnce(insert + "(1, 2.7, -2.7, 12.499)"), SQL_SUCCESS);
    ASSERT_EQ(literals.RunOnce(insert + "(2, 2.7, -2.7, 12.495)"), SQL_SUCCESS);

    SQLHSTMT s = parameters.NewStatement();
    ASSERT_EQ(SQLPrepare(s, Text(insert + "(?, ?, ?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER key = 0;
    SQLDOUBLE n = 2.7;
    char smallText[16] = "-2.7", decimalText[16] = "12.499";
    SQLLEN nts = SQL_NTS;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &key, 0, nullptr);
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_INTEGER, 10, 0, &n, 0, nullptr);
    SQLBindParameter(s, 3, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_SMALLINT, 5, 0, smallText, sizeof smallText, &nts);
    SQLBindParameter(s, 4, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_DECIMAL, 9, 2, decimalText, sizeof decimalText, &nts);
    key = 3;
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(parameters.StatementDiagnostics(s));
    SQLDOUBLE price = 12.495;
    SQLBindParameter(s, 4, SQL_PARAM_INPUT, SQL_C_DOUBLE, SQL_DECIMAL, 9, 2, &price, 0, nullptr);
    key = 4;
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(parameters.StatementDiagnostics(s));

    for (const char* column : {"N", "S", "D"}) {
        SCOPED_TRACE(column);
        const char* expected = *column == 'N' ? "2" : *column == 'S' ? "-2" : "12.49";
        EXPECT_EQ(FirstColumn(parameters, std::string("SELECT ") + column + " FROM " + table.name() + " ORDER BY K"),
                  std::vector<std::string>(4, expected));
    }
}

// pyodbc binds None as SQL_C_CHAR with SQL_NULL_DATA whatever the column:
// the indicator makes it null before the empty text is read as a number. A
// text that is no number is a cast error, not one of range.
TEST(LiteralTypes, ANullIndicatorWinsOverTheBufferAndLettersAreNoNumber)
{
    Session session;
    ScratchTable table(session, "LIT_NULL", "K INTEGER, N INTEGER, S SMALLINT, D DECIMAL(9,2)");
    SQLHSTMT s = session.NewStatement();
    // The handle's earlier text had literals as parameters: none of them go
    // with the markers of the next.
    ASSERT_EQ(SQLExecDirect(s, Text("SELECT K FROM " + table.name() + " WHERE K = 5 AND N < 2.5"), SQL_NTS), SQL_SUCCESS);
    SQLFreeStmt(s, SQL_CLOSE);
    ASSERT_EQ(SQLPrepare(s, Text("INSERT INTO " + table.name() + " VALUES (?, ?, ?, ?)"), SQL_NTS), SQL_SUCCESS);
    SQLINTEGER key = 1;
    char text[16] = "";
    SQLLEN null = SQL_NULL_DATA;
    SQLBindParameter(s, 1, SQL_PARAM_INPUT, SQL_C_LONG, SQL_INTEGER, 10, 0, &key, 0, nullptr);
    for (SQLUSMALLINT p = 2; p <= 4; ++p)
        SQLBindParameter(s, p, SQL_PARAM_INPUT, SQL_C_CHAR, p == 2 ? SQL_INTEGER : p == 3 ? SQL_SMALLINT : SQL_DECIMAL,
                         p == 4 ? 9 : 10, p == 4 ? 2 : 0, text, sizeof text, &null);
    EXPECT_EQ(SQLExecute(s), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    EXPECT_EQ(FirstColumn(session, "SELECT K FROM " + table.name() + " WHERE N IS NULL AND S IS NULL AND D IS NULL"),
              (std::vector<std::string>{"1"}));

    // ODBC 2 applications see the cast error as 22005, ODBC 3 ones as 22018.
    std::strcpy(text, "abc");
    SQLLEN nts = SQL_NTS;
    SQLBindParameter(s, 2, SQL_PARAM_INPUT, SQL_C_CHAR, SQL_INTEGER, 10, 0, text, sizeof text, &nts);
    key = 2;
    EXPECT_EQ(SQLExecute(s), SQL_ERROR);
    auto diagnostics = session.StatementDiagnostics(s);
    EXPECT_TRUE(HasState(diagnostics, "22005")) << Describe(diagnostics);
    EXPECT_FALSE(HasState(diagnostics, "22003")) << Describe(diagnostics);
    EXPECT_EQ(FirstColumn(session, "SELECT K FROM " + table.name()), (std::vector<std::string>{"1"}));
}
