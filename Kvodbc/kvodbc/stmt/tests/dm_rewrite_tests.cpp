// Statement rewriting through the Driver Manager against the stand-in: the
// driver translates long names and adds row conditions where the host has
// the catalog, the host restricts what a statement reads and changes by
// itself whatever the driver sent, and literals travel as parameters.
#include "stmt_fixture.h"

#include "host_process.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

using namespace stmttest;

namespace {

// The first column of every row of a query, as text; "<failed>" and the
// diagnostics when the query fails.
std::vector<std::string> Column(Session& session, const std::string& query, std::vector<Diagnostic>* failure = nullptr)
{
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    std::vector<std::string> values;
    // A failed query gives the single entry "<failed>", so a test can tell it from an empty list,
    // which means the query ran and found no rows. The diagnostics are read before the handle is
    // freed, because they go with it.
    if (!SQL_SUCCEEDED(SQLExecDirect(s, Text(query), SQL_NTS))) {
        if (failure)
            *failure = session.StatementDiagnostics(s);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return {"<failed>"};
    }
    while (SQL_SUCCEEDED(SQLFetch(s))) {
        // The buffer holds 255 characters and a terminator, so a longer value would be cut short.
        char text[256] = {};
        SQLLEN length = 0;
        SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, &length);
        // A null column leaves SQL_NULL_DATA in the length and no usable text, hence the marker,
        // which also keeps it apart from an empty string.
        values.push_back(length == SQL_NULL_DATA ? "<null>" : text);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return values;
}

// Runs the statement on a handle of its own. A failure is recorded without ending the test, so the
// caller's comparison of the count still runs.
SQLLEN RowsChanged(Session& session, const std::string& statement)
{
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    // ODBC uses -1 for a count that is not available, so -2 stays distinct and means that no count
    // was ever read.
    SQLLEN count = -2;
    if (SQL_SUCCEEDED(SQLExecDirect(s, Text(statement), SQL_NTS)))
        SQLRowCount(s, &count);
    else
        ADD_FAILURE() << statement << Describe(session.StatementDiagnostics(s));
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return count;
}

// Rows of the host's object settings for one library, removed at the end.
class ObjectSettings {
public:
    ObjectSettings(const std::string& folder, std::string library)
        : file_(folder + "/object_settings.sqlite"), library_(std::move(library))
    {
        // The inserts below give their values by position, so the order of these ten columns must
        // match them. IF NOT EXISTS keeps the table and its rows when an earlier test on the same
        // folder has already made it.
        Exec("CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
             "row_condition, may_update, visible, may_join, may_distinct)");
    }
    // Deleting by library also removes the rows that Hide wrote, which rows_ does not track.
    ~ObjectSettings() { Exec("DELETE FROM object_settings WHERE library = " + Quoted(library_)); }
    // An empty column name stands for the table itself. The long name stored in the same entry is
    // kept, and an empty condition is written as NULL, which lifts the restriction again.
    void RowCondition(const std::string& object, const std::string& condition)
    {
        rows_[{object, ""}].second = condition;
        Write(object, "");
    }
    // Hides a table from every user without a setting of its own.
    void Hide(const std::string& object)
    {
        // This row bypasses rows_, and the 'N' falls in the visible column. Write deletes by
        // library, object and column without looking at the user, so setting a condition or long
        // name for the same table afterwards would remove it.
        Exec("INSERT INTO object_settings VALUES ('*PUBLIC', " + Quoted(library_) + ", " + Quoted(object) +
             ", NULL, NULL, NULL, NULL, 'N', NULL, NULL)");
    }
    // With an empty column the name belongs to the table, as in ("ORDERS", "", "ORDER_LIST");
    // otherwise it belongs to that column, as in ("ORDERS", "REGION", "SALES_REGION").
    void LongName(const std::string& object, const std::string& column, const std::string& name)
    {
        rows_[{object, column}].first = name;
        Write(object, column);
    }

private:
    static std::string Quoted(const std::string& text)
    {
        // Quotes inside the text are doubled, so the condition REGION = 'EU' is written as 'REGION
        // = ''EU''' and reads back unchanged.
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        return quoted + "'";
    }
    static std::string OrNull(const std::string& text) { return text.empty() ? "NULL" : Quoted(text); }
    void Write(const std::string& object, const std::string& column)
    {
        // Both halves of the entry are written together, so setting one does not lose the other. A
        // key not seen before starts with two empty strings, which become NULL.
        const auto& [longName, condition] = rows_[{object, column}];
        // Delete and insert together replace the row. The coalesce is needed because a table's own
        // row holds NULL as its column name, and NULL never compares equal to the empty string.
        Exec("DELETE FROM object_settings WHERE library = " + Quoted(library_) + " AND object = " + Quoted(object) +
             " AND coalesce(column_name, '') = " + Quoted(column));
        Exec("INSERT INTO object_settings VALUES ('TESTER', " + Quoted(library_) + ", " + Quoted(object) + ", " +
             OrNull(column) + ", " + OrNull(longName) + ", " + OrNull(condition) + ", NULL, NULL, NULL, NULL)");
    }
    void Exec(const std::string& sql)
    {
        // Each statement opens and closes the file by itself, so no lock is kept between calls. If
        // another connection holds the database, the timeout lets SQLite retry for up to five
        // seconds before it reports busy.
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        // The message is still null when the statement succeeded, and sqlite3_free accepts that.
        sqlite3_free(error);
        sqlite3_close(db);
    }

    std::string file_;
    std::string library_;
    std::map<std::pair<std::string, std::string>, std::pair<std::string, std::string>> rows_; // long name, condition
};

class RowConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library_ = FreshLibrary(session_, "ROWC");
        // Rows 1 and 3 are 'EU', rows 2 and 4 are 'US'; the expected lists and counts in the tests
        // follow from this split. COPY starts empty.
        for (const std::string& sql :
             {"CREATE TABLE " + library_ + "/ORDERS (ID INTEGER, REGION CHAR(3))",
              "INSERT INTO " + library_ + "/ORDERS VALUES (1, 'EU')", "INSERT INTO " + library_ + "/ORDERS VALUES (2, 'US')",
              "INSERT INTO " + library_ + "/ORDERS VALUES (3, 'EU')", "INSERT INTO " + library_ + "/ORDERS VALUES (4, 'US')",
              "CREATE TABLE " + library_ + "/COPY (ID INTEGER)"})
            ASSERT_EQ(session_.RunOnce(sql), SQL_SUCCESS) << sql;
        settings_ = std::make_unique<ObjectSettings>(dmtest::DriverEnvironment::Get().host().folder(), library_);
    }
    void TearDown() override
    {
        // The settings go before the library they describe. The pointer is still null if the
        // set-up stopped early, and reset allows that.
        settings_.reset();
        session_.RunOnce("DROP LIBRARY " + library_);
    }
    std::string T(const std::string& table) const { return library_ + "/" + table; }

    Session session_;
    std::string library_;
    std::unique_ptr<ObjectSettings> settings_;
};

TEST_F(RowConditionTest, TheHostReadsOnlyTheRowsTheConditionAllows)
{
    settings_->RowCondition("ORDERS", "REGION = 'EU'");
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDERS") + " ORDER BY ID"), (std::vector<std::string>{"1", "3"}));
    // The statement's own condition lets through 2, 3 and 4, and the row condition leaves only 3.
    // AND binds tighter than OR, so a condition joined on without parentheres around the OR would
    // let row 2 through as well.
    EXPECT_EQ(Column(session_, "SELECT O.ID FROM " + T("ORDERS") + " O WHERE O.ID > 1 OR O.ID = 2"),
              (std::vector<std::string>{"3"}));
    for (int id = 1; id <= 4; ++id)
        ASSERT_EQ(session_.RunOnce("INSERT INTO " + T("COPY") + " VALUES (" + std::to_string(id) + ")"), SQL_SUCCESS);
    // COPY holds all four numbers and has no condition, so only a restriction inside the subquery
    // can reduce the result to 1 and 3.
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("COPY") + " WHERE ID IN (SELECT ID FROM " + T("ORDERS") +
                                   ") ORDER BY ID"),
              (std::vector<std::string>{"1", "3"}));
    // COPY is emptied so that the rows found afterwards can only come from the INSERT with its
    // SELECT.
    ASSERT_TRUE(SQL_SUCCEEDED(session_.RunOnce("DELETE FROM " + T("COPY"))));
    EXPECT_EQ(RowsChanged(session_, "INSERT INTO " + T("COPY") + " SELECT ID FROM " + T("ORDERS")), 2);
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("COPY") + " ORDER BY ID"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(RowConditionTest, TheHostChangesOnlyTheRowsTheConditionAllows)
{
    settings_->RowCondition("ORDERS", "REGION = 'EU'");
    // Of the rows 2, 3 and 4 only 3 is 'EU', so one row changes and becomes 13. The DELETE without
    // a WHERE then takes 1 and 13, hence two.
    EXPECT_EQ(RowsChanged(session_, "UPDATE " + T("ORDERS") + " SET ID = ID + 10 WHERE ID > 1"), 1);
    EXPECT_EQ(RowsChanged(session_, "DELETE FROM " + T("ORDERS")), 2);
    // Lifting the condition makes the 'US' rows readable, which shows that 2 and 4 were neither
    // changed nor deleted.
    settings_->RowCondition("ORDERS", "");
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDERS") + " ORDER BY ID"), (std::vector<std::string>{"2", "4"}));
}

TEST_F(RowConditionTest, AConditionThatWouldReachOutOfItsParenthesesRefusesTheStatement)
{
    // Put between parentheses, this text would read (REGION = 'EU') OR (1 = 1) and admit every
    // row.
    settings_->RowCondition("ORDERS", "REGION = 'EU') OR (1 = 1");
    std::vector<Diagnostic> failure;
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDERS"), &failure), (std::vector<std::string>{"<failed>"}));
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(failure.front().native, -551) << Describe(failure);
}

TEST_F(RowConditionTest, TheHostRefusesStatementsOnATableHiddenFromTheUser)
{
    // The hiding row is for *PUBLIC and takes effect because this test writes no setting for
    // TESTER.
    settings_->Hide("ORDERS");
    for (const std::string& use : {"SELECT ID FROM " + T("ORDERS"), "INSERT INTO " + T("COPY") + " SELECT ID FROM " +
                                   T("ORDERS"), "DELETE FROM " + T("ORDERS")}) {
        std::vector<Diagnostic> failure;
        EXPECT_EQ(Column(session_, use, &failure), (std::vector<std::string>{"<failed>"})) << use;
        ASSERT_FALSE(failure.empty()) << use;
        EXPECT_EQ(failure.front().native, -551) << Describe(failure);
    }
    // COPY is still empty, so the refused INSERT left no rows behind.
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("COPY")), (std::vector<std::string>{}));
}


using LiteralParameterTest = RowConditionTest;

TEST_F(LiteralParameterTest, LiteralsSentAsParametersKeepTheirValuesWhenTheStatementIsReused)
{
    const std::string query = "SELECT ID FROM " + T("ORDERS") + " WHERE REGION = ";
    EXPECT_EQ(Column(session_, query + "'EU' AND ID > 1"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(Column(session_, query + "'US' AND ID > 1 ORDER BY ID"), (std::vector<std::string>{"2", "4"}));
    // This differs from the query before it only in the literal 3. If the 1 were kept from that
    // run, row 2 would come back too.
    EXPECT_EQ(Column(session_, query + "'US' AND ID > 3 ORDER BY ID"), (std::vector<std::string>{"4"}));
    EXPECT_EQ(Column(session_, query + "'O''K'"), (std::vector<std::string>{}));
    // The doubled quote stands for one character, so the value O'K just fills CHAR(3). The same
    // query text finds nothing before this update and row 4 after it.
    EXPECT_EQ(RowsChanged(session_, "UPDATE " + T("ORDERS") + " SET REGION = 'O''K' WHERE ID = 4"), 1);
    EXPECT_EQ(Column(session_, query + "'O''K'"), (std::vector<std::string>{"4"}));
}

// A host that announces the server product's catalog: the driver resolves
// names through it and rewrites statements before it sends them.
class CatalogNamesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        // One host serves the whole suite. It is started and its data source registered before the
        // first fixture object is built, because session_ names KVCATNAMES as it is constructed.
        host_ = new dmtest::KvHost({std::string(dmtest::DriverEnvironment::kUser) + ":" +
                                    dmtest::DriverEnvironment::kPassword},
                                   {"--catalog-names"});
        dmtest::DriverEnvironment::Get().Register(
            "KVCATNAMES", {"ConnectionType=TCP/IP", "System=localhost", "Port=" + std::to_string(host_->port())});
    }
    static void TearDownTestSuite()
    {
        delete host_;
        host_ = nullptr;
    }
    void SetUp() override
    {
        library_ = FreshLibrary(session_, "CATN");
        for (const std::string& sql :
             {"CREATE TABLE " + library_ + "/ORDERS (ID INTEGER, REGION CHAR(2))",
              "INSERT INTO " + library_ + "/ORDERS VALUES (1, 'EU')", "INSERT INTO " + library_ + "/ORDERS VALUES (2, 'US')",
              "INSERT INTO " + library_ + "/ORDERS VALUES (3, 'EU')"})
            ASSERT_EQ(session_.RunOnce(sql), SQL_SUCCESS) << sql;
        // The settings go into the folder of this suite's own host, not that of the shared
        // environment.
        settings_ = std::make_unique<ObjectSettings>(host_->folder(), library_);
        settings_->LongName("ORDERS", "", "ORDER_LIST");
        settings_->LongName("ORDERS", "REGION", "SALES_REGION");
    }
    void TearDown() override
    {
        settings_.reset();
        session_.RunOnce("DROP LIBRARY " + library_);
    }
    std::string T(const std::string& table) const { return library_ + "/" + table; }

    static dmtest::KvHost* host_;
    Session session_{"KVCATNAMES"};
    std::string library_;
    std::unique_ptr<ObjectSettings> settings_;
};

dmtest::KvHost* CatalogNamesTest::host_ = nullptr;

TEST_F(CatalogNamesTest, TheDriverTranslatesLongNamesAndAddsTheRowCondition)
{
    settings_->RowCondition("ORDERS", "REGION = 'EU'");
    // The comparison with 'XX' holds for all three rows, so the missing row 2 is the work of the
    // row condition, which is written with the short column name.
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDER_LIST") + " WHERE SALES_REGION <> 'XX' ORDER BY ID"),
              (std::vector<std::string>{"1", "3"}));
    // ID is the first column of the table, so it is what Column reads from a SELECT *.
    EXPECT_EQ(Column(session_, "SELECT * FROM " + T("ORDER_LIST") + " WHERE ID > 1"), (std::vector<std::string>{"3"}));
    EXPECT_EQ(RowsChanged(session_, "UPDATE " + T("ORDER_LIST") + " SET SALES_REGION = 'NO'"), 2);
}

TEST_F(CatalogNamesTest, WithTheRewritingSwitchedOffTheHostStillRestricts)
{
    settings_->RowCondition("ORDERS", "REGION = 'EU'");
    SQLRETURN rc = SQLSetConnectOption(session_.dbc(), 1616, 1); // name resolution off
    ASSERT_TRUE(SQL_SUCCEEDED(rc)) << Describe(Diagnostics(SQL_HANDLE_DBC, session_.dbc()));
    std::vector<Diagnostic> failure;
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDER_LIST"), &failure), (std::vector<std::string>{"<failed>"}))
        << "long names are the driver's";
    // Under its short name the table can be read, and the result is still cut to 1 and 3 without
    // the driver's rewriting.
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDERS") + " ORDER BY ID"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(CatalogNamesTest, ARowConditionThatDoesNotParseRefusesTheStatementBeforeItIsSent)
{
    settings_->RowCondition("ORDERS", "REGION = ");
    std::vector<Diagnostic> failure;
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDER_LIST"), &failure), (std::vector<std::string>{"<failed>"}));
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(failure.front().text, "[Kestrova][KVODBC]Access violation") << "refused before it reached the host";
}

// A table the catalog does not hold is the host's to report, in its own
// words, in a statement and in the statement of a batch submission alike.
TEST_F(CatalogNamesTest, AMissingTableIsReportedByTheHostNotRefusedByTheDriver)
{
    std::vector<Diagnostic> failure;
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("NOWHERE"), &failure), (std::vector<std::string>{"<failed>"}));
    ASSERT_FALSE(failure.empty());
    EXPECT_NE(failure.front().text.find("NOWHERE in " + library_ + " type *FILE not found."), std::string::npos)
        << Describe(failure);
    // Column fills the list only when the query fails, so without this the diagnostics of the
    // first query would be checked again after a call that succeeded.
    failure.clear();
    Column(session_,
           "{CALL SP_BATCH_SPACE('SELECT ID FROM " + T("NOWHERE") + "', 'QBATCH', '1', '*USE', '0', '30', NULL, "
           "'Job', 'NULL')}",
           &failure);
    // The outcome of the call itself is left open; if it succeeds, the list is empty and the loop
    // checks nothing.
    for (const Diagnostic& d : failure)
        EXPECT_EQ(d.text.find("Access violation"), std::string::npos) << Describe(failure);
}

// Parsing a statement reads the catalog from the host: while another
// statement's asynchronous fetch waits, that read would take the fetch's
// reply, so the statement is refused before it is parsed.
TEST_F(CatalogNamesTest, AStatementWhileAnotherCallWaitsIsRefusedBeforeItsParseAsksTheHost)
{
    SQLHSTMT fetcher = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, session_.dbc(), &fetcher), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLExecDirect(fetcher, Text("SELECT ID FROM " + T("ORDERS") + " ORDER BY ID"), SQL_NTS)));
    // Asynchronous mode is switched on only after the execute has finished, so the fetch is the
    // one call left waiting.
    ASSERT_EQ(SQLSetStmtOption(fetcher, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    {
        kvtest::StoppedHost stopped(host_->pid());
        ASSERT_EQ(SQLFetch(fetcher), SQL_STILL_EXECUTING);
    }
    std::vector<Diagnostic> failure;
    // The long name makes the driver need the catalog. The fetch has not been polled since it was
    // started, so its reply is still outstanding on the connection.
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDER_LIST"), &failure), (std::vector<std::string>{"<failed>"}));
    // The same function sequence error is S1010 in ODBC 2 and HY010 in ODBC 3.
    EXPECT_TRUE(HasState(failure, "S1010") || HasState(failure, "HY010")) << Describe(failure);
    SQLRETURN rc = Polled([&] { return SQLFetch(fetcher); });
    ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session_.StatementDiagnostics(fetcher));
    SQLINTEGER id = 0;
    EXPECT_EQ(SQLGetData(fetcher, 1, SQL_C_LONG, &id, 0, nullptr), SQL_SUCCESS);
    // Row 1 shows that the fetch read its own reply after the refused statement.
    EXPECT_EQ(id, 1);
    SQLFreeHandle(SQL_HANDLE_STMT, fetcher);
}

} // namespace
