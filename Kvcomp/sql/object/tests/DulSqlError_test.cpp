// The SQL error record: cleared and fresh states, errors from ids with their
// texts, from parser results and from data-engine statuses.
#include "SqlObjectTestSupport.h"

#include "DulOdbcDataSource.h"
#include "DulSqlParser.h"

namespace {

using ErrorRecordTest = SqlObjectTest;

// Stands in for a source whose operation failed. The test never connects it and only fills its
// DataSourceError record by hand, which is where SetDataEngineError finds the message.
class FailedSource : public DulOdbcDataSource {
public:
    FailedSource() : DulOdbcDataSource("S", "", nullptr, "", nullptr, 0, "", 1) {}
};

} // namespace

TEST_F(ErrorRecordTest, FreshAndClearedRecordsReportNoError)
{
    DulSqlError error;
    EXPECT_FALSE(error.HasError());
    EXPECT_EQ(error.DetailCode(), DulSqlError::NoSqlError);
    // A fresh record and a cleared one both report no error, but their messages differ: this one
    // is unknown, the cleared one below reads "No error".
    EXPECT_EQ(MessageOf(error), "Error Message Unknown");

    error.SetError("T", 22046, 22032, 22002, DulSqlError::SqlModelError);
    error.SetSqlText("SELECT 1");
    error.ClearError();
    EXPECT_FALSE(error.HasError());
    EXPECT_EQ(MessageOf(error), "No error");
    // Clearing does not put zero here: source and code both go to 22000, whatever ids were set
    // before, and the SQL text is emptied.
    EXPECT_EQ(error.ErrorSource(), 22000u);
    EXPECT_EQ(error.ErrorCode(), 22000u);
    EXPECT_TRUE(error.GetSqlText().IsEmpty());
}

TEST_F(ErrorRecordTest, ErrorsFromIdsFillTheirTexts)
{
    DulSqlError error;
    // The ids are given in the order message, source, code. The leading text fills the gap in the
    // message, so ORDERS appears inside the text of 22046.
    error.SetError("ORDERS", 22046, 22032, 22002, DulSqlError::SqlModelError);
    EXPECT_TRUE(error.HasError());
    EXPECT_EQ(error.Message(), 22046u);
    EXPECT_EQ(MessageOf(error), "Variable 'ORDERS' not found");
    CString source;
    error.ErrorSource(source);
    EXPECT_EQ(source, "SQL object");
    EXPECT_EQ(error.ErrorCode(), 22002u);

    // The form without a name is used on a record that still holds the previous error; message and
    // detail are replaced without a ClearError in between.
    error.SetError(22018, 22016, 22002, DulSqlError::VariablesNotAllowed);
    EXPECT_EQ(MessageOf(error), "Parser memory error");
    EXPECT_EQ(error.DetailCode(), DulSqlError::VariablesNotAllowed);
}

TEST_F(ErrorRecordTest, ParserResultsBecomeMessages)
{
    DulSqlParser parser;
    DulAbstractSyntaxTree* tree = nullptr;
    // The parse has to fail with 2, since that is the result for which the parser's own message is
    // used. The 11 is the length of the text.
    ASSERT_EQ(parser.ParseSqlText("SELECT FROM", 11, tree, DulSqlObject::kSelectEntry), 2);
    char own[1024] = {};
    // Keeps the parser's wording as the expected text for result 2, so the test does not depend on
    // how the parser phrases a syntax error.
    parser.ErrorMessage(own);

    struct Case {
        int result;
        bool hasError;
        std::string message;
    };
    // Only 0 counts as success. A result outside the known ones, such as -7, is reported like 3,
    // as an internal error.
    const Case cases[] = {
        {0, false, "No error"},
        {1, true, "Parser memory error"},
        {2, true, own},
        {3, true, "Parser internal error"},
        {-7, true, "Parser internal error"},
    };
    for (const Case& c : cases) {
        DulSqlError error;
        error.SetError(c.result, &parser, 22016);
        // HasError answers an integer, so it is turned into a bool before the comparison.
        EXPECT_EQ(error.HasError() != 0, c.hasError) << c.result;
        EXPECT_EQ(MessageOf(error), c.message) << c.result;
        if (c.hasError) {
            EXPECT_EQ(error.ErrorSource(), 22016u);
            EXPECT_EQ(error.DetailCode(), DulSqlError::SqlModelError);
        }
    }
}

TEST_F(ErrorRecordTest, DataEngineStatusesTakeTheSourcesMessage)
{
    FailedSource source;
    source.DataSourceError().SetMessage("Login refused");
    DulSqlError error;
    // A success with information is no failure: the answer is 0 and the record stays clear
    // although the source holds a message.
    EXPECT_EQ(error.SetDataEngineError(SuccessWithInfo, "SELECT 1", source), 0);
    EXPECT_FALSE(error.HasError());

    // The answer 1 says that an error was set. The message comes from the source, the statement
    // text from the argument, and the status picks the detail code.
    EXPECT_EQ(error.SetDataEngineError(ConnectCancelled, "SELECT 1", source), 1);
    EXPECT_EQ(error.DetailCode(), DulSqlError::ConnectCancelledByUser);
    EXPECT_EQ(MessageOf(error), "Login refused");
    EXPECT_EQ(error.GetSqlText(), "SELECT 1");

    EXPECT_EQ(error.SetDataEngineError(Error, "SELECT 2", source), 1);
    EXPECT_EQ(error.DetailCode(), DulSqlError::DataEngineFailure);
}

TEST_F(ErrorRecordTest, CopiesCarryTextAndDetail)
{
    DulSqlError error;
    error.SetError("X", 22046, 22032, 22002, DulSqlError::SqlModelError);
    error.SetSqlText("SELECT X");
    error.SetIsHandled(1);
    DulSqlError copy(error);
    EXPECT_EQ(copy.GetSqlText(), "SELECT X");
    EXPECT_EQ(MessageOf(copy), "Variable 'X' not found");
    EXPECT_TRUE(copy.IsHandled());

    DulSqlError assigned;
    DulError& base = assigned;
    base = error; // through the base: still a whole SQL record
    EXPECT_EQ(assigned.DetailCode(), DulSqlError::SqlModelError);
    EXPECT_EQ(assigned.GetSqlText(), "SELECT X");
    // Assignment leaves the handled flag behind, unlike the copy constructor above: error has it
    // set to 1, yet the assigned record still reports 0.
    EXPECT_FALSE(assigned.IsHandled());
}
