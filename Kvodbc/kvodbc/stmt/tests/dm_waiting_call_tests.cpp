// Connection calls, and a statement option that asks the host, made while
// another statement's asynchronous fetch waits for its reply. The driver
// reads replies in the order of its requests, so a call that sent one now
// would read the fetch's reply as its own: each is refused before anything
// is sent, or its request held back, and the fetch ends with its own rows.
#include "stmt_fixture.h"

#include "host_process.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

using namespace stmttest;

namespace {

// A stand-in announcing a server level the driver cannot read, so answers
// that depend on it are asked of the host, and recording every set-value.
class WaitingCallTest : public ::testing::Test {
protected:
    WaitingCallTest()
        : record(dmtest::DriverEnvironment::Get().folder() + "/waiting-call.values"),
          host({std::string(dmtest::DriverEnvironment::kUser) + ":" + dmtest::DriverEnvironment::kPassword},
               {"--server-level", "UNKNOWN", "--record-values", record})
    {
        static int count = 0;
        dsn = "KVWAITING" + std::to_string(count++);
        dmtest::DriverEnvironment::Get().Register(
            dsn, {"ConnectionType=TCP/IP", "System=127.0.0.1", "Port=" + std::to_string(host.port())});
    }

    void SetUp() override
    {
        std::remove(record.c_str());
        session = std::make_unique<Session>(dsn);
        numbers = FreshLibrary(*session, "WAITING") + ".NUMBERS";
        ASSERT_EQ(session->RunOnce("CREATE TABLE " + numbers + " (ID INTEGER)"), SQL_SUCCESS);
        for (const char* id : {"1", "2", "3"})
            ASSERT_EQ(session->RunOnce("INSERT INTO " + numbers + " VALUES (" + id + ")"), SQL_SUCCESS);
        fetcher = session->NewStatement();
        ASSERT_EQ(session->Run(fetcher, "SELECT ID * 10 FROM " + numbers + " ORDER BY ID"), SQL_SUCCESS);
        ASSERT_EQ(SQLSetStmtOption(fetcher, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_ON), SQL_SUCCESS);
    }

    // The fetch's request goes out while the host does not answer.
    void StartWaitingFetch()
    {
        kvtest::StoppedHost stopped(host.pid());
        ASSERT_EQ(SQLFetch(fetcher), SQL_STILL_EXECUTING);
    }

    // Polled to its end, the fetch has its own rows.
    void ExpectFetchEndsWithItsOwnRows()
    {
        SQLRETURN rc = Polled([&] { return SQLFetch(fetcher); });
        ASSERT_EQ(rc, SQL_SUCCESS) << Describe(session->StatementDiagnostics(fetcher));
        SQLINTEGER first = 0;
        ASSERT_EQ(SQLGetData(fetcher, 1, SQL_C_LONG, &first, 0, nullptr), SQL_SUCCESS)
            << Describe(session->StatementDiagnostics(fetcher));
        EXPECT_EQ(first, 10);
        ASSERT_EQ(SQLSetStmtOption(fetcher, SQL_ASYNC_ENABLE, SQL_ASYNC_ENABLE_OFF), SQL_SUCCESS);
        EXPECT_EQ(ColumnTexts(fetcher, 1), (std::vector<std::string>{"20", "30"}));
    }

    std::vector<std::string> RecordedValues() const
    {
        std::ifstream in(record);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }

    std::string record;
    dmtest::KvHost host;
    std::string dsn;
    std::unique_ptr<Session> session;
    std::string numbers;
    SQLHSTMT fetcher = SQL_NULL_HSTMT;
};

// A call made while the fetch waits, on the connection or on another statement.
struct WaitingCase {
    const char* name;
    std::function<SQLRETURN(SQLHDBC, SQLHSTMT)> call;
    bool onStatement;
    // The Driver Manager refuses it itself: it knows a statement is busy.
    bool refusedByDriverManager;
};

SQLRETURN GetInfoNumber(SQLHDBC dbc, SQLUSMALLINT type)
{
    SQLUINTEGER value = 0;
    return SQLGetInfo(dbc, type, &value, sizeof value, nullptr);
}

SQLRETURN NativeSql(SQLHDBC dbc, SQLHSTMT)
{
    SQLCHAR out[64];
    SQLINTEGER length = 0;
    return SQLNativeSql(dbc, Text("SELECT 1 FROM SYSIBM.SYSDUMMY1"), SQL_NTS, out, sizeof out, &length);
}

SQLRETURN GetAutoCommit(SQLHDBC dbc, SQLHSTMT)
{
    SQLUINTEGER value = 0;
    return SQLGetConnectAttr(dbc, SQL_ATTR_AUTOCOMMIT, &value, sizeof value, nullptr);
}

const WaitingCase kSendingCalls[] = {
    {"SQLGetInfo(SQL_CONVERT_FUNCTIONS)",
     [](SQLHDBC d, SQLHSTMT) { return GetInfoNumber(d, SQL_CONVERT_FUNCTIONS); }, false, false},
    {"SQLGetInfo(SQL_CONVERT_INTEGER)", [](SQLHDBC d, SQLHSTMT) { return GetInfoNumber(d, SQL_CONVERT_INTEGER); },
     false, false},
    {"SQLNativeSql", NativeSql, false, false},
    {"SQLGetConnectAttr(SQL_ATTR_AUTOCOMMIT)", GetAutoCommit, false, false},
    {"SQLSetConnectOption(default collection)",
     [](SQLHDBC d, SQLHSTMT) { return SQLSetConnectOption(d, 1607, reinterpret_cast<SQLULEN>("QGPL")); }, false,
     false},
    {"SQLSetConnectAttr(SQL_ATTR_AUTOCOMMIT)",
     [](SQLHDBC d, SQLHSTMT) { return SQLSetConnectAttr(d, SQL_ATTR_AUTOCOMMIT, SQLPOINTER(SQL_AUTOCOMMIT_ON), 0); },
     false, true},
    {"SQLEndTran(SQL_COMMIT)", [](SQLHDBC d, SQLHSTMT) { return SQLEndTran(SQL_HANDLE_DBC, d, SQL_COMMIT); }, false,
     true},
};

void PrintTo(const WaitingCase& c, std::ostream* os)
{
    *os << c.name;
}

bool OutOfSequence(const std::vector<Diagnostic>& records)
{
    return HasState(records, "S1010") || HasState(records, "HY010");
}

} // namespace

class SendingCallTest : public WaitingCallTest, public ::testing::WithParamInterface<WaitingCase> {
protected:
    std::vector<Diagnostic> DiagnosticsOf(SQLHSTMT spare) const
    {
        return GetParam().onStatement ? session->StatementDiagnostics(spare)
                                      : Diagnostics(SQL_HANDLE_DBC, session->dbc());
    }
};

// Each call that would send a request is refused with a function sequence
// error before anything is sent; once the fetch is done, it is no longer.
TEST_P(SendingCallTest, IsRefusedUntilTheWaitingCallEnds)
{
    const WaitingCase& c = GetParam();
    SQLHSTMT spare = session->NewStatement();
    StartWaitingFetch();
    EXPECT_EQ(c.call(session->dbc(), spare), SQL_ERROR);
    std::vector<Diagnostic> refused = DiagnosticsOf(spare);
    ASSERT_TRUE(OutOfSequence(refused)) << Describe(refused);
    bool byManager = refused.front().text.find("Driver Manager") != std::string::npos;
    EXPECT_EQ(byManager, c.refusedByDriverManager) << Describe(refused);
    ExpectFetchEndsWithItsOwnRows();
    SQLRETURN after = c.call(session->dbc(), spare);
    EXPECT_FALSE(after == SQL_ERROR && OutOfSequence(DiagnosticsOf(spare))) << Describe(DiagnosticsOf(spare));
}

INSTANTIATE_TEST_SUITE_P(WhileAFetchWaits, SendingCallTest, ::testing::ValuesIn(kSendingCalls),
                         [](const ::testing::TestParamInfo<WaitingCase>& info) {
                             std::string name;
                             for (const char* p = info.param.name; *p; ++p)
                                 if (std::isalnum(static_cast<unsigned char>(*p)))
                                     name += *p;
                             return name;
                         });

// A statement made under named transactions sets the host's AUTOCOMMIT.
// Allocating a statement while another's call waits is the application's
// right, so it is not refused: the value is held back and goes before the
// connection's next request, after the fetch has read its reply.
TEST_F(WaitingCallTest, StatementMadeUnderNamedTransactionsSendsItsValueAfterTheCall)
{
    ASSERT_EQ(session->RunOnce("SET NamedTransactions = True"), SQL_SUCCESS);
    ASSERT_EQ(session->RunOnce("SET TransactionAutoCommit = True"), SQL_SUCCESS);
    struct Restore {
        Session& session;
        ~Restore()
        {
            session.RunOnce("SET NamedTransactions = False");
            session.RunOnce("SET TransactionAutoCommit = False");
        }
    } restore{*session};
    std::remove(record.c_str());

    StartWaitingFetch();
    SQLHSTMT made = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocHandle(SQL_HANDLE_STMT, session->dbc(), &made), SQL_SUCCESS)
        << Describe(Diagnostics(SQL_HANDLE_DBC, session->dbc()));
    ExpectFetchEndsWithItsOwnRows();
    EXPECT_EQ(RecordedValues(), std::vector<std::string>{});
    ASSERT_EQ(SQLExecDirect(made, Text(("SELECT ID FROM " + numbers).c_str()), SQL_NTS), SQL_SUCCESS)
        << Describe(session->StatementDiagnostics(made));
    EXPECT_EQ(RecordedValues(), std::vector<std::string>{"AUTOCOMMIT=1"});
    SQLFreeHandle(SQL_HANDLE_STMT, made);
}
