// Host batch jobs, host object lists and job status through the suite's own
// driver and the host stand-in: a job held at every state by the test's
// gate, results read from a file, a query kept running while its job's
// status is asked, and hostile texts that stay one argument of one call in
// the stand-in's record of calls.
#include "CatalogHostFixture.h"

#include <DulBatchJobStatus.h>


// The test holds the user's new jobs at every state and lets them pass one
// at a time, so that each state sentence is seen.
TEST_F(HostCatalog, AHeldJobShowsEveryStateSentenceOnItsWay)
{
    ASSERT_EQ(FirstRow("SP_BATCH_HOLD 'Y'"), (std::vector<std::string>{"Y"}));
    CString handle;
    ASSERT_EQ(Submit("SELECT CUSTNO FROM KVDEMO.CUSTOMERS", handle), Success) << Message();
    EXPECT_EQ(State(handle), "The batch job has not yet started.");
    for (const char* sentence : {"The batch job has been submitted, but is not yet executing.",
                                 "The batch job is still executing.", "The batch job has successfully completed."}) {
        ASSERT_EQ(FirstRow(("SP_BATCH_STEP '" + std::string(handle) + "'").c_str()), (std::vector<std::string>{"1"}));
        std::string state = State(handle);
        for (int asked = 0; asked < 100000 && state != sentence; ++asked)
            state = State(handle);
        EXPECT_EQ(state, sentence);
    }
    // A held job ended on its way has no message to give.
    ASSERT_EQ(Submit("SELECT CUSTNO FROM KVDEMO.CUSTOMERS", handle), Success) << Message();
    FirstRow(("SP_BATCH_STEP '" + std::string(handle) + "','END'").c_str());
    EXPECT_EQ(Settled(handle), "The batch job failed with no message.");
    FirstRow("SP_BATCH_HOLD 'N'");
}

// A job into a file of a library: its results are read with a SELECT of
// that file, as many rows as the query gives.
TEST_F(HostCatalog, AFileJobsResultsAreReadFromItsFile)
{
    const char select[] = "SELECT CUSTNO, NAME FROM KVDEMO.CUSTOMERS";
    CString handle;
    ASSERT_EQ(m_source->SubmitBatchJobToFile(handle, "", select, "Customers", "", "CUSTCOPY", "KVDEMO", "*REPLACE",
                                             "*USE", "Copy", "0", DulString(), "QBATCH", "1", DulString(), DulString(),
                                             0),
              Success)
        << Message();
    EXPECT_EQ(Settled(handle), "The batch job has successfully completed.");
    CString sql;
    ASSERT_EQ(m_source->BatchJobSql(handle, sql, 1), Success) << Message();
    EXPECT_EQ(std::string(sql), "SELECT * FROM KVDEMO.CUSTCOPY");
    DulResultSet* fromFile = nullptr;
    ASSERT_EQ(m_source->BatchJobResultSet(handle, "", "", fromFile, 1, 0, -1, 50, 0), Success) << Message();
    DulResultSet* direct = nullptr;
    ASSERT_EQ(m_source->ResultSet(select, "", "", direct, 0, -1, 50, 0, 0, nullptr, nullptr), Success);
    EXPECT_EQ(Rows(fromFile), Rows(direct));
    EXPECT_GT(Rows(fromFile), 0);
    EXPECT_EQ(m_source->RemoveBatchJob(handle, "", 0), Success) << Message();
    // The file is there now: a job that is to make it fails with the host's message.
    ASSERT_EQ(m_source->SubmitBatchJobToFile(handle, "", select, "Customers", "", "CUSTCOPY", "KVDEMO", "*CREATE",
                                             "*USE", "Copy", "0", DulString(), "QBATCH", "1", DulString(), DulString(),
                                             0),
              Success);
    EXPECT_EQ(Settled(handle), "The batch job failed with error. File CUSTCOPY not created in library KVDEMO.");
}

// A query the stand-in keeps running: while it runs, its job's status names
// it; once it has ended there is no running query to ask about.
TEST_F(HostCatalog, TheJobOfARunningQueryTellsItsStatus)
{
    const CString held = "SP_HOLD_STATEMENT 'E1'";
    DulResultSet* running = nullptr;
    DataEngineReturnStatus state = m_source->ResultSet(held, "", "", running, 1, -1, 50, 0, 0, nullptr, nullptr);
    for (int asked = 0; asked < 100 && state == NeedsConnection; ++asked)
        state = running->ExecuteStatement();
    ASSERT_EQ(state, StillExecuting) << Message();
    // The call may still be on its way to the host: the query is run on and
    // its job asked until the job runs it.
    std::vector<std::string> seen;
    for (int asked = 0; asked < 2000 && (seen.empty() || seen[0] != "RUN"); ++asked) {
        ASSERT_EQ(running->ExecuteStatement(), StillExecuting);
        DulResultSet* status = nullptr;
        ASSERT_EQ(m_source->GetJobStatus(held, "", "", status), Success) << Message();
        seen.clear();
        for (short column : {2, 3}) {
            CString text;
            int isNull = 1;
            status->GetValueAt(column, 0, text, isNull, nullptr, -1);
            seen.push_back(std::string(text));
        }
    }
    EXPECT_EQ(seen, (std::vector<std::string>{"RUN", "CALL SP_HOLD_STATEMENT('E1')"}));
    EXPECT_EQ(FirstRow("SP_RELEASE_STATEMENT 'E1'"), (std::vector<std::string>{"1"}));
    DataEngineReturnStatus ran = running->ExecuteStatement();
    for (int asked = 0; asked < 2000 && (ran == StillExecuting || ran == MoreRows); ++asked)
        ran = running->ExecuteStatement();
    EXPECT_EQ(ran, Success) << Message();
    DulResultSet* after = nullptr;
    EXPECT_EQ(m_source->GetJobStatus(held, "", "", after), BatchJobNotFound);
    EXPECT_EQ(after, nullptr);
}

TEST_F(HostCatalog, QueryObjectsAreListedAndTheirTextIsRead)
{
    WriteQueryObjects();
    DulHostObjects* objects = nullptr;
    ASSERT_EQ(m_source->GetObjectList(DulString(), DulString("KVDEMO"), DulString("%"), DulString("*QMQRY *QRYDFN"),
                                      DulString(), DulString(), "", "", objects, 0, -1, 50, 0, nullptr),
              Success)
        << Message();
    std::vector<std::string> listed;
    for (long row = 0; objects->RowExists(row, 0) == RowExists; ++row) {
        CString name, type, remarks, owner;
        int isNull = 1;
        objects->Name(row, isNull, name);
        objects->Type(row, isNull, type);
        objects->Remarks(row, isNull, remarks);
        objects->Owner(row, isNull, owner);
        listed.push_back(std::string(owner) + "/" + std::string(name) + " " + std::string(type) + " " +
                         std::string(remarks));
    }
    EXPECT_EQ(listed, (std::vector<std::string>{"KVDEMO/PAYDEF *QRYDFN Definition", "KVDEMO/PAYROLL *QMQRY Pay"}));

    DulResultSet* info = nullptr;
    ASSERT_EQ(m_source->GetQueryObjectInfo(DulString("KVDEMO"), "PAYDEF", DulString("*QRYDFN"), "", "", info, 0, -1,
                                           50, 0),
              Success)
        << Message();
    CString sql, messages;
    int isNull = 1;
    info->GetValueAt(5, 0, sql, isNull, nullptr, -1);
    info->GetValueAt(6, 0, messages, isNull, nullptr, -1);
    EXPECT_EQ(std::string(sql), "SELECT CUSTNO FROM KVDEMO.CUSTOMERS");
    EXPECT_EQ(std::string(messages), "0000100005Hello");
    EXPECT_EQ(info->RowExists(1, 0), RowNotFound);
}

// Quotes, semicolons, comment markers and texts that look already quoted
// reach the host as one argument each of one call.
TEST_F(HostCatalog, HostileTextsStayOneArgumentOfOneCall)
{
    WriteQueryObjects();
    const std::string hostile[] = {"PAY'; DROP TABLE X --", "'PAYDEF','KVDEMO',NULL); --", "A\",NULL,'", "/* x */ 'y'"};
    for (const std::string& text : hostile) {
        std::string quoted = "'";
        for (char c : text)
            quoted += c == '\'' ? std::string("''") : std::string(1, c);
        quoted += "'";
        DulHostObjects* objects = nullptr;
        EXPECT_EQ(m_source->GetObjectList(DulString(), DulString("KVDEMO"), DulString(text.c_str()), DulString(),
                                          DulString(), DulString(), "", "", objects, 0, -1, 50, 0, nullptr),
                  Success)
            << text << ": " << Message();
        // A missing text is sent as the keyword NULL, which reaches the host as a null.
        EXPECT_EQ(LastCall("SP_LIST_OBJECTS"), "6: " + quoted + ",'KVDEMO',NULL,NULL,NULL,NULL")
            << text;
        DulResultSet* info = nullptr;
        EXPECT_EQ(m_source->GetQueryObjectInfo(DulString("KVDEMO"), text.c_str(), DulString(), "", "", info, 0, -1,
                                               50, 0),
                  Success)
            << text;
        EXPECT_EQ(LastCall("SP_QUERY_OBJECT_INFO"), "3: " + quoted + ",'KVDEMO',NULL") << text;
        DulBatchJobStatus* status = nullptr;
        EXPECT_EQ(m_source->BatchJobStatus(text.c_str(), "", status, 0, -1, 50, 0), Success) << text;
        EXPECT_EQ(LastCall("SP_BATCH_STATUS"), "1: " + quoted) << text;
    }
    // The file submission's quoted texts too, each one literal in its place:
    // a file name that is no name is refused by the host, the call made.
    CString handle;
    EXPECT_EQ(m_source->SubmitBatchJobToFile(handle, "", "SELECT 1 FROM KVDEMO.CUSTOMERS", "it's", "",
                                             "F'; DROP TABLE X --", "KVDEMO", "*CREATE", "*USE", "x", "0",
                                             DulString("2026-01-01"), "Q'", "1", DulString(), DulString(), 0),
              Error);
    EXPECT_EQ(Message(), "[Kestrova][KVODBC][Host]Argument FILE of SP_BATCH_FILE not valid.\r\r");
    EXPECT_EQ(LastCall("SP_BATCH_FILE"),
              "14: 'SELECT 1 FROM KVDEMO.CUSTOMERS','F''; DROP TABLE X --','KVDEMO','*CREATE','*USE','Q''','x','1',"
              "'0','2026-01-01','it''s','',NULL,NULL");
    ASSERT_EQ(m_source->SubmitBatchJobToFile(handle, "", "SELECT 1 FROM KVDEMO.CUSTOMERS", "it's -- /*", "", "ONE",
                                             "KVDEMO", "*REPLACE", "*USE", "x", "0", DulString(), "Q';--", "1",
                                             DulString(), DulString(), 0),
              Success)
        << Message();
    EXPECT_EQ(Settled(handle), "The batch job has successfully completed.");
}
