// One SQLite file through SQLite's own ODBC driver and through the bridge on
// SQLite JDBC: the same rows, values, indicators and catalog answers, and
// what the bridge writes read the same by both.
// Differences by design: the type numbers each driver reports (SQLite JDBC
// names a column by its declaration, SQLite's driver by its own rules), so
// only names and values are compared; and the catalog and schema columns of
// catalog answers, which SQLite has not ('' from SQLite's driver, NULL from
// SQLite JDBC).
#include "dm.h"

#include <cstring>
#include <vector>

using namespace ojdbctest;

namespace {

// One fetched column. The indicator is kept beside the bytes because it alone tells NULL from an
// empty string: both have an empty value, but the indicators are SQL_NULL_DATA and 0.
struct Cell {
    SQLLEN ind;
    std::string value;
    bool operator==(const Cell& o) const { return ind == o.ind && value == o.value; }
};

// Fetches until SQLFetch returns anything but SQL_SUCCESS and converts the requested columns to
// cType. first is a 1-based ODBC column number, so first 3 with 2 columns reads columns 3 and 4.
std::vector<std::vector<Cell>> readAll(SQLHSTMT s, int first, int columns, SQLSMALLINT cType)
{
    std::vector<std::vector<Cell>> rows;
    while (SQLFetch(s) == SQL_SUCCESS) {
        std::vector<Cell> row;
        for (int c = first; c < first + columns; ++c) {
            char buf[256] = {};
            SQLLEN ind = 0;
            SQLRETURN rc = SQLGetData(s, static_cast<SQLUSMALLINT>(c), cType, buf, sizeof buf, &ind);
            EXPECT_TRUE(SQL_SUCCEEDED(rc)) << diag(SQL_HANDLE_STMT, s).text;
            // A negative indicator such as SQL_NULL_DATA gives an empty value. Text is measured in
            // the buffer, because the indicator of a truncated value can exceed what was stored.
            // Other types keep their raw bytes: an SQL_C_SLONG reports 4, so its four bytes are
            // compared.
            std::size_t n = ind < 0 ? 0 : cType == SQL_C_CHAR ? std::strlen(buf) : static_cast<std::size_t>(ind);
            row.push_back({ind, std::string(buf, n)});
        }
        rows.push_back(row);
    }
    return rows;
}

// Holds two independent connections to the same SQLite file. Table P is created through native
// before bridge connects; tests then write through either side, and same() runs one query on both
// and compares the results.
class Differential : public ::testing::Test {
protected:
    struct Side {
        SQLHENV env = nullptr;
        SQLHDBC dbc = nullptr;
        SQLHSTMT stmt = nullptr;
    } native, bridge;

    // The version is set before the connection handle is allocated. When connecting fails, the
    // assertion returns before the last line, so s.stmt stays null.
    void open(Side& s, const char* in)
    {
        SQLAllocHandle(SQL_HANDLE_ENV, nullptr, &s.env);
        SQLSetEnvAttr(s.env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
        SQLAllocHandle(SQL_HANDLE_DBC, s.env, &s.dbc);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLDriverConnect(s.dbc, nullptr, (SQLCHAR*)in, SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_NOPROMPT)))
            << diag(SQL_HANDLE_DBC, s.dbc).text;
        SQLAllocHandle(SQL_HANDLE_STMT, s.dbc, &s.stmt);
    }
    void close(Side& s)
    {
        SQLFreeHandle(SQL_HANDLE_STMT, s.stmt);
        SQLDisconnect(s.dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, s.dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, s.env);
    }
    void SetUp() override
    {
        open(native, "DSN=LITE_NATIVE");
        // The rows cover the edge cases: two-byte and four-byte UTF-8 characters, an empty text in
        // row 2 against a NULL one in row 3, NULL numbers, and the smallest 32-bit integer. The
        // DROP comes first because the file outlives a single test.
        for (const char* sql : {"DROP TABLE IF EXISTS P", "CREATE TABLE P(I INTEGER PRIMARY KEY, D DOUBLE, T VARCHAR(40), N INTEGER)",
                                "INSERT INTO P VALUES(1, 1.5, 'h\xC3\xA9 \xF0\x9F\x98\x80', NULL)",
                                "INSERT INTO P VALUES(2, -0.25, '', 7)", "INSERT INTO P VALUES(3, NULL, NULL, -2147483648)"}) {
            SQLFreeStmt(native.stmt, SQL_CLOSE);
            ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(native.stmt, (SQLCHAR*)sql, SQL_NTS))) << sql;
        }
        // Leaves no cursor open on the native side when the second connection to the file is made.
        SQLFreeStmt(native.stmt, SQL_CLOSE);
        open(bridge, "DSN=LITE_BRIDGE");
    }
    void TearDown() override
    {
        close(native);
        close(bridge);
    }

    // Runs sql through the bridge; its row count, or -2 when it failed.
    SQLLEN write(const char* sql)
    {
        SQLFreeStmt(bridge.stmt, SQL_CLOSE);
        SQLRETURN rc = SQLExecDirect(bridge.stmt, (SQLCHAR*)sql, SQL_NTS);
        EXPECT_EQ(rc, SQL_SUCCESS) << sql << ": " << diag(SQL_HANDLE_STMT, bridge.stmt).text;
        // -1 is a legal SQLRowCount answer for an unknown count, so failure needs another number.
        SQLLEN rows = -2;
        if (SQL_SUCCEEDED(rc))
            SQLRowCount(bridge.stmt, &rows);
        return rows;
    }

    // run is a plain function pointer, so the lambdas passed in cannot capture anything. Cursors
    // left on both statements are closed first, because a statement with an open cursor cannot
    // execute again. The results stay open afterwards, and the next user of a statement has to
    // close it.
    void same(SQLRETURN (*run)(SQLHSTMT), int columns, SQLSMALLINT cType, const char* what, int first = 1)
    {
        SQLFreeStmt(native.stmt, SQL_CLOSE);
        SQLFreeStmt(bridge.stmt, SQL_CLOSE);
        ASSERT_TRUE(SQL_SUCCEEDED(run(native.stmt))) << what << ": " << diag(SQL_HANDLE_STMT, native.stmt).text;
        ASSERT_TRUE(SQL_SUCCEEDED(run(bridge.stmt))) << what << ": " << diag(SQL_HANDLE_STMT, bridge.stmt).text;
        auto a = readAll(native.stmt, first, columns, cType);
        auto b = readAll(bridge.stmt, first, columns, cType);
        // Stops here on different row counts, since the loop below indexes b with the row numbers
        // of a.
        ASSERT_EQ(a.size(), b.size()) << what;
        // Names the cell whose indicators differ and shows both values. The column number counts
        // from first: with first 3, "column 1" is result column 3.
        for (std::size_t r = 0; r < a.size(); ++r)
            for (int c = 0; c < columns; ++c)
                EXPECT_EQ(a[r][c].ind, b[r][c].ind) << what << " row " << r << " column " << c + 1 << ": '" << a[r][c].value
                                                    << "' against '" << b[r][c].value << "'";
        // Catches cells whose indicators agree but whose bytes differ, such as two texts of equal
        // length.
        EXPECT_TRUE(a == b) << what;
    }
};

} // namespace

TEST_F(Differential, RowsValuesAndIndicatorsAgree)
{
    // The same table is read three ways: as text, where each driver formats numbers itself, then
    // as raw 4-byte integers and 8-byte doubles. D is left out of the integer pass because 1.5 and
    // -0.25 have fractions.
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT I, D, T, N FROM P ORDER BY I", SQL_NTS); }, 4, SQL_C_CHAR,
         "as text");
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT I, N FROM P ORDER BY I", SQL_NTS); }, 2, SQL_C_SLONG, "as integers");
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT D FROM P ORDER BY I", SQL_NTS); }, 1, SQL_C_DOUBLE, "as doubles");
}

TEST_F(Differential, CatalogAnswersAgree)
{
    // Starting at column 3 skips catalog and schema. Two columns then give the table name and type
    // here, and the table name and column name for SQLColumns, stopping short of its data type
    // column.
    same([](SQLHSTMT s) { return SQLTables(s, nullptr, 0, nullptr, 0, (SQLCHAR*)"P", SQL_NTS, nullptr, 0); }, 2, SQL_C_CHAR, "tables", 3);
    same([](SQLHSTMT s) { return SQLColumns(s, nullptr, 0, nullptr, 0, (SQLCHAR*)"P", SQL_NTS, nullptr, 0); }, 2, SQL_C_CHAR,
         "columns", 3);
}

TEST_F(Differential, StatementsWithoutResultColumnsWriteTheFile)
{
    EXPECT_EQ(write("CREATE TABLE W(I INTEGER, T VARCHAR(20))"), 0);
    EXPECT_EQ(write("INSERT INTO W VALUES(1, 'one'), (2, 'two'), (3, 'three')"), 3);
    EXPECT_EQ(write("UPDATE W SET T = 'deux' WHERE I = 2"), 1);
    EXPECT_EQ(write("DELETE FROM W WHERE I = 3"), 1);
    // Starts at -1 so that the 0 expected below must have been written by the driver. The
    // statement still holds the DELETE, which has no result columns.
    SQLSMALLINT count = -1;
    EXPECT_EQ(SQLNumResultCols(bridge.stmt, &count), SQL_SUCCESS);
    EXPECT_EQ(count, 0);
    // A prepared write with a parameter, run twice.
    SQLFreeStmt(bridge.stmt, SQL_CLOSE);
    ASSERT_EQ(SQLPrepare(bridge.stmt, (SQLCHAR*)"INSERT INTO W VALUES(?, 'more')", SQL_NTS), SQL_SUCCESS)
        << diag(SQL_HANDLE_STMT, bridge.stmt).text;
    for (SQLINTEGER i : {4, 5}) {
        // SQLExecute reads the value through the bound address, so i is bound again on each pass
        // and must be alive until the call returns.
        SQLBindParameter(bridge.stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &i, 0, nullptr);
        EXPECT_EQ(SQLExecute(bridge.stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, bridge.stmt).text;
    }
    // Drops the binding to i, which no longer exists, before the statement is used again.
    SQLFreeStmt(bridge.stmt, SQL_RESET_PARAMS);
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT I, T FROM W ORDER BY I", SQL_NTS); }, 2, SQL_C_CHAR, "written");
    SQLFreeStmt(native.stmt, SQL_CLOSE);
    ASSERT_EQ(SQLExecDirect(native.stmt, (SQLCHAR*)"SELECT COUNT(*) FROM W", SQL_NTS), SQL_SUCCESS);
    SQLINTEGER rows = 0;
    SQLLEN ind = 0;
    ASSERT_EQ(SQLFetch(native.stmt), SQL_SUCCESS);
    SQLGetData(native.stmt, 1, SQL_C_SLONG, &rows, 0, &ind);
    // Three rows inserted, one deleted and two added by the prepared statement leave 3 - 1 + 2 =
    // 4.
    EXPECT_EQ(rows, 4);
    EXPECT_NE(write("DROP TABLE W"), -2);
}

TEST_F(Differential, DatesTheBridgeBindsReadTheSameByBoth)
{
    EXPECT_EQ(write("CREATE TABLE D(I INTEGER, DT DATE, TS TIMESTAMP, TM TIME)"), 0);
    SQLFreeStmt(bridge.stmt, SQL_CLOSE);
    ASSERT_EQ(SQLPrepare(bridge.stmt, (SQLCHAR*)"INSERT INTO D VALUES(?, ?, ?, ?)", SQL_NTS), SQL_SUCCESS);
    // Boundary values: the first day of year 1 at midnight, the last Julian day before the
    // Gregorian calendar began on 15 October 1582, and a leap day one second before midnight. The
    // last timestamp field counts nanoseconds, so 500000000 is half a second.
    struct Row {
        SQLINTEGER i;
        SQL_DATE_STRUCT date;
        SQL_TIMESTAMP_STRUCT stamp;
        SQL_TIME_STRUCT time;
    } rows[] = {
        {1, {1, 1, 1}, {1, 1, 1, 0, 0, 0, 0}, {0, 0, 0}},
        {2, {1582, 10, 4}, {1582, 10, 4, 1, 2, 3, 500000000}, {13, 14, 0}},
        {3, {2024, 2, 29}, {2024, 2, 29, 23, 59, 59, 0}, {23, 59, 59}},
    };
    // Iterates by reference, so the bound addresses point into rows itself and not into a copy.
    for (Row& r : rows) {
        SQLBindParameter(bridge.stmt, 1, SQL_PARAM_INPUT, SQL_C_SLONG, SQL_INTEGER, 0, 0, &r.i, 0, nullptr);
        SQLBindParameter(bridge.stmt, 2, SQL_PARAM_INPUT, SQL_C_TYPE_DATE, SQL_TYPE_DATE, 0, 0, &r.date, 0, nullptr);
        SQLBindParameter(bridge.stmt, 3, SQL_PARAM_INPUT, SQL_C_TYPE_TIMESTAMP, SQL_TYPE_TIMESTAMP, 0, 0, &r.stamp, 0, nullptr);
        SQLBindParameter(bridge.stmt, 4, SQL_PARAM_INPUT, SQL_C_TYPE_TIME, SQL_TYPE_TIME, 0, 0, &r.time, 0, nullptr);
        ASSERT_EQ(SQLExecute(bridge.stmt), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, bridge.stmt).text;
    }
    SQLFreeStmt(bridge.stmt, SQL_RESET_PARAMS);
    // Text is compared first, then each column in its own C struct. readAll keeps a struct's raw
    // bytes, so every field takes part in the comparison.
    auto query = [](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT DT, TS, TM FROM D ORDER BY I", SQL_NTS); };
    same(query, 3, SQL_C_CHAR, "dates as text");
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT DT FROM D ORDER BY I", SQL_NTS); }, 1, SQL_C_TYPE_DATE, "dates");
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT TS FROM D ORDER BY I", SQL_NTS); }, 1, SQL_C_TYPE_TIMESTAMP,
         "timestamps");
    same([](SQLHSTMT s) { return SQLExecDirect(s, (SQLCHAR*)"SELECT TM FROM D ORDER BY I", SQL_NTS); }, 1, SQL_C_TYPE_TIME, "times");
    SQLFreeStmt(bridge.stmt, SQL_CLOSE);
    // Agreement between the drivers does not prove the day is right, as both could read the same
    // shifted value. Row 1 is therefore checked against the date that was bound: 1 * 10000 + 1 *
    // 100 + 1 = 10101.
    ASSERT_EQ(SQLExecDirect(bridge.stmt, (SQLCHAR*)"SELECT DT FROM D WHERE I = 1", SQL_NTS), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(bridge.stmt), SQL_SUCCESS);
    SQL_DATE_STRUCT d {};
    SQLLEN ind = 0;
    ASSERT_EQ(SQLGetData(bridge.stmt, 1, SQL_C_TYPE_DATE, &d, 0, &ind), SQL_SUCCESS) << diag(SQL_HANDLE_STMT, bridge.stmt).text;
    EXPECT_EQ(d.year * 10000 + d.month * 100 + d.day, 10101);
    EXPECT_NE(write("DROP TABLE D"), -2);
}

// SQLite does not enforce declared date types, so the native side can store these texts unchanged,
// even "soon". Here the bridge alone reads them back, against fixed expectations.
TEST_F(Differential, DateTextsOfOtherWritersAreRead)
{
    // Row 1 has a T separator and lacks seconds; row 2 has nine fraction digits and a full
    // timestamp in the TIME column; row 3 holds nothing that is a valid date or time.
    for (const char* sql : {"DROP TABLE IF EXISTS X", "CREATE TABLE X(I INTEGER, DT DATE, TS TIMESTAMP, TM TIME)",
                            "INSERT INTO X VALUES(1, '2024-01-02', '2024-01-02T03:04', '13:14')",
                            "INSERT INTO X VALUES(2, '0001-01-01', '0001-01-01 03:04:05.123456789', '2024-01-02 13:14:15.5')",
                            "INSERT INTO X VALUES(3, '2024-02-30', 'soon', 'later')"}) {
        SQLFreeStmt(native.stmt, SQL_CLOSE);
        ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(native.stmt, (SQLCHAR*)sql, SQL_NTS))) << sql;
    }
    SQLFreeStmt(native.stmt, SQL_CLOSE);
    // What rows 1 and 2 must become. Missing seconds read as 0. From '2024-01-02 13:14:15.5' the
    // time keeps 13:14:15, since SQL_TIME_STRUCT has no place for a date or a fraction.
    struct Expect {
        SQL_DATE_STRUCT date;
        SQL_TIMESTAMP_STRUCT stamp;
        SQL_TIME_STRUCT time;
    } rows[] = {{{2024, 1, 2}, {2024, 1, 2, 3, 4, 0, 0}, {13, 14, 0}},
                {{1, 1, 1}, {1, 1, 1, 3, 4, 5, 123456789}, {13, 14, 15}}};
    ASSERT_EQ(SQLExecDirect(bridge.stmt, (SQLCHAR*)"SELECT DT, TS, TM FROM X ORDER BY I", SQL_NTS), SQL_SUCCESS);
    for (const Expect& e : rows) {
        ASSERT_EQ(SQLFetch(bridge.stmt), SQL_SUCCESS);
        Expect got {};
        SQLLEN ind = 0;
        EXPECT_EQ(SQLGetData(bridge.stmt, 1, SQL_C_TYPE_DATE, &got.date, 0, &ind), SQL_SUCCESS);
        EXPECT_EQ(SQLGetData(bridge.stmt, 2, SQL_C_TYPE_TIMESTAMP, &got.stamp, 0, &ind), SQL_SUCCESS);
        EXPECT_EQ(SQLGetData(bridge.stmt, 3, SQL_C_TYPE_TIME, &got.time, 0, &ind), SQL_SUCCESS);
        // Whole structs can be compared as bytes because their fields leave no padding between
        // them.
        EXPECT_EQ(std::memcmp(&got.date, &e.date, sizeof e.date), 0) << got.date.year << "-" << got.date.day;
        EXPECT_EQ(std::memcmp(&got.stamp, &e.stamp, sizeof e.stamp), 0) << got.stamp.minute << " " << got.stamp.fraction;
        EXPECT_EQ(std::memcmp(&got.time, &e.time, sizeof e.time), 0) << got.time.hour << ":" << got.time.minute;
    }
    // A text that is no date is refused with SQLite JDBC's reason.
    ASSERT_EQ(SQLFetch(bridge.stmt), SQL_SUCCESS);
    SQL_DATE_STRUCT d {};
    SQLLEN ind = 0;
    // The loop used up two rows, so this is row 3. Its fetch succeeds and the error comes with the
    // conversion: '2024-02-30' has the shape of a date, but that February has 29 days.
    EXPECT_EQ(SQLGetData(bridge.stmt, 1, SQL_C_TYPE_DATE, &d, 0, &ind), SQL_ERROR);
    EXPECT_NE(diag(SQL_HANDLE_STMT, bridge.stmt).text.find("Error parsing date"), std::string::npos)
        << diag(SQL_HANDLE_STMT, bridge.stmt).text;
    SQLFreeStmt(bridge.stmt, SQL_CLOSE);
}
