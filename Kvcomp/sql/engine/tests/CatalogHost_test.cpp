// Catalog lists, allowed-value lookups and batch jobs on the suite's own
// driver and the host stand-in: member and column lists, hostile names kept
// as one argument each, and jobs in the result space from submission to
// removal.
#include "CatalogHostFixture.h"
#include "host_process.h"

#include <DulAllowedValues.h>
#include <DulBatchJobStatus.h>
#include <DulCatalogInfo.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulSqlEngine.h>
#include <DulStatement.h>
#include <QueryTuner.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>



TEST_F(HostCatalog, AMemberListReadsTheMembersUnderTheEngineNames)
{
    DulCatalogInfo* members = nullptr;
    // A member pattern without a column name asks for a member list; with a column pattern as
    // well, the call would list columns. The assertion must stop the test on failure, since
    // members is dereferenced below.
    ASSERT_EQ(m_source->CatalogInformation(kNoName, DulString("KVDEMO"), DulString("CUSTOMERS"), TableTypeNone,
                                           DulString("CUST%"), kNoName, "", members, 0, -1, 50, 0, nullptr),
              Success)
        << Message();
    EXPECT_EQ(members->CatalogInformationType(), DulCatalogInfo::Members);
    CString member, table, owner;
    int isNull = 1;
    EXPECT_EQ(members->MemberName(0, isNull, member), 0);
    members->TableName(0, isNull, table);
    members->TableOwner(0, isNull, owner);
    EXPECT_EQ(std::string(member), "CUSTOMERS");
    EXPECT_EQ(std::string(table), "CUSTOMERS");
    EXPECT_EQ(std::string(owner), "KVDEMO");
    // Rows count from 0, so a missing row 1 means that the pattern CUST% matched exactly one
    // member.
    EXPECT_EQ(members->RowExists(1, 0), RowNotFound);
}

TEST_F(HostCatalog, TableExistsAsksForColumnsOrForTheMember)
{
    // The first four cases are a hit and a miss for each kind of question. The last four carry
    // quotes, commas or a second statement inside a name, and expect 0 because no table or member
    // has the whole text as its name.
    const struct {
        const char* table;
        const char* member; // null: the columns are asked for
        int exists;
    } cases[] = {
        {"CUSTOMERS", nullptr, 1},
        {"NO_SUCH", nullptr, 0},
        {"CUSTOMERS", "CUSTOMERS", 1},
        {"CUSTOMERS", "OTHER", 0},
        // Each stays one argument of one call.
        {"CUSTOMERS", "X','NULL','NULL','CUSTOMERS", 0},
        {"CUSTOMERS','KVDEMO','NULL','CUSTOMERS'; --", "CUSTOMERS", 0},
        {"CUSTOMERS", "'CUST'';--'", 0},
        {"CUSTOMERS", "'C';DELETE FROM KVDEMO.CUSTOMERS;--'", 0},
    };
    for (const auto& c : cases) {
        const DulString member = c.member ? DulString(c.member) : DulString();
        EXPECT_EQ(m_source->TableExists(kNoName, DulString("KVDEMO"), DulString(c.table), member), c.exists)
            << c.table << " / " << (c.member ? c.member : "(columns)");
    }
    // This reads the call of the last case, so that case must stay last in the table. Its member
    // begins and ends with a quote but has single quotes inside, so it is no finished literal: it
    // is quoted whole and its three quotes are doubled, still giving four arguments.
    EXPECT_EQ(LastCall("SP_MEMBERS"), "4: 'CUSTOMERS','KVDEMO','NULL','''C'';DELETE FROM KVDEMO.CUSTOMERS;--'''");
    EXPECT_EQ(m_source->TableExists(kNoName, DulString("KVDEMO"), DulString("CUSTOMERS"), DulString("CUSTOMERS")), 1);
}

TEST_F(HostCatalog, AColumnListOfTheHostReadsNamesAndTypes)
{
    DulCatalogInfo* columns = nullptr;
    ASSERT_EQ(m_source->CatalogInformation(kNoName, DulString("KVDEMO"), DulString("CUSTOMERS"), TableTypeNone,
                                           kNoName, DulString("%"), "", columns, 0, -1, 50, 0, nullptr),
              Success)
        << Message();
    long row = 0;
    // Find takes the start row in and gives the found row out through the same variable. It has to
    // be 0 before the call, and the readers below then use it as the row of CUSTNO.
    ASSERT_EQ(columns->Find("CUSTNO", 11007, row), 1);
    int isNull = 1;
    long size = 0;
    NullCapability nullable = NullableUnknown;
    columns->ColumnDisplaySize(row, isNull, size);
    columns->ColumnNullable(row, isNull, nullable);
    EXPECT_EQ(size, 11);
    EXPECT_EQ(nullable, NoNulls);
    // The answer 1 means that every row holds this table name, compared without case; it does not
    // mean that the value occurs once.
    EXPECT_EQ(columns->IsUniqueValue("customers", columns->ColumnByNameId(11005), row), 1);
}

namespace {

// Allowed values made but not run, to read what the catalog lookup found.
class LookedUpValues : public DulAllowedValues {
public:
    LookedUpValues(DulDataSource* source, const char* owner, const char* table, const char* column)
        : DulAllowedValues(source, "", owner, table, "", column, "", "", 1, -1, 50, 0, nullptr, 0,
                           DulDataSource::SortValueAscending)
    {
    }
};

} // namespace

// A quoted column name the catalog knows only without its quotes is found
// without them; a host that does not announce the product's catalog flags
// no value lists.
TEST_F(HostCatalog, TheValueColumnIsLookedUpInTheCatalogWithoutItsQuotes)
{
    const LookedUpValues values(m_source, "KVDEMO", "CUSTOMERS", "\"CUSTNO\"");
    EXPECT_EQ(std::string(CString(values.HostValueColumn())), "CUSTNO");
    EXPECT_EQ(std::string(CString(values.HostOwner())), "KVDEMO");
    EXPECT_EQ(values.FromProcedure(), 0);
    // A name the lookup does not find loses its quotes too, so an unquoted result alone does not
    // prove that the column exists.
    const LookedUpValues unknown(m_source, "KVDEMO", "CUSTOMERS", "\"NOPE\"");
    EXPECT_EQ(std::string(CString(unknown.HostValueColumn())), "NOPE");
}


TEST_F(HostCatalog, AJobInTheResultSpaceIsSubmittedPolledReadAndRemoved)
{
    const char select[] = "SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO";
    CString handle;
    ASSERT_EQ(Submit(select, handle), Success) << Message();
    ASSERT_FALSE(handle.IsEmpty());
    // Success from Submit says only that the job has a handle. How the statement went is known
    // from the status alone, so the job has to settle before its results are read.
    EXPECT_EQ(Settled(handle), "The batch job has successfully completed.");
    EXPECT_EQ(State(handle), "The batch job has successfully completed."); // asked again, not kept
    DulResultSet* results = nullptr;
    ASSERT_EQ(m_source->BatchJobResultSet(handle, "", "", results, 0, 0, -1, 50, 0), Success) << Message();
    DulResultSet* direct = nullptr;
    ASSERT_EQ(m_source->ResultSet(select, "", "", direct, 0, -1, 50, 0, 0, nullptr, nullptr), Success);
    EXPECT_EQ(Rows(results), Rows(direct));
    // Two empty results would also agree in their row counts, so the count has to be above zero as
    // well.
    EXPECT_GT(Rows(results), 0);
    EXPECT_EQ(m_source->RemoveBatchJob(handle, "", 0), Success) << Message();
    CString sql;
    // Asking for the statement text is the probe for removal: the handle still has its value, but
    // no job answers to it.
    EXPECT_EQ(m_source->BatchJobSql(handle, sql, 1), Error);
    EXPECT_EQ(Message(), "Batch job does not exist.");
}

TEST_F(HostCatalog, AFailingOrForeignStatementEndsTheJobWithItsMessage)
{
    CString handle;
    // The missing table does not make the submission fail; it shows up only in the settled status.
    ASSERT_EQ(Submit("SELECT * FROM KVDEMO.NO_SUCH", handle), Success) << Message();
    EXPECT_EQ(Settled(handle), "The batch job failed due to a SQL error. NO_SUCH in KVDEMO type *FILE not found.");
    CString sql;
    EXPECT_EQ(m_source->BatchJobSql(handle, sql, 1), Error);
    EXPECT_EQ(m_source->DataSourceError().OdbcNativeErrorCode(), 20);

    // The handle is reused here, so everything about the first job has to be checked before this
    // line. Two statements are accepted at submission as well, and the refusal arrives as the
    // job's status text.
    ASSERT_EQ(Submit("SELECT 1 FROM KVDEMO.CUSTOMERS; DELETE FROM KVDEMO.CUSTOMERS", handle), Success) << Message();
    EXPECT_EQ(Settled(handle), "The batch job failed due to a SQL error. The statement is not one read-only SELECT.");
    EXPECT_EQ(m_source->TableExists(kNoName, DulString("KVDEMO"), DulString("CUSTOMERS"), kNoName), 1);
    DulResultSet* left = nullptr;
    // A DELETE that had run would leave the table in the catalog but empty, so the existence check
    // is not enough and the rows are counted.
    ASSERT_EQ(m_source->ResultSet("SELECT COUNT(*) FROM KVDEMO.CUSTOMERS", "", "", left, 0, -1, 50, 0, 0, nullptr,
                                  nullptr),
              Success);
    long count = 0;
    int isNull = 1;
    left->GetValueAt(0, 0, count, isNull);
    EXPECT_GT(count, 0);
}

// A status handed out once is dropped by the next poll; a caller that still
// holds it reads it until it lets go (the sanitizers see a use or a leak).
TEST_F(HostCatalog, AHeldBatchJobStatusOutlivesTheNextPoll)
{
    CString handle;
    ASSERT_EQ(Submit("SELECT 1 FROM KVDEMO.CUSTOMERS", handle), Success) << Message();
    DulBatchJobStatus* held = nullptr;
    ASSERT_EQ(m_source->BatchJobStatus(handle, "", held, 0, -1, 50, 0), Success);
    EXPECT_EQ(held->ResultSetState(), HandedOut);
    // The hold must be taken before the next poll, which drops the status already handed out;
    // without it, held would be left pointing at a released object.
    held->LockResultSet();
    DulBatchJobStatus* fresh = nullptr;
    ASSERT_EQ(m_source->BatchJobStatus(handle, "", fresh, 0, -1, 50, 0), Success);
    // The held status is still alive, so its address cannot have been reused, and a different
    // pointer proves that a new status was made.
    EXPECT_NE(fresh, held);
    CString job;
    int isNull = 1;
    EXPECT_EQ(held->BatchJobId(0, isNull, job), 0);
    EXPECT_EQ(job, handle);
    // This gives up the test's own hold, so held must not be read after it.
    held->UnlockResultSet();
}

// The engine sends an associative join as one literal of the driver's text;
// the server runs it only when it is one read-only SELECT.
TEST_F(HostCatalog, AnAssociativeJoinRunsTheOneSelectItIsGiven)
{
    // The fixture keeps ownership of the manager. The engine is local to the test body and is gone
    // before the fixture's members are destroyed.
    DulSqlEngine engine(m_manager.get());
    DulResultSet* joined = nullptr;
    // The last argument is 1 for the statements tested as joins and 0 for the plain count at the
    // end. The lambda runs only if the assertion fails, and the string it returns lives until the
    // whole streaming expression is done, so the cast pointer stays valid.
    ASSERT_EQ(engine.ExecuteStatement(kCatalogDsn, "SELECT CUSTNO, 'it''s' AS NOTE FROM KVDEMO.CUSTOMERS", "", joined, 0, -1,
                                      50, 0, 0, 1),
              Success)
        << (const char*)[&] { CString m; engine.SqlEngineError().Message(m); return m; }();
    CString note;
    int isNull = 1;
    // The column index comes before the row index: this is NOTE in the first row. The statement
    // travels inside a literal, so 'it''s' has its quotes doubled once more on the way; reading
    // it's shows that each doubling was undone exactly once.
    joined->GetValueAt(1, 0, note, isNull, nullptr, -1);
    EXPECT_EQ(std::string(note), "it's");
    DulResultSet* refused = nullptr;
    EXPECT_EQ(engine.ExecuteStatement(kCatalogDsn, "SELECT 1 FROM KVDEMO.CUSTOMERS; DELETE FROM KVDEMO.CUSTOMERS", "",
                                      refused, 0, -1, 50, 0, 0, 1),
              Error);
    EXPECT_EQ(refused, nullptr);
    DulResultSet* left = nullptr;
    ASSERT_EQ(engine.ExecuteStatement(kCatalogDsn, "SELECT COUNT(*) FROM KVDEMO.CUSTOMERS", "", left, 0, -1, 50, 0, 0, 0),
              Success);
    long count = 0;
    left->GetValueAt(0, 0, count, isNull);
    EXPECT_GT(count, 0);
}

// The associative join's column forms take the column's type on the host:
// DIGITS its precision, CHAR its scale; a member other than the file's own
// is refused.
TEST_F(HostCatalog, AnAssociativeJoinsColumnFormsFollowTheColumnTypes)
{
    DulSqlEngine engine(m_manager.get());
    DulResultSet* joined = nullptr;
    ASSERT_EQ(engine.ExecuteStatement(kCatalogDsn,
                                      "SELECT CHAR(DIGITS(I.PRICE)), CHAR(I.PRICE), DECIMAL(I.PRICE/100,7,2) "
                                      "FROM KVDEMO.ITEMS:ITEMS I WHERE I.ITEMNO = 30",
                                      "", joined, 0, -1, 50, 0, 0, 1),
              Success)
        << (const char*)[&] { CString m; engine.SqlEngineError().Message(m); return m; }();
    std::vector<std::string> values;
    for (short column = 0; column < 3; ++column) {
        CString value;
        int isNull = 1;
        joined->GetValueAt(column, 0, value, isNull, nullptr, -1);
        values.push_back(std::string(value));
    }
    // All three values come from a price of 129.00. DIGITS drops the decimal point and pads to
    // nine digits, 000012900; CHAR keeps the two decimals, 129.00; and the division by 100 gives
    // 1.29.
    EXPECT_EQ(values, (std::vector<std::string>{"000012900", "129.00", "1.29"}));
    DulResultSet* refused = nullptr;
    EXPECT_EQ(engine.ExecuteStatement(kCatalogDsn, "SELECT * FROM KVDEMO.ITEMS:OTHER", "", refused, 0, -1, 50, 0, 0, 1),
              Error);
    CString message;
    engine.SqlEngineError().Message(message);
    // The text must start right after the last closing bracket of the message's prefixes. With no
    // bracket, rfind gives npos and adding 1 wraps to 0, so the text must then open the message;
    // if the text is absent, find gives npos and the check fails.
    EXPECT_EQ(std::string(message).find("OTHER in KVDEMO/ITEMS type *MEM not found."), std::string(message).rfind("]") + 1)
        << (const char*)message;
}

// A query analysed on one statement: the server's messages reach the tuner,
// which turns the measured or estimated time into its suggestion.
TEST_F(HostCatalog, AnAnalysedQueryGivesTheTunerItsMessages)
{
    // The marker only labels a failed assertion; the identifier expected of message 0 is chosen
    // inside the loop. The suggestion is compared as a prefix, because a measured time differs
    // from run to run.
    const struct {
        DulDataSource::AnalyzeMode mode;
        const char* marker;
        const char* suggestion;
    } cases[] = {
        {DulDataSource::AnalyzeMode2, "DUL6204", "The query executed in "},
        {DulDataSource::AnalyzeMode3, "CPF427F", "The estimated query processing time is 1.0 seconds."},
    };
    for (const auto& c : cases) {
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement))) << Message();
        // Analysis is started on the statement before it executes and ended on that same statement
        // after its cursor is closed.
        ASSERT_EQ(m_source->StartAnalyzeMode(c.mode, statement), Success) << Message();
        ASSERT_EQ(statement->ExecuteDirect("SELECT CUSTNO FROM KVDEMO.CUSTOMERS WHERE CUSTNO + 0 > 0", 0), Success);
        while (statement->Fetch(0) == Success) {
        }
        statement->CloseCursor();
        QueryTuner tuner;
        // The flag is true for the mode that measures a real run and false for the one that only
        // estimates.
        tuner.Reset(c.mode != DulDataSource::AnalyzeMode3);
        tuner.SetDisplayWidth(60);
        EXPECT_EQ(m_source->EndAnalyzeMode(statement, tuner), Success) << Message();
        // EndAnalyzeMode still needs the statement, so it is freed only afterwards; from here on
        // the tuner works from what it has already taken in.
        m_source->FreeStatement(statement);
        ASSERT_EQ(tuner.GetVerboseCount(), 3) << c.marker;
        EXPECT_EQ(std::string(tuner.Message(0).IdString()), c.mode == DulDataSource::AnalyzeMode2 ? "DUL6204" : "DUL6208");
        EXPECT_EQ(std::string(tuner.GetVerboseHeading(2, 0)), "CPI4329: Arrival sequence access was used for file CUSTOMERS.");
        // With position 0, rfind looks only at the start of the text, so a result of 0 means that
        // the detail begins with these words.
        EXPECT_EQ(std::string(tuner.GetVerboseDetail(2)).rfind("Cause . . . . . :   No index was used for file", 0), 0u);
        tuner.MakeSuggestions();
        ASSERT_EQ(tuner.GetSuggestionCount(), 1);
        EXPECT_EQ(std::string(tuner.GetSuggestionHeading(0, 0)).rfind(c.suggestion, 0), 0u)
            << (const char*)tuner.GetSuggestionHeading(0, 0);
    }
}

// An asynchronous submission stays pending in the cache, the caller asking
// again with the same arguments, until it hands over the job's handle.
TEST_F(HostCatalog, AnAsynchronousSubmissionIsAskedAgainUntilItHasTheHandle)
{
    // The starting text is a sentinel: as long as the submission is pending, the call must leave
    // the handle untouched.
    CString handle = "unchanged";
    DataEngineReturnStatus status = StillExecuting;
    int asked = 0;
    auto pending = [](DataEngineReturnStatus s) { return s == StillExecuting || s == NeedsConnection || s == MoreRows; };
    // The limit turns a submission that never finishes into a failed assertion on status instead
    // of an endless loop. The counter rises after each call, so asked ends as the number of calls
    // made.
    for (; asked < 100000 && pending(status); ++asked) {
        status = m_source->SubmitBatchJobToSpace(handle, "", "SELECT CUSTNO FROM KVDEMO.CUSTOMERS", "Job", "",
                                                 "*LIBL", "1", "D8", "0", "30", DulString(), 1);
        if (pending(status)) {
            EXPECT_EQ(std::string(handle), "unchanged");
        }
    }
    ASSERT_EQ(status, Success) << Message();
    // A handle given on the first call would leave asked at 1 and fail here, so at least one
    // pending answer must have been seen.
    EXPECT_GT(asked, 1);
    EXPECT_EQ(std::string(handle).rfind("KVB", 0), 0u) << (const char*)handle;
    EXPECT_EQ(Settled(handle), "The batch job has successfully completed.");
}
