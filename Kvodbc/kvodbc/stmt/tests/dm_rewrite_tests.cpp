// Row conditions through the Driver Manager against the stand-in: the host
// restricts what a statement reads and changes by itself, whatever the
// driver sent.
#include "stmt_fixture.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <string>
#include <vector>

using namespace stmttest;

namespace {

SQLCHAR* Sql(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// The first column of every row of a query, as text; "<failed>" and the
// diagnostics when the query fails.
std::vector<std::string> Column(Session& session, const std::string& query, std::vector<Diagnostic>* failure = nullptr)
{
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    std::vector<std::string> values;
    if (!SQL_SUCCEEDED(SQLExecDirect(s, Sql(query), SQL_NTS))) {
        if (failure)
            *failure = session.StatementDiagnostics(s);
        SQLFreeHandle(SQL_HANDLE_STMT, s);
        return {"<failed>"};
    }
    while (SQL_SUCCEEDED(SQLFetch(s))) {
        char text[256] = {};
        SQLLEN length = 0;
        SQLGetData(s, 1, SQL_C_CHAR, text, sizeof text, &length);
        values.push_back(length == SQL_NULL_DATA ? "<null>" : text);
    }
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return values;
}

SQLLEN RowsChanged(Session& session, const std::string& statement)
{
    SQLHSTMT s = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_STMT, session.dbc(), &s);
    SQLLEN count = -2;
    if (SQL_SUCCEEDED(SQLExecDirect(s, Sql(statement), SQL_NTS)))
        SQLRowCount(s, &count);
    else
        ADD_FAILURE() << statement << Describe(session.StatementDiagnostics(s));
    SQLFreeHandle(SQL_HANDLE_STMT, s);
    return count;
}

// Rows of the host's object settings for one library, removed at the end.
class ObjectSettings {
public:
    ObjectSettings(std::string folder, std::string library) : file_(folder + "/object_settings.sqlite"), library_(library)
    {
        Exec("CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, long_name, "
             "row_condition, may_update, visible, may_join, may_distinct)");
    }
    ~ObjectSettings() { Exec("DELETE FROM object_settings WHERE library = '" + library_ + "'"); }
    void RowCondition(const std::string& object, const std::string& condition)
    {
        Exec("DELETE FROM object_settings WHERE library = '" + library_ + "' AND object = '" + object + "'");
        std::string quoted;
        for (char c : condition)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        Exec("INSERT INTO object_settings VALUES ('TESTER', '" + library_ + "', '" + object + "', NULL, NULL, '" +
             quoted + "', NULL, NULL, NULL, NULL)");
    }

private:
    void Exec(const std::string& sql)
    {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open(file_.c_str(), &db), SQLITE_OK);
        char* error = nullptr;
        EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
        sqlite3_free(error);
        sqlite3_close(db);
    }
    std::string file_;
    std::string library_;
};

class RowConditionTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        library_ = FreshLibrary(session_, "ROWC");
        for (const std::string& sql :
             {"CREATE TABLE " + library_ + "/ORDERS (ID INTEGER, REGION CHAR(2))",
              "INSERT INTO " + library_ + "/ORDERS VALUES (1, 'EU')", "INSERT INTO " + library_ + "/ORDERS VALUES (2, 'US')",
              "INSERT INTO " + library_ + "/ORDERS VALUES (3, 'EU')", "INSERT INTO " + library_ + "/ORDERS VALUES (4, 'US')",
              "CREATE TABLE " + library_ + "/COPY (ID INTEGER)"})
            ASSERT_EQ(session_.RunOnce(sql), SQL_SUCCESS) << sql;
        settings_ = std::make_unique<ObjectSettings>(dmtest::DriverEnvironment::Get().host().folder(), library_);
    }
    void TearDown() override
    {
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
    EXPECT_EQ(Column(session_, "SELECT O.ID FROM " + T("ORDERS") + " O WHERE O.ID > 1 OR O.ID = 2"),
              (std::vector<std::string>{"3"}));
    for (int id = 1; id <= 4; ++id)
        ASSERT_EQ(session_.RunOnce("INSERT INTO " + T("COPY") + " VALUES (" + std::to_string(id) + ")"), SQL_SUCCESS);
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("COPY") + " WHERE ID IN (SELECT ID FROM " + T("ORDERS") +
                                   ") ORDER BY ID"),
              (std::vector<std::string>{"1", "3"}));
    ASSERT_TRUE(SQL_SUCCEEDED(session_.RunOnce("DELETE FROM " + T("COPY"))));
    EXPECT_EQ(RowsChanged(session_, "INSERT INTO " + T("COPY") + " SELECT ID FROM " + T("ORDERS")), 2);
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("COPY") + " ORDER BY ID"), (std::vector<std::string>{"1", "3"}));
}

TEST_F(RowConditionTest, TheHostChangesOnlyTheRowsTheConditionAllows)
{
    settings_->RowCondition("ORDERS", "REGION = 'EU'");
    EXPECT_EQ(RowsChanged(session_, "UPDATE " + T("ORDERS") + " SET ID = ID + 10 WHERE ID > 1"), 1);
    EXPECT_EQ(RowsChanged(session_, "DELETE FROM " + T("ORDERS")), 2);
    settings_->RowCondition("ORDERS", "");
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDERS") + " ORDER BY ID"), (std::vector<std::string>{"2", "4"}));
}

TEST_F(RowConditionTest, AConditionThatWouldReachOutOfItsParenthesesRefusesTheStatement)
{
    settings_->RowCondition("ORDERS", "REGION = 'EU') OR (1 = 1");
    std::vector<Diagnostic> failure;
    EXPECT_EQ(Column(session_, "SELECT ID FROM " + T("ORDERS"), &failure), (std::vector<std::string>{"<failed>"}));
    ASSERT_FALSE(failure.empty());
    EXPECT_EQ(failure.front().native, -551) << Describe(failure);
}

} // namespace
