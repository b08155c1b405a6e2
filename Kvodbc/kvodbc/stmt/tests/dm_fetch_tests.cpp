// Fetching through unixODBC's Driver Manager: bound columns, SQLGetData in
// pieces, block fetch, every C type against the host types, asynchronous
// fetch and cancel, a host that goes away mid-fetch, and an ODBC 3 program.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <string>

using namespace stmttest;

namespace {

// gtest builds a new fixture for each test, so session and statement are new every time while the
// library and the tables in it stay. A new test therefore has to pick a table name that no other
// test here creates.
class FetchTest : public ::testing::Test {
protected:
    // One library for the suite: every stand-in job attaches each library,
    // and SQLite attaches at most ten databases.
    void SetUp() override
    {
        stmt = session.NewStatement();
        // The static is set once, through the session of whichever test runs first; later tests
        // take over the name without creating a library.
        static const std::string shared = FreshLibrary(session, "FETCH");
        library = shared;
    }

    std::string Table(const std::string& name) const { return library + "." + name; }

    // Rows 1..n of (ID INTEGER, NAME VARCHAR(20)) by doubling, so that a
    // large table needs few statements.
    void FillNumbers(const std::string& table, int n)
    {
        // The ASSERT macros return from this method only, so a failure here is recorded but the
        // calling test goes on.
        ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER NOT NULL, NAME VARCHAR(20))"), SQL_SUCCESS);
        ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " VALUES (1, 'ROW')"), SQL_SUCCESS);
        // Each pass copies the rows so far with their IDs moved up by have. For n = 10000 that
        // takes 14 passes: the last starts from 8192 rows, and its WHERE lets only IDs 1 to 1808
        // through, which become 8193 to 10000. Without that condition the table would end at 16384
        // rows.
        for (int have = 1; have < n; have *= 2)
            ASSERT_EQ(session.RunOnce("INSERT INTO " + table + " SELECT ID + " + std::to_string(have) +
                                      ", NAME FROM " + table + " WHERE ID + " + std::to_string(have) + " <= " +
                                      std::to_string(n)),
                      SQL_SUCCESS);
    }

    // Streamed after a check, this runs only when the check fails, so passing checks make no extra
    // diagnostic calls.
    std::string States(SQLHSTMT s) { return Describe(session.StatementDiagnostics(s)); }

    Session session{"KVNOPARK"};
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    std::string library;
};

TEST_F(FetchTest, BoundColumnsReceiveEveryRowThenNoData)
{
    std::string t = Table("ITEMS");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (ID INTEGER, NAME VARCHAR(20), PRICE DECIMAL(9,2))"),
              SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (1, 'BOLT', 0.25)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (2, NULL, 12.50)"), SQL_SUCCESS);
    ASSERT_EQ(session.Run(stmt, "SELECT ID, NAME, PRICE FROM " + t + " ORDER BY ID"), SQL_SUCCESS);

    SQLINTEGER id = 0;
    char name[21] = "";
    double price = 0;
    SQLLEN idLength = 0, nameLength = 0, priceLength = 0;
    // The binding keeps the addresses, and each later SQLFetch writes through them, so the
    // variables must live as long as the fetches go on.
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_LONG, &id, 0, &idLength), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, &nameLength), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(stmt, 3, SQL_C_DOUBLE, &price, 0, &priceLength), SQL_SUCCESS);

    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS) << States(stmt);
    EXPECT_EQ(id, 1);
    EXPECT_STREQ(name, "BOLT");
    // The length counts the characters without the terminator.
    EXPECT_EQ(nameLength, 4);
    EXPECT_DOUBLE_EQ(price, 0.25);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS) << States(stmt);
    EXPECT_EQ(id, 2);
    // For a null only the length variable tells; the name buffer is not checked because it holds
    // no value for this row.
    EXPECT_EQ(nameLength, SQL_NULL_DATA);
    EXPECT_DOUBLE_EQ(price, 12.5);
    EXPECT_EQ(SQLFetch(stmt), SQL_NO_DATA);

    // The description belongs to the statement's result and not to a row, so it can still be asked
    // for after the end. DECIMAL(9,2) comes back as precision 9 and scale 2.
    SQLCHAR column[8] = "";
    SQLSMALLINT columnLength = 0, type = 0, scale = 0, nullable = 0;
    SQLULEN precision = 0;
    ASSERT_EQ(SQLDescribeCol(stmt, 3, column, sizeof column, &columnLength, &type, &precision, &scale, &nullable),
              SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(column), "PRICE");
    EXPECT_EQ(type, SQL_DECIMAL);
    EXPECT_EQ(precision, 9u);
    EXPECT_EQ(scale, 2);
    EXPECT_EQ(nullable, SQL_NULLABLE);
    // A name cut to the buffer still reports its whole length.
    ASSERT_EQ(SQLDescribeCol(stmt, 3, column, 3, &columnLength, nullptr, nullptr, nullptr, nullptr),
              SQL_SUCCESS_WITH_INFO);
    // Three bytes hold two characters and the terminator, so PRICE becomes PR while the length
    // stays 5.
    EXPECT_STREQ(reinterpret_cast<char*>(column), "PR");
    EXPECT_EQ(columnLength, 5);
}

TEST_F(FetchTest, BindingErrorsAndAColumnPastTheResult)
{
    std::string t = Table("TWO");
    std::vector<Diagnostic> d;
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (A INTEGER, B INTEGER)", &d), SQL_SUCCESS) << Describe(d);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (1, 2)"), SQL_SUCCESS);
    SQLINTEGER value = 0;
    // No statement has run yet, so both refusals rest on the number alone: column 0, which ODBC
    // keeps for bookmarks, and 8001, which is past the driver's limit, each with a state of its
    // own.
    EXPECT_EQ(SQLBindCol(stmt, 0, SQL_C_LONG, &value, 0, nullptr), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "S1C00")) << States(stmt);
    EXPECT_EQ(SQLBindCol(stmt, 8001, SQL_C_LONG, &value, 0, nullptr), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "S1002")) << States(stmt);

    ASSERT_EQ(session.Run(stmt, "SELECT A, B FROM " + t), SQL_SUCCESS);
    SQLINTEGER a = 0, c = 0;
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_LONG, &a, 0, nullptr), SQL_SUCCESS);
    // The result has two columns, yet binding a third succeeds even with the cursor open. The
    // number is held against the result at the fetch, which then fails after column 1 has been
    // stored.
    ASSERT_EQ(SQLBindCol(stmt, 3, SQL_C_LONG, &c, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(SQLFetch(stmt), SQL_ERROR);
    EXPECT_EQ(a, 1) << "the columns that exist are converted first";
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "S1002")) << States(stmt);
}

TEST_F(FetchTest, GetDataReturnsALongTextInPieces)
{
    std::string t = Table("NOTES");
    std::string text;
    // The running number makes the stretches of text differ, so a piece read from a wrong offset
    // or read twice would not compare equal. The loop overshoots, and the resize cuts the text to
    // exactly 3000.
    for (int i = 0; text.size() < 3000; ++i)
        text += "LINE" + std::to_string(i) + ";";
    text.resize(3000);
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (ID INTEGER, BODY VARCHAR(4000))"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (7, '" + text + "')"), SQL_SUCCESS);
    ASSERT_EQ(session.Run(stmt, "SELECT ID, BODY FROM " + t), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS) << States(stmt);

    // Room for 1000 characters and the terminator, which splits the text into three full pieces.
    char piece[1001];
    SQLLEN length = 0;
    ASSERT_EQ(SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length), SQL_SUCCESS_WITH_INFO);
    // The length is what was left before this call, not what was copied: 3000 here, although the
    // piece holds 1000.
    EXPECT_EQ(length, 3000);
    EXPECT_EQ(std::string(piece), text.substr(0, 1000));
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "01004")) << States(stmt);

    // Another column in between: the text starts again from its beginning.
    SQLINTEGER id = 0;
    ASSERT_EQ(SQLGetData(stmt, 1, SQL_C_LONG, &id, 0, nullptr), SQL_SUCCESS);
    EXPECT_EQ(id, 7);
    std::string whole;
    SQLRETURN rc;
    // Three calls bring 1000 characters each. The third fits exactly and ends the text, so the
    // fourth answers SQL_NO_DATA and stops the loop.
    while ((rc = SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length)) != SQL_NO_DATA) {
        ASSERT_TRUE(SQL_SUCCEEDED(rc)) << States(stmt);
        whole += piece;
    }
    EXPECT_EQ(whole, text);
    // A finished column stays finished: asking again does not start the text over, as reading
    // another column in between did above.
    EXPECT_EQ(SQLGetData(stmt, 2, SQL_C_CHAR, piece, sizeof piece, &length), SQL_NO_DATA);
}

TEST_F(FetchTest, BlockFetchDeliversTenThousandRowsInOrder)
{
    std::string t = Table("MANY");
    FillNumbers(t, 10000);
    ASSERT_EQ(session.Run(stmt, "SELECT ID, NAME FROM " + t + " ORDER BY ID"), SQL_SUCCESS);
    SQLINTEGER id = 0;
    char name[21];
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_LONG, &id, 0, nullptr), SQL_SUCCESS);
    ASSERT_EQ(SQLBindCol(stmt, 2, SQL_C_CHAR, name, sizeof name, nullptr), SQL_SUCCESS);
    int rows = 0;
    SQLRETURN rc;
    // The count doubles as the expected ID. A row out of order leaves the loop with rc still
    // SQL_SUCCESS, so the check for SQL_NO_DATA below reports it as well as the row count.
    while ((rc = SQLFetch(stmt)) == SQL_SUCCESS) {
        ++rows;
        if (id != rows)
            break;
    }
    EXPECT_EQ(rc, SQL_NO_DATA) << States(stmt);
    EXPECT_EQ(rows, 10000);
    // The fetch that found the end wrote nothing, so the buffer still holds the last row's name.
    EXPECT_STREQ(name, "ROW");

    // With a row limit the cursor ends at the limit; a column number sorts
    // downwards too.
    ASSERT_EQ(SQLFreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
    // Closing the cursor keeps the column bindings, so id and name are filled by the second query
    // without binding again.
    ASSERT_EQ(SQLSetStmtOption(stmt, SQL_MAX_ROWS, 10), SQL_SUCCESS);
    ASSERT_EQ(session.Run(stmt, "SELECT ID, NAME FROM " + t + " ORDER BY 1 DESC"), SQL_SUCCESS) << States(stmt);
    rows = 0;
    // The first ID must be 10000 and not 10, which shows that the limit cuts the sorted result and
    // not the table before sorting.
    while (SQLFetch(stmt) == SQL_SUCCESS)
        if (rows++ == 0) {
            EXPECT_EQ(id, 10000);
        }
    EXPECT_EQ(rows, 10);
}

// One row of every host type the tests convert from.
struct TypeCase {
    // Column of the TYPES table, selected on its own for this case.
    const char* column;
    SQLSMALLINT cType;
    // What SQLGetData must return. SQL_SUCCESS_WITH_INFO stands for a conversion that drops part
    // of the value, with the rest still delivered and compared.
    SQLRETURN result;
    const char* expected;  // the value as text, or the SQLSTATE of a failure
};

// The buffer must hold a value of exactly the C type named, since it is read through that type.
// The length matters for binary data alone; character data is read up to its terminator.
std::string AsText(SQLSMALLINT cType, const unsigned char* b, SQLLEN length)
{
    char out[64] = "";
    switch (cType) {
    case SQL_C_CHAR: return std::string(reinterpret_cast<const char*>(b));
    case SQL_C_BINARY: {
        std::string hex;
        for (SQLLEN i = 0; i < length; ++i) {
            std::snprintf(out, sizeof out, "%02X", b[i]);
            hex += out;
        }
        return hex;
    }
    case SQL_C_SLONG: return std::to_string(*reinterpret_cast<const SQLINTEGER*>(b));
    case SQL_C_ULONG: return std::to_string(*reinterpret_cast<const SQLUINTEGER*>(b));
    case SQL_C_SSHORT: return std::to_string(*reinterpret_cast<const SQLSMALLINT*>(b));
    case SQL_C_USHORT: return std::to_string(*reinterpret_cast<const SQLUSMALLINT*>(b));
    case SQL_C_STINYINT: return std::to_string(int(*reinterpret_cast<const signed char*>(b)));
    case SQL_C_UTINYINT:
    case SQL_C_BIT: return std::to_string(int(b[0]));
    // Six significant digits are enough for the values used, and they hide the rounding noise of a
    // float: 12.345 prints as 12.345 and 300 as 300.
    case SQL_C_FLOAT: std::snprintf(out, sizeof out, "%g", double(*reinterpret_cast<const float*>(b))); return out;
    case SQL_C_DOUBLE: std::snprintf(out, sizeof out, "%g", *reinterpret_cast<const double*>(b)); return out;
    case SQL_C_DATE: {
        auto* d = reinterpret_cast<const DATE_STRUCT*>(b);
        std::snprintf(out, sizeof out, "%04d-%02u-%02u", d->year, d->month, d->day);
        return out;
    }
    case SQL_C_TIME: {
        auto* t = reinterpret_cast<const TIME_STRUCT*>(b);
        std::snprintf(out, sizeof out, "%02u:%02u:%02u", t->hour, t->minute, t->second);
        return out;
    }
    case SQL_C_TIMESTAMP: {
        auto* s = reinterpret_cast<const TIMESTAMP_STRUCT*>(b);
        // The fraction is in billionths of a second and printed without padding, so .123456
        // appears as .123456000 and a zero fraction as .0.
        std::snprintf(out, sizeof out, "%04d-%02u-%02u %02u:%02u:%02u.%u", s->year, s->month, s->day, s->hour,
                      s->minute, s->second, unsigned(s->fraction));
        return out;
    }
    // A C type without a branch gives a text that matches no expected value, so a new case for it
    // fails until the type is added here.
    default: return "?";
    }
}

TEST_F(FetchTest, EveryCTypeAgainstEachHostType)
{
    std::string t = Table("TYPES");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t +
                              " (SI SMALLINT, I INTEGER, DE DECIMAL(9,3), DB DOUBLE, CH CHAR(6), VC VARCHAR(10),"
                              " DT DATE, TM TIME, TS TIMESTAMP)"),
              SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t +
                              " VALUES (-7, 300, 12.345, 2.5, 'AB', '42', '2024-02-29', '13:45:10',"
                              " '2024-02-29-13.45.10.123456')"),
              SQL_SUCCESS);
    // The errors fall into three groups. 22003 is a number outside the C type's range: -7 for an
    // unsigned type, or 300 for a signed byte, which ends at 127. 07006 is a pair of types with no
    // conversion, such as a date to an integer. 22005 is text that is not a number, here AB.
    // Dropped digits or a dropped time part are no error: 12.345 becomes 12 with information.
    static const TypeCase kCases[] = {
        {"SI", SQL_C_CHAR, SQL_SUCCESS, "-7"},
        {"SI", SQL_C_SLONG, SQL_SUCCESS, "-7"},
        {"SI", SQL_C_SSHORT, SQL_SUCCESS, "-7"},
        {"SI", SQL_C_STINYINT, SQL_SUCCESS, "-7"},
        {"SI", SQL_C_UTINYINT, SQL_ERROR, "22003"},
        {"SI", SQL_C_USHORT, SQL_ERROR, "22003"},
        {"SI", SQL_C_BIT, SQL_SUCCESS, "1"},
        {"SI", SQL_C_DOUBLE, SQL_SUCCESS, "-7"},
        {"SI", SQL_C_DATE, SQL_ERROR, "07006"},
        {"I", SQL_C_ULONG, SQL_SUCCESS, "300"},
        {"I", SQL_C_STINYINT, SQL_ERROR, "22003"},
        {"I", SQL_C_FLOAT, SQL_SUCCESS, "300"},
        {"DE", SQL_C_CHAR, SQL_SUCCESS, "12.345"},
        {"DE", SQL_C_SLONG, SQL_SUCCESS_WITH_INFO, "12"},
        {"DE", SQL_C_DOUBLE, SQL_SUCCESS, "12.345"},
        {"DB", SQL_C_DOUBLE, SQL_SUCCESS, "2.5"},
        {"DB", SQL_C_SSHORT, SQL_SUCCESS_WITH_INFO, "2"},
        {"CH", SQL_C_CHAR, SQL_SUCCESS, "AB    "},
        {"CH", SQL_C_BINARY, SQL_SUCCESS, "C1C240404040"},  // the host's bytes, untranslated
        {"CH", SQL_C_SLONG, SQL_ERROR, "22005"},
        {"VC", SQL_C_SLONG, SQL_SUCCESS, "42"},
        {"VC", SQL_C_CHAR, SQL_SUCCESS, "42"},
        {"DT", SQL_C_DATE, SQL_SUCCESS, "2024-02-29"},
        {"DT", SQL_C_CHAR, SQL_SUCCESS, "2024-02-29"},
        {"DT", SQL_C_TIMESTAMP, SQL_SUCCESS, "2024-02-29 00:00:00.0"},
        {"DT", SQL_C_SLONG, SQL_ERROR, "07006"},
        {"TM", SQL_C_TIME, SQL_SUCCESS, "13:45:10"},
        {"TM", SQL_C_CHAR, SQL_SUCCESS, "13:45:10"},
        {"TS", SQL_C_TIMESTAMP, SQL_SUCCESS, "2024-02-29 13:45:10.123456000"},
        {"TS", SQL_C_DATE, SQL_SUCCESS_WITH_INFO, "2024-02-29"},
        {"TS", SQL_C_TIME, SQL_SUCCESS_WITH_INFO, "13:45:10"},
    };
    for (const TypeCase& c : kCases) {
        SCOPED_TRACE(std::string(c.column) + " as C type " + std::to_string(c.cType));
        // On the first pass no cursor is open yet; the close succeeds then too, so the loop needs
        // no special case.
        ASSERT_EQ(SQLFreeStmt(stmt, SQL_CLOSE), SQL_SUCCESS);
        ASSERT_EQ(session.Run(stmt, "SELECT " + std::string(c.column) + " FROM " + t), SQL_SUCCESS);
        ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS) << States(stmt);
        unsigned char buffer[64] = {};
        SQLLEN length = 0;
        // The driver is told of one byte less than the buffer has. As the buffer starts zeroed,
        // its last byte stays zero and text read from it always ends.
        SQLRETURN rc = SQLGetData(stmt, 1, c.cType, buffer, sizeof buffer - 1, &length);
        EXPECT_EQ(rc, c.result) << States(stmt);
        // The expected text has two meanings: the SQLSTATE after an error, otherwise the converted
        // value.
        if (rc == SQL_ERROR)
            EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), c.expected)) << States(stmt);
        else
            EXPECT_EQ(AsText(c.cType, buffer, length), c.expected);
    }
}

TEST_F(FetchTest, ConversionErrorOfABoundColumnFailsTheFetch)
{
    std::string t = Table("BIG");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (N INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (100000)"), SQL_SUCCESS);
    ASSERT_EQ(session.Run(stmt, "SELECT N FROM " + t), SQL_SUCCESS);
    // The largest SQLSMALLINT is 32767, so 100000 cannot be stored.
    SQLSMALLINT small = 0;
    ASSERT_EQ(SQLBindCol(stmt, 1, SQL_C_SSHORT, &small, 0, nullptr), SQL_SUCCESS);
    // A fetch of a single row has no other row to deliver, so the failed conversion is the result
    // of the whole call and not just information.
    EXPECT_EQ(SQLFetch(stmt), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "22003")) << States(stmt);
}

// A stand-in of its own, for tests that stop or end it, under a data
// source of its own (a data source keeps the port it was first given).
std::string OwnHostSource(const dmtest::KvHost& host)
{
    static int count = 0;
    std::string dsn = "KVOWNHOST" + std::to_string(count++);
    dmtest::DriverEnvironment::Get().Register(
        dsn, {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port())});
    return dsn;
}

class OwnHostTest : public ::testing::Test {
protected:
    OwnHostTest()
        : host({std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword}),
          dsn(OwnHostSource(host))
    {
    }
    // Must stay declared before dsn: members are built in the order of declaration, and making the
    // data source reads the port of the running host.
    dmtest::KvHost host;
    std::string dsn;
};

TEST_F(OwnHostTest, AsynchronousFetchIsPolledAndThenCancelled)
{
    Session session(dsn);
    SQLHSTMT stmt = session.NewStatement();
    std::string library = FreshLibrary(session, "ASYNC");
    std::string t = library + ".A";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (ID INTEGER)"), SQL_SUCCESS);
    // Two rows: a single row would come whole with the open, leaving no fetch to the host.
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (1)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (2)"), SQL_SUCCESS);
    ASSERT_EQ(session.Run(stmt, "SELECT ID FROM " + t), SQL_SUCCESS);
    // Switched on only after the query ran, so that the query itself waits for its answer and the
    // fetch is the first call to be polled.
    ASSERT_EQ(SQLSetStmtOption(stmt, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);

    // A stopped host cannot answer: the fetch stays pending however often it is polled.
    kvtest::StoppedHost stopped(host.pid());
    EXPECT_EQ(SQLFetch(stmt), SQL_STILL_EXECUTING);
    EXPECT_EQ(SQLFetch(stmt), SQL_STILL_EXECUTING);
    SQLINTEGER id = 0;
    // While the fetch is pending the statement accepts no other work, so this call is refused
    // instead of waiting for the row.
    EXPECT_EQ(SQLGetData(stmt, 1, SQL_C_LONG, &id, 0, nullptr), SQL_ERROR) << "another call is pending";
    // The host has to run again here, because the statements after the cancel need its answers.
    stopped.Resume();
    ASSERT_EQ(SQLCancel(stmt), SQL_SUCCESS) << Describe(session.StatementDiagnostics(stmt));
    // The application learns of the cancel by repeating the call that was pending: it now ends
    // with S1008 instead of SQL_STILL_EXECUTING.
    EXPECT_EQ(SQLFetch(stmt), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "S1008"))
        << Describe(session.StatementDiagnostics(stmt));

    // The cancel ended the host job and its cursors: the connection goes on
    // on a new job, whose first cursor the cancelled statement never reads.
    SQLHSTMT other = session.NewStatement();
    // Adding 1 makes the rows 2 and 3, so they cannot be confused with the 1 and 2 of the
    // cancelled query.
    ASSERT_EQ(session.Run(other, "SELECT ID + 1 FROM " + t), SQL_SUCCESS);
    // Tried while the other cursor is open and still unread. The cancelled statement must report
    // that it has no cursor; had it taken a row from the new one, the list below would be short.
    EXPECT_EQ(SQLFetch(stmt), SQL_ERROR);
    EXPECT_TRUE(HasState(session.StatementDiagnostics(stmt), "24000"))
        << Describe(session.StatementDiagnostics(stmt));
    EXPECT_EQ(ColumnTexts(other, 1), (std::vector<std::string>{"2", "3"}));
    // The Driver Manager keeps the cancelled statement in its asynchronous
    // state, refusing to close or free it (with its own message); the
    // disconnect frees it with the connection.
    if (SQLFreeStmt(stmt, SQL_CLOSE) == SQL_ERROR)
        { EXPECT_FALSE(session.StatementDiagnostics(stmt).empty()); }
    EXPECT_EQ(SQLDisconnect(session.dbc()), SQL_SUCCESS) << Describe(Diagnostics(SQL_HANDLE_DBC, session.dbc()));
}

TEST_F(OwnHostTest, AHostThatDropsMidFetchGivesAnErrorAndTheApplicationReconnects)
{
    {
        // The inner block ends this session after its host is gone, so closing handles and
        // disconnecting must also work without an answer, before the reconnect starts.
        Session session(dsn);
        SQLHSTMT stmt = session.NewStatement();
        std::string t = FreshLibrary(session, "DROP") + ".D";
        ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (ID INTEGER, NAME VARCHAR(20))"), SQL_SUCCESS);
        ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (1, 'ROW')"), SQL_SUCCESS);
        // Twelve doublings turn one row into 4096. No upper limit is needed in the SELECT, as the
        // target is a power of two.
        for (int have = 1; have < 4096; have *= 2)
            ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " SELECT ID + " + std::to_string(have) + ", NAME FROM " + t),
                      SQL_SUCCESS);
        // Zero means no row limit, so the result is the whole table.
        ASSERT_EQ(SQLSetStmtOption(stmt, SQL_MAX_ROWS, 0), SQL_SUCCESS);
        ASSERT_EQ(session.Run(stmt, "SELECT ID, NAME FROM " + t), SQL_SUCCESS);
        // One row is read first, so the host ends with the cursor open and part of the result
        // delivered.
        ASSERT_EQ(SQLFetch(stmt), SQL_SUCCESS);
        host.Kill();
        SQLRETURN rc;
        // Starts at 1 for the row fetched before the host was ended.
        int rows = 1;
        // Rows the driver already holds may still arrive after the host is gone, so their number
        // is left open. It must stay below 4096, which proves that the error came before the end
        // of the result.
        while ((rc = SQLFetch(stmt)) == SQL_SUCCESS)
            ++rows;
        EXPECT_EQ(rc, SQL_ERROR) << "after " << rows << " rows";
        EXPECT_LT(rows, 4096);
        EXPECT_FALSE(session.StatementDiagnostics(stmt).empty());
    }
    // The application connects again, to the host once it is back (on a port of its own here).
    dmtest::KvHost fresh({std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword});
    // The old data source still names the port of the ended host, so the new one needs a
    // registration of its own. Declared after the host, the session is also closed before it.
    Session again(OwnHostSource(fresh));
    std::string table = FreshLibrary(again, "AGAIN") + ".T";
    EXPECT_EQ(again.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
}

TEST_F(FetchTest, AnOdbc3ProgramFetchesThroughTheDriverManagersMapping)
{
    std::string t = Table("ODBC3");
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + t + " (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("INSERT INTO " + t + " VALUES (5)"), SQL_SUCCESS);
    // The test builds its own chain of handles, since the ODBC version belongs to the environment
    // and must be set before a connection is allocated from it.
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT select3 = SQL_NULL_HSTMT;  // the program's own statement
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env), SQL_SUCCESS);
    ASSERT_EQ(SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0), SQL_SUCCESS);
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc), SQL_SUCCESS);
    // The same data source as the fixture's session, over a second connection: the table made
    // through the session is read here.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLConnect(dbc, (SQLCHAR*)"KVNOPARK", SQL_NTS,
                                         (SQLCHAR*)dmtest::DriverEnvironment::kUser, SQL_NTS,
                                         (SQLCHAR*)dmtest::DriverEnvironment::kPassword, SQL_NTS)));
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, dbc, &select3), SQL_SUCCESS);
    // The joined text is a temporary that lives until the end of this full expression, long enough
    // because the call is not asynchronous.
    ASSERT_EQ(SQLExecDirect(select3, (SQLCHAR*)("SELECT ID FROM " + t).c_str(), SQL_NTS), SQL_SUCCESS)
        << Describe(Diagnostics(SQL_HANDLE_STMT, select3));
    SQLINTEGER id = 0;
    ASSERT_EQ(SQLBindCol(select3, 1, SQL_C_SLONG, &id, 0, nullptr), SQL_SUCCESS);
    ASSERT_EQ(SQLFetch(select3), SQL_SUCCESS);
    EXPECT_EQ(id, 5);
    SQLCHAR label[16] = "";
    SQLSMALLINT labelLength = 0;
    // An ODBC 3 call that the Driver Manager has to map to the driver's older one, so the name
    // checks that path as well as the value.
    ASSERT_EQ(SQLColAttribute(select3, 1, SQL_DESC_NAME, label, sizeof label, &labelLength, nullptr), SQL_SUCCESS)
        << Describe(Diagnostics(SQL_HANDLE_STMT, select3));
    EXPECT_STREQ(reinterpret_cast<char*>(label), "ID");
    // Moves past the only row, which leaves no current row for the SQLGetData that follows and so
    // provokes its error.
    EXPECT_EQ(SQLFetch(select3), SQL_NO_DATA);

    // An ODBC 3 program reads the driver's 2.x states in their ODBC 3 form.
    EXPECT_EQ(SQLGetData(select3, 1, SQL_C_SLONG, &id, 0, nullptr), SQL_ERROR);
    // A state has five characters, and the sixth byte is for the terminator.
    SQLCHAR state[6] = "";
    SQLINTEGER native = 0;
    SQLCHAR text[256] = "";
    SQLSMALLINT length = 0;
    ASSERT_EQ(SQLGetDiagRec(SQL_HANDLE_STMT, select3, 1, state, &native, text, sizeof text, &length), SQL_SUCCESS);
    EXPECT_STREQ(reinterpret_cast<char*>(state), "24000");
    // Handles go in reverse order: the statement first, then the connection once disconnected, and
    // the environment last, as a parent cannot be freed while its children exist.
    SQLFreeHandle(SQL_HANDLE_STMT, select3);
    SQLDisconnect(dbc);
    SQLFreeHandle(SQL_HANDLE_DBC, dbc);
    SQLFreeHandle(SQL_HANDLE_ENV, env);
}

} // namespace
