// Commitment control set by statements the driver answers: COMMIT_LEVEL,
// CommitmentLevel and CommitMode, the attribute list, the host's CURLIB and
// SPECIALAUTHORITY, and named transactions, through the Driver Manager
// against the stand-in.
#include "stmt_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <map>
#include <string>

using namespace stmttest;

namespace {

SQLRETURN Direct(SQLHSTMT s, const std::string& sql)
{
    SQLFreeStmt(s, SQL_CLOSE);
    return SQLExecDirect(s, reinterpret_cast<SQLCHAR*>(const_cast<char*>(sql.c_str())), SQL_NTS);
}

// The one value a SELECT @@name answers.
std::string Variable(SQLHSTMT s, const std::string& name)
{
    char value[128] = {};
    SQLLEN length = 0;
    if (!SQL_SUCCEEDED(Direct(s, "SELECT @@" + name)) || !SQL_SUCCEEDED(SQLFetch(s)) ||
        !SQL_SUCCEEDED(SQLGetData(s, 1, SQL_C_CHAR, value, sizeof value, &length)))
        return "<none>";
    return value;
}

} // namespace

// Each setting reads back as the level and word it stands for; the words
// and numbers name the same levels.
TEST(CommitLevel, SettingsReadBackUnderCommitmentControl)
{
    Session session(JournalDataSource());
    SQLHSTMT s = session.NewStatement();
    struct Case {
        const char* set;
        const char* level;
        const char* word;
    };
    for (const Case& c : {Case{"SET COMMIT_LEVEL = 3", "3", "All"}, Case{"SET COMMIT_LEVEL = 2", "2", "Change"},
                          Case{"SET COMMIT_LEVEL = 1", "1", "None"}, Case{"SET COMMIT_LEVEL = 0", "0", "None"},
                          Case{"SET CommitmentLevel = 'All'", "3", "All"},
                          Case{"SET CommitmentLevel = 'Change'", "2", "Change"},
                          // None holds commits: the connection commits automatically.
                          Case{"SET CommitmentLevel = 'None'", "0", "None"},
                          Case{"SET CommitMode = 'None'", "1", "None"},
                          Case{"SET CommitMode = 'Commit Hold'", "0", "None"}}) {
        ASSERT_TRUE(SQL_SUCCEEDED(Direct(s, c.set))) << c.set << Describe(session.StatementDiagnostics(s));
        EXPECT_EQ(Variable(s, "COMMIT_LEVEL"), c.level) << c.set;
        EXPECT_EQ(Variable(s, "CommitmentLevel"), c.word) << c.set;
    }
}

// Levels need commitment control; the highest level is never offered.
TEST(CommitLevel, RefusedWithoutCommitmentControlOrBeyondTheHostsLevels)
{
    Session plain;
    // The driver's option 1149: the connection runs without commitment control.
    ASSERT_TRUE(SQL_SUCCEEDED(SQLSetConnectOption(plain.dbc(), 1149, 0)));
    SQLHSTMT s = plain.NewStatement();
    for (const char* set : {"SET COMMIT_LEVEL = 2", "SET CommitmentLevel = 'All'", "SET CommitmentLevel = 'Change'"}) {
        EXPECT_EQ(Direct(s, set), SQL_ERROR) << set;
        EXPECT_TRUE(HasState(plain.StatementDiagnostics(s), "S1C00")) << set;
    }
    Session journal(JournalDataSource());
    SQLHSTMT j = journal.NewStatement();
    EXPECT_EQ(Direct(j, "SET CommitmentLevel = 'Repeatable Read'"), SQL_ERROR);
    EXPECT_TRUE(HasState(journal.StatementDiagnostics(j), "S1C00"));
}

// One row, one column per attribute the host gave at sign-on.
TEST(DriverVariables, AttributeListNamesEachAttributeOfTheConnection)
{
    Session session;
    SQLHSTMT s = session.NewStatement();
    std::string level = Variable(s, "SERVER_LEVEL");
    ASSERT_TRUE(SQL_SUCCEEDED(Direct(s, "SELECT @@ATTRIBUTE_LIST"))) << Describe(session.StatementDiagnostics(s));
    SQLSMALLINT columns = 0;
    ASSERT_EQ(SQLNumResultCols(s, &columns), SQL_SUCCESS);
    ASSERT_GT(columns, 5);
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    std::map<std::string, std::string> attributes;
    for (SQLUSMALLINT i = 1; i <= SQLUSMALLINT(columns); ++i) {
        char name[64] = {}, value[128] = {};
        SQLSMALLINT nameLength = 0, type = 0, scale = 0, nullable = 0;
        SQLULEN size = 0;
        SQLLEN length = 0;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLDescribeCol(s, i, reinterpret_cast<SQLCHAR*>(name), sizeof name, &nameLength,
                                                 &type, &size, &scale, &nullable)));
        ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(s, i, SQL_C_CHAR, value, sizeof value, &length)));
        EXPECT_LE(size, 80u) << name;
        attributes[name] = value;
    }
    EXPECT_EQ(attributes["SERVER_LEVEL"], level);
    EXPECT_EQ(SQLFetch(s), SQL_NO_DATA);
}

// The host's own variables: CURLIB follows a switch of the current
// collection, SPECIALAUTHORITY gives the user's authorities as flag letters
// (all-object first, security administrator second).
TEST(DriverVariables, CurrentLibraryAndSpecialAuthoritiesComeFromTheHost)
{
    dmtest::KvHost host({"TESTER:SECRET1", "PLAIN:SECRET2"}, {"--special-authority", "TESTER:*ALLOBJ *SECADM"});
    ASSERT_NE(host.port(), 0);
    dmtest::DriverEnvironment::Get().Register(
        "KVAUTHORITY", {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port())});
    struct Case {
        const char* user;
        const char* password;
        const char* authorities;
    };
    for (const Case& c : {Case{"TESTER", "SECRET1", "YYNNNNNN"}, Case{"PLAIN", "SECRET2", "NNNNNNNN"}}) {
        dmtest::Connection connection;
        ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect("KVAUTHORITY", c.user, c.password)))
            << Describe(connection.DiagRecs());
        SQLHSTMT s = SQL_NULL_HSTMT;
        ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocStmt(connection.dbc(), &s)));
        EXPECT_EQ(Variable(s, "SPECIALAUTHORITY"), c.authorities) << c.user;
        EXPECT_EQ(Variable(s, "CURLIB"), std::string(c.user).append(10 - strlen(c.user), ' '));
        // The driver's current-collection option switches the job's collection.
        ASSERT_EQ(SQLSetConnectOption(connection.dbc(), 1607, reinterpret_cast<SQLULEN>("KVDEMO")), SQL_SUCCESS);
        std::string curlib = Variable(s, "CURLIB");
        EXPECT_EQ(curlib.substr(0, curlib.find_last_not_of(' ') + 1), "KVDEMO") << c.user;
        SQLFreeStmt(s, SQL_DROP);
        connection.Disconnect();
    }
}

// SET CURLIB (a keyword of the driver's SQL) goes to the host as the value
// of its current library, as the transfer editor sets its control server's.
TEST(DriverVariables, SetCurlibSendsTheCurrentLibrary)
{
    const std::string record = dmtest::DriverEnvironment::Get().folder() + "/set-curlib.values";
    dmtest::KvHost host({"TESTER:SECRET1"}, {"--record-values", record});
    ASSERT_NE(host.port(), 0);
    dmtest::DriverEnvironment::Get().Register(
        "KVSETCURLIB", {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port())});
    dmtest::Connection connection;
    ASSERT_TRUE(SQL_SUCCEEDED(connection.Connect("KVSETCURLIB", "TESTER", "SECRET1"))) << Describe(connection.DiagRecs());
    SQLHSTMT s = SQL_NULL_HSTMT;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocStmt(connection.dbc(), &s)));
    EXPECT_EQ(SQLExecDirect(s, (SQLCHAR*)"set curlib=KVDEMO", SQL_NTS), SQL_SUCCESS);
    SQLFreeStmt(s, SQL_DROP);
    connection.Disconnect();
    std::ifstream file(record);
    const std::string values((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(values.find("CURLIB=KVDEMO\n"), std::string::npos) << values;
}

namespace {

// The environment's named-transaction switches, put back when done.
struct NamedTransactions {
    explicit NamedTransactions(Session& s) : session(s) {}
    ~NamedTransactions()
    {
        session.RunOnce("SET NamedTransactions = False");
        session.RunOnce("SET TransactionAutoCommit = False");
    }
    Session& session;
};

} // namespace

// A COMMIT or ROLLBACK with no named transaction active is out of sequence.
TEST(NamedTransaction, EndWithoutOneActiveIsOutOfSequence)
{
    Session session(JournalDataSource());
    NamedTransactions restore(session);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(Direct(s, "SET NamedTransactions = True"), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
    for (const char* end : {"COMMIT", "ROLLBACK"}) {
        EXPECT_EQ(Direct(s, end), SQL_ERROR) << end;
        EXPECT_TRUE(HasState(session.StatementDiagnostics(s), "S1010")) << end;
    }
    ASSERT_EQ(Direct(s, "SET NamedTransactions = False"), SQL_SUCCESS);
    EXPECT_EQ(Direct(s, "COMMIT"), SQL_SUCCESS) << Describe(session.StatementDiagnostics(s));
}

// With both switches on, a new statement turns the host's AUTOCOMMIT on:
// what it inserts stays after a rollback of the connection.
TEST(NamedTransaction, NewStatementSendsAutoCommit)
{
    Session session(JournalDataSource());
    NamedTransactions restore(session);
    std::string table = FreshLibrary(session, "NAMED") + ".T";
    ASSERT_EQ(session.RunOnce("CREATE TABLE " + table + " (ID INTEGER)"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("SET AUTOCOMMIT = 0"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("SET NamedTransactions = True"), SQL_SUCCESS);
    ASSERT_EQ(session.RunOnce("SET TransactionAutoCommit = True"), SQL_SUCCESS);
    SQLHSTMT s = session.NewStatement();
    ASSERT_EQ(Direct(s, "INSERT INTO " + table + " VALUES (1)"), SQL_SUCCESS);
    SQLFreeStmt(s, SQL_CLOSE);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLTransact(SQL_NULL_HENV, session.dbc(), SQL_ROLLBACK)));
    ASSERT_EQ(Direct(s, "SELECT COUNT(*) FROM " + table), SQL_SUCCESS);
    SQLINTEGER count = -1;
    ASSERT_EQ(SQLFetch(s), SQL_SUCCESS);
    ASSERT_TRUE(SQL_SUCCEEDED(SQLGetData(s, 1, SQL_C_SLONG, &count, 0, nullptr)));
    EXPECT_EQ(count, 1);
}
