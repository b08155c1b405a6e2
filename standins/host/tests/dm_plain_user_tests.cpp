// A user without authority (PLAIN) signed on through unixODBC's Driver
// Manager and KVODBC: the shared table of attempts (plain_user_cases.h) run
// as an application runs them, each refused or restricted as on the raw
// wire, and a prepared query whose table was replaced meanwhile.
#include "dm_fixture.h"
#include "plain_user_cases.h"

#include <gtest/gtest.h>

#include <cstdio>

#include <memory>
#include <optional>
#include <string>

namespace {

using namespace plainuser;

SQLCHAR* Sql(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

// A statement handle freed with its scope.
class Statement {
public:
    explicit Statement(SQLHDBC dbc) { SQLAllocHandle(SQL_HANDLE_STMT, dbc, &s_); }
    ~Statement() { SQLFreeHandle(SQL_HANDLE_STMT, s_); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;
    SQLHSTMT get() const { return s_; }

private:
    SQLHSTMT s_ = SQL_NULL_HSTMT;
};

// One user's connection, running the table's steps through ODBC calls.
class OdbcUser {
public:
    OdbcUser(const std::string& dsn, const std::string& user)
    {
        signedOn = SQL_SUCCEEDED(connection.Connect(dsn, user, "secret"));
        if (!signedOn)
            ADD_FAILURE() << user << ": " << dmtest::Describe(connection.DiagRecs());
    }
    std::string attempt(const Attempt& a)
    {
        Statement s(connection.dbc());
        switch (a.via) {
        case Via::Read: return rows(s.get(), SQLExecDirect(s.get(), Sql(a.text), SQL_NTS));
        case Via::Change: return changed(s.get(), SQLExecDirect(s.get(), Sql(a.text), SQL_NTS));
        case Via::Command: return command(s.get(), a.text);
        case Via::Call: return rows(s.get(), SQLExecDirect(s.get(), Sql(std::string("{CALL ") + a.text + "}"), SQL_NTS));
        case Via::Statistics: return statistics(s.get(), a.text);
        }
        return "?";
    }
    // Runs a statement that must not be refused.
    bool does(const std::string& sql)
    {
        const Attempt a{Who::Plain, Via::Change, sql.c_str(), "ok"};
        return Judged(a, attempt(a)) == "ok";
    }
    // The rows a run statement gives ("0" when it has no result), or its refusal.
    std::string rows(SQLHSTMT s, SQLRETURN rc)
    {
        if (!SQL_SUCCEEDED(rc))
            return refusal(s);
        SQLSMALLINT columns = 0;
        SQLNumResultCols(s, &columns);
        int count = 0;
        while (columns > 0 && SQL_SUCCEEDED(rc = SQLFetch(s)))
            ++count;
        return rc == SQL_ERROR ? refusal(s) : std::to_string(count);
    }
    std::string refusal(SQLHSTMT s)
    {
        SQLCHAR state[6] = "", text[1024] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_STMT, s, 1, state, &native, text, sizeof text, &length);
        lastText = reinterpret_cast<char*>(text);
        // The driver's own parser refuses a syntax the host has not before
        // the host sees it, as the host's token error would.
        if (native == 0 && std::string(reinterpret_cast<char*>(state)) == "37000")
            return "SQL104";
        return "SQL" + std::to_string(-native);
    }

    dmtest::Connection connection;
    bool signedOn = false;
    std::string lastText;

private:
    std::string changed(SQLHSTMT s, SQLRETURN rc)
    {
        if (!SQL_SUCCEEDED(rc))
            return refusal(s);
        SQLLEN count = -1;
        SQLRowCount(s, &count);
        return std::to_string(count);
    }
    // A host command through SP_EXECUTE_COMMAND: a refusal is its message id.
    std::string command(SQLHSTMT s, const std::string& text)
    {
        std::string quoted;
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        if (SQL_SUCCEEDED(SQLExecDirect(s, Sql("{CALL SP_EXECUTE_COMMAND('" + quoted + "')}"), SQL_NTS)))
            return "ok";
        // The host's message number comes as the native error.
        SQLCHAR state[6] = "", message[1024] = "";
        SQLINTEGER native = 0;
        SQLSMALLINT length = 0;
        SQLGetDiagRec(SQL_HANDLE_STMT, s, 1, state, &native, message, sizeof message, &length);
        lastText = reinterpret_cast<char*>(message);
        char id[16];
        std::snprintf(id, sizeof id, "CPF%04d", static_cast<int>(native));
        return id;
    }
    // The row count (CARDINALITY) of the table's row in SQLStatistics.
    std::string statistics(SQLHSTMT s, const std::string& table)
    {
        const std::string library = table.substr(0, table.find('.')), name = table.substr(table.find('.') + 1);
        SQLRETURN rc = SQLStatistics(s, nullptr, 0, Sql(library), SQL_NTS, Sql(name), SQL_NTS, SQL_INDEX_ALL,
                                     SQL_QUICK);
        if (!SQL_SUCCEEDED(rc) || !SQL_SUCCEEDED(SQLFetch(s)))
            return "no rows " + refusal(s);
        SQLCHAR value[32] = "";
        SQLLEN indicator = 0;
        SQLGetData(s, 11, SQL_C_CHAR, value, sizeof value, &indicator);
        return indicator == SQL_NULL_DATA ? "<null>" : reinterpret_cast<char*>(value);
    }
};

// A stand-in of its own with the shared set-up, registered under a data
// source name of its own, so that no state of the driver's carries over.
class DmPlainUser : public ::testing::Test {
protected:
    void SetUp() override
    {
        static int made = 0;
        host = std::make_unique<dmtest::KvHost>(std::vector<std::string>{}, HostOptions());
        ASSERT_NE(host->port(), 0);
        dsn = "KVPLAIN" + std::to_string(++made);
        dmtest::DriverEnvironment::Get().Register(
            dsn, {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host->port())});
        admin.emplace(dsn, "ADMIN");
        plain.emplace(dsn, "PLAIN");
        ASSERT_TRUE(admin->signedOn && plain->signedOn);
        run(plainuser::SetUp());
    }
    void TearDown() override
    {
        seca.reset();
        plain.reset();
        admin.reset();
        host.reset();
    }
    void run(const std::vector<Attempt>& steps)
    {
        for (const Attempt& a : steps) {
            if (a.who == Who::Seca && !seca)
                seca.emplace(dsn, "SECA");
            OdbcUser& user = a.who == Who::Admin ? *admin : a.who == Who::Plain ? *plain : *seca;
            user.lastText.clear();
            EXPECT_EQ(Judged(a, user.attempt(a)), a.want) << a.text << ": " << user.lastText;
            if (a.names) {
                EXPECT_NE(user.lastText.find(a.names), std::string::npos) << a.text << ": " << user.lastText;
            }
        }
    }

    std::unique_ptr<dmtest::KvHost> host;
    std::string dsn;
    std::optional<OdbcUser> admin, plain, seca;
};

TEST_F(DmPlainUser, ViewsSubSelectsAndUnionsReadOnlyTheRowsTheRuleLets) { run(ViewsAndSubSelects()); }
TEST_F(DmPlainUser, ConflictClausesTheHostHasNotAreRefused) { run(ConflictClauses()); }
TEST_F(DmPlainUser, ProceduresAndStatisticsGoByTheCallersRowRule) { run(ProceduresAndStatistics()); }
TEST_F(DmPlainUser, ChangesBeyondTheUsersAuthorityAreRefused) { run(BeyondTheUsersAuthority()); }
TEST_F(DmPlainUser, RefusalsNameTheObjectNeverSqlitesTables) { run(RefusalsNameTheObject()); }
TEST_F(DmPlainUser, GrantsAndRevokesHoldForOtherUsers) { run(GrantsHoldForOtherUsers()); }

// A query PLAIN prepared on its own table, whose name another connection
// then made a view over the ruled table: executed, it gives the rule's rows
// into the column bound before when the column is as described, and is
// refused when the column changed; the bound buffer keeps its place.
TEST_F(DmPlainUser, APreparedQueryWhoseTableBecameAViewRunsUnderTheRule)
{
    OdbcUser second(dsn, "PLAIN");
    const struct {
        const char* column;
        const char* want;
    } cases[] = {{"A", "MINE"}, {"OWNER", "SQL551"}, {"SECRET", "SQL551"}};
    for (const auto& c : cases) {
        // A name of its own each: the driver keeps prepared statements for
        // their text, and a view once copied under a rule keeps its text.
        const std::string table = std::string("SEC.PY") + c.column;
        ASSERT_TRUE(plain->does("CREATE TABLE " + table + " (A VARCHAR(10))")) << plain->lastText;
        ASSERT_TRUE(plain->does("INSERT INTO " + table + " VALUES ('OWN')")) << plain->lastText;
        Statement s(plain->connection.dbc());
        ASSERT_EQ(SQLPrepare(s.get(), Sql("SELECT A FROM " + table), SQL_NTS), SQL_SUCCESS) << plain->refusal(s.get());
        SQLCHAR value[16] = "";
        SQLLEN indicator = 0;
        ASSERT_EQ(SQLBindCol(s.get(), 1, SQL_C_CHAR, value, sizeof value, &indicator), SQL_SUCCESS);
        ASSERT_TRUE(second.does("DROP TABLE " + table)) << second.lastText;
        ASSERT_TRUE(second.does("CREATE VIEW " + table + " AS SELECT " + c.column + " AS A FROM SEC.T"))
            << second.lastText;
        SQLRETURN rc = SQLExecute(s.get());
        std::string got;
        while (SQL_SUCCEEDED(rc) && SQL_SUCCEEDED(rc = SQLFetch(s.get())))
            got += (got.empty() ? "" : ",") + std::string(reinterpret_cast<char*>(value));
        if (rc == SQL_ERROR)
            got += plain->refusal(s.get());
        EXPECT_EQ(got, c.want) << c.column << ": " << plain->lastText;
        SQLFreeStmt(s.get(), SQL_CLOSE);
    }
}

} // namespace
