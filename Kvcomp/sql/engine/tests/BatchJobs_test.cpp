// Host batch jobs: the procedure texts with their quoting, plain parameters
// refused before anything is sent, and every call failing on SQLite with the
// driver's message in the data source's record.
#include "DemoSourceFixture.h"

#include <DulBatchJobStatus.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// Adds readers of the data source's error record and of the generated procedure texts to the demo
// source. Most arguments are tags numbered by position, so a tag's place in the result shows where
// that parameter went.
class BatchJobs : public EngineTest::DemoSourceTest {
protected:
    std::string Message() const
    {
        CString message;
        m_source->DataSourceError().Message(message);
        return std::string(message);
    }
    // The caller varies just the parameters whose form matters: p7, p9 and p10 go in as plain
    // text, p11 may be missing. The quote in O'6 is fixed, so each result also shows a quote being
    // doubled.
    std::string SpaceText(const char* p7, const char* p9, const char* p10, const DulString& p11)
    {
        CString sql;
        EXPECT_EQ(m_source->CreateSpBatchSpaceStatement(sql, "D3", "D4", "D5", "O'6", p7, "D8", p9, p10, p11),
                  Success);
        return std::string(sql);
    }
    // Takes the source as an argument so that the same parameters can be rendered by two sources
    // and compared. '*YES' arrives already quoted and must come out with no second pair of quotes.
    std::string FileText(DulOdbcDataSource* source, const char* p7)
    {
        CString sql;
        EXPECT_EQ(source->CreateSpBatchFileStatement(sql, "S3", "S4", "S5", "S6", p7, "S8", "S9", "S10", "1",
                                                     DulString(), "S13", "'*YES'", DulString("S15"), DulString()),
                  Success);
        return std::string(sql);
    }

};

} // namespace

TEST_F(BatchJobs, TheProcedureTextsQuoteEachParameterInItsForm)
{
    // The procedure's order is not the method's: D4 and D5 move to the end, and the missing last
    // parameter becomes the keyword NULL before them.
    EXPECT_EQ(SpaceText("1", "0", "30", DulString()),
              "sp_batch_space 'D3','O''6',1,'D8',0,30,NULL,'D4','D5'");
    // A literal and signed numbers pass unchanged, plus sign included, while x')-- is quoted with
    // its quote doubled and so stays one literal.
    EXPECT_EQ(SpaceText("'A'", "-2", "+3", DulString("x')--")),
              "sp_batch_space 'D3','O''6','A','D8',-2,+3,'x'')--','D4','D5'");
    // Three blanks count as no value and give NULL, but the blanks around A in the next case are
    // kept.
    EXPECT_EQ(FileText(m_source, "   "),
              "sp_batch_file 'S3','S6',NULL,'S8','S9','S13','S10','*YES',1,NULL,'S4','S5','S15',NULL");
    EXPECT_EQ(FileText(m_source, " A "),
              "sp_batch_file 'S3','S6',' A ','S8','S9','S13','S10','*YES',1,NULL,'S4','S5','S15',NULL");

    // On this driver the same parameters come out in the ODBC call escape, with empty literals
    // after the last one.
    EngineTest::AddDataSource("Engine Batch Bridge", "Driver=" + EngineTest::Folder() + "/KVOJDBC.so\n");
    DulDataSourceManager manager("Report", "4.5", 0, "", 30000L, 0, "", 1);
    DulDataSource* bridge = nullptr;
    ASSERT_EQ(manager.DataSource("Engine Batch Bridge", bridge), Success);
    EXPECT_EQ(FileText(static_cast<DulOdbcDataSource*>(bridge), "A"),
              "{ CALL  sp_batch_file ('S3','S6','A','S8','S9','S13','S10','*YES',1,NULL,'S4','S5','S15',NULL,"
              "'','','','','','','')}");
    EngineTest::RemoveDataSource("Engine Batch Bridge");
}

// A plain parameter goes into the text as it stands, so anything but a
// whole number or one literal is refused before a call is made.
TEST_F(BatchJobs, APlainParameterThatIsNeitherNumberNorLiteralSendsNothing)
{
    // In 'a';--' the second quote already closes the literal, so the rest would be SQL; 1 2 is two
    // numbers, and -- has no digits.
    const char* refused[] = {"1; DROP TABLE t", "'a' || 'b'", "'a';--'", "", "1 2", "--"};
    for (const char* p7 : refused) {
        CString handle = "unchanged";
        EXPECT_EQ(m_source->SubmitBatchJobToSpace(handle, "", "D3", "D4", "D5", "D6", p7, "D8", "0", "30",
                                                  DulString(), 0),
                  Error)
            << p7;
        // The whole message is compared: it ends with the refused text and does not name the
        // procedure, as the driver's failures do.
        EXPECT_EQ(Message(), std::string("A batch job parameter must be a whole number or one quoted literal: ") + p7);
        EXPECT_EQ(std::string(handle), "unchanged");
    }
    CString handle;
    // Here S7 is quoted as text and passes; the refused parameter is the plain one after S10.
    EXPECT_EQ(m_source->SubmitBatchJobToFile(handle, "", "S3", "S4", "S5", "S6", "S7", "S8", "S9", "S10",
                                             "1 OR 1=1", DulString(), "S13", "1", DulString(), DulString(), 0),
              Error);
    EXPECT_NE(Message().find("1 OR 1=1"), std::string::npos);
}

// These parameters are well formed, so the submission gets past the engine's own check and the
// failure comes from the driver.
TEST_F(BatchJobs, CallsTheDriverCannotRunFailWithItsMessage)
{
    CString handle = "unchanged";
    EXPECT_EQ(m_source->SubmitBatchJobToSpace(handle, "", "D3", "D4", "D5", "D6", "1", "D8", "0", "30",
                                              DulString(), 0),
              Error);
    EXPECT_NE(Message().find("sp_batch_space"), std::string::npos) << Message();
    EXPECT_EQ(std::string(handle), "unchanged");
    EXPECT_EQ(m_source->RemoveBatchJob("J'1", "", 0), Error);
    EXPECT_NE(Message().find("sp_batch_remove"), std::string::npos) << Message();
    // A non-null start value, never dereferenced, proves that the failing call itself sets the
    // pointer to null.
    DulBatchJobStatus* status = reinterpret_cast<DulBatchJobStatus*>(1);
    EXPECT_EQ(m_source->BatchJobStatus("J1", "", status, 0, -1, 50, 0), Error);
    EXPECT_EQ(status, nullptr);
    EXPECT_NE(Message().find("sp_batch_status"), std::string::npos) << Message();
    DulResultSet* results = reinterpret_cast<DulResultSet*>(1);
    EXPECT_EQ(m_source->BatchJobResultSet("J1", "", "", results, 1, 0, -1, 50, 0), Error);
    EXPECT_EQ(results, nullptr);
}

TEST_F(BatchJobs, ResultsInTheSpaceAreReadByTheQuotedHandle)
{
    CString sql;
    // This only builds the text, so it succeeds on SQLite too; the final 0 selects the result
    // space rather than a file.
    EXPECT_EQ(m_source->BatchJobSql("J'1", sql, 0), Success);
    EXPECT_EQ(std::string(sql), "sp_batch_results 'J''1'");
}

TEST_F(BatchJobs, TheJobOfAQueryThatIsNotRunningIsNotFound)
{
    DulResultSet* done = nullptr;
    // The query starts without a connection and is driven to its end by repeated calls, so it is
    // known to the source but no longer running.
    ASSERT_EQ(m_source->ResultSet("SELECT 1", "", "", done, 1, -1, 50, 0, 0, nullptr, nullptr), NeedsConnection);
    while (done->ExecuteStatement() != Success) {
    }
    DulResultSet* status = reinterpret_cast<DulResultSet*>(1);
    EXPECT_EQ(m_source->GetJobStatus("SELECT 1", "", "", status), BatchJobNotFound);
    EXPECT_EQ(status, nullptr);
    // SELECT 2 was never opened, and gets the same answer as a finished query.
    EXPECT_EQ(m_source->GetJobStatus("SELECT 2", "", "", status), BatchJobNotFound);
}
