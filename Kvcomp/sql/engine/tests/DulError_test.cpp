// Error records: message and code texts, copying, and ODBC return codes
// translated with the diagnostics of a real SQLite connection.
#include "EngineOdbcFixture.h"

#include <DulDataEngineError.h>

#include <gtest/gtest.h>
#include <mfc/KvHooks.h>
#include <sqlext.h>

#include <map>

namespace {

// Looks the id up in a fixed table, so the expected texts do not depend on any resources. An id
// that is not there returns FALSE and leaves the text untouched.
BOOL TestStrings(UINT id, CString& text)
{
    static const std::map<UINT, const char*> strings = {
        {23000, "Error Message Unknown"}, {23001, "Error Code Unknown"}, {23002, "Error Source Unknown"},
        {500, "Table %1 not in %2."},
    };
    auto it = strings.find(id);
    if (it == strings.end())
        return FALSE;
    text = it->second;
    return TRUE;
}

// The string loader is shared by the whole program, so the previous one is kept and put back after
// each test.
class ErrorRecord : public ::testing::Test {
protected:
    void SetUp() override { m_previous = KvSetStringLoader(TestStrings); }
    void TearDown() override { KvSetStringLoader(m_previous); }
    KvStringLoader m_previous = nullptr;
};

// Message without an argument gives the number; with a string it gives the text, which this
// returns by value for comparing.
CString MessageOf(const DulError& error)
{
    CString text;
    error.Message(text);
    return text;
}

CString CodeOf(const DulError& error)
{
    CString text;
    error.ErrorCode(text);
    return text;
}

} // namespace

TEST_F(ErrorRecord, MessagesByTextAndById)
{
    DulError error;
    EXPECT_EQ(MessageOf(error), "Error Message Unknown");
    error.SetMessage("boom");
    // A message set as text carries the same number as an unknown one, so the number alone does
    // not tell whether there is a text.
    EXPECT_EQ(error.Message(), 23000u);
    EXPECT_EQ(MessageOf(error), "boom");
    error.SetMessage(23001u);
    EXPECT_EQ(MessageOf(error), "Error Code Unknown");

    // An argument holding a placeholder is not expanded again.
    error.SetMessage("%2", "LIB", 500u);
    EXPECT_EQ(error.Message(), 500u);
    // The first argument fills %1 and the second fills %2, both in the original pattern. Replacing
    // one after the other would expand the inserted %2 as well and give Table LIB not in LIB.
    EXPECT_EQ(MessageOf(error), "Table %2 not in LIB.");
    error.SetErrorCode("42S02");
    EXPECT_EQ(CodeOf(error), "42S02");
    error.SetErrorCode(23001u);
    EXPECT_EQ(CodeOf(error), "Error Code Unknown");
}

TEST_F(ErrorRecord, AssignmentKeepsTheTargetsHandledFlag)
{
    DulDataEngineError source;
    source.SetMessage("failed");
    source.SetIsHandled(1);
    source.SetOdbcNativeErrorCode(-204);
    DulDataEngineError target;
    target = source;
    // Assignment copies the texts and codes but not the flag. The copy constructor checked at the
    // end does take the flag over.
    EXPECT_EQ(target.IsHandled(), 0);
    EXPECT_EQ(MessageOf(target), "failed");
    EXPECT_EQ(target.OdbcNativeErrorCode(), -204);
    // Through the base's virtual assignment the native code comes along too.
    DulDataEngineError viaBase;
    // The casts force the call through the base type, where a plain base assignment would lose the
    // native code that the derived class adds.
    static_cast<DulError&>(viaBase) = static_cast<const DulError&>(source);
    EXPECT_EQ(viaBase.OdbcNativeErrorCode(), -204);
    DulDataEngineError copy(source);
    EXPECT_EQ(copy.IsHandled(), 1);
}

TEST_F(ErrorRecord, ReturnCodesWithoutDiagnostics)
{
    struct Case {
        short code;
        DataEngineReturnStatus result;
        DulError::Status status;
    };
    const Case cases[] = {
        {SQL_SUCCESS, Success, DulError::NoError},
        {SQL_STILL_EXECUTING, Success, DulError::NoError},
        {SQL_NEED_DATA, Success, DulError::NoError},
        {SQL_NO_DATA_FOUND, NoDataFound, DulError::NoError},
        {SQL_INVALID_HANDLE, InvalidHandle, DulError::ErrorStatus},
        {SQL_ERROR, Error, DulError::ErrorStatus},
        {SQL_SUCCESS_WITH_INFO, SuccessWithInfo, DulError::Information},
    };
    for (const Case& c : cases) {
        DulDataEngineError error;
        // Old texts are planted so that emptied and kept can be told apart afterwards.
        error.SetMessage("earlier");
        error.SetErrorCode("S1000 ");
        EXPECT_EQ(error.SetError(nullptr, nullptr, nullptr, c.code, DulDataEngineException::General), c.result)
            << c.code;
        EXPECT_EQ(error.CurrentStatus(), c.status) << c.code;
        // SQL_NO_DATA_FOUND belongs here as well: its status is NoError, yet its diagnostics are
        // read and the old texts go.
        const bool readsDiagnostics = c.result != Success;
        // Null handles give no records: the texts are emptied, or kept when
        // no diagnostics are read at all.
        EXPECT_EQ(MessageOf(error), readsDiagnostics ? "Error Message Unknown" : "earlier") << c.code;
        EXPECT_EQ(CodeOf(error), readsDiagnostics ? "Error Code Unknown" : "S1000 ") << c.code;
        EXPECT_EQ(error.Message(), 23000u);
    }
}

TEST_F(ErrorRecord, FailedStatementCollectsTheDriversDiagnostics)
{
    EngineTest::RawConnection connection;
    SQLHSTMT statement = SQL_NULL_HSTMT;
    ASSERT_EQ(SQLAllocStmt(connection.dbc, &statement), SQL_SUCCESS);
    const SQLRETURN rc = SQLExecDirect(statement, (SQLCHAR*)"SELECT * FROM no_such_table", SQL_NTS);
    DulDataEngineError error;
    // Just the statement handle is passed, so the records come from the failed statement.
    EXPECT_EQ(error.SetError(nullptr, nullptr, statement, rc, DulDataEngineException::ExecDirect), Error);
    const CString message = MessageOf(error);
    EXPECT_NE(message.Find("no_such_table"), -1) << (const char*)message;
    EXPECT_EQ(message.Right(2), "\r\r");
    const CString states = CodeOf(error);
    // An SQLSTATE has five characters and is followed by a space, so one record gives 6 characters
    // and two give 12.
    EXPECT_EQ(states.GetLength() % 6, 0);
    EXPECT_EQ(states.Right(1), " ");
    // As with messages, a code held as text goes with the number of the unknown code.
    EXPECT_EQ(error.ErrorCode(), 23001u);

    // A later success leaves the failure's texts in place.
    EXPECT_EQ(error.SetError(nullptr, nullptr, statement, SQL_SUCCESS, DulDataEngineException::ExecDirect), Success);
    EXPECT_EQ(MessageOf(error), message);
    // Dropped last, because the second SetError still receives the handle.
    SQLFreeStmt(statement, SQL_DROP);
}
