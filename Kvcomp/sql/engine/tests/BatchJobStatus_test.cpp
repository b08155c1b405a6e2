// Batch-job status and host objects: the procedure texts, the state
// sentences, and host object lists read by position.
#include "EngineOdbcFixture.h"

#include <DulBatchJobStatus.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulString.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A status that is never run, filled with rows of its own.
class StatusRows : public DulBatchJobStatus {
public:
    // The source may be null, since the rows are filled in by hand and StatusStatement takes its
    // own source.
    explicit StatusRows(const char* jobId, DulDataSource* source = nullptr)
        : DulBatchJobStatus(source, jobId, "", 1, -1, 50, 0)
    {
    }
    std::string Call(DulDataSource* source) const { return std::string(StatusStatement(source)); }
    void AddStateRows()
    {
        // AddStateRows has to run before AddRow, which addresses the state as column 0 and the
        // message as column 1.
        AddColumn(SqlSmallInt, OdbcCShort, "BATCH_STATUS", "", "", 5, 2, 6, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                  SearchSearchable);
        AddColumn(SqlVarChar, OdbcCChar, "msg_text", "", "", 60, 60, 60, 0, 1, 0, 0, "", UpdateUnknown, 0, 0,
                  SearchSearchable);
    }
    // The state comes by pointer so that NULL and the number 0 remain different inputs; a null
    // message likewise makes the column NULL, not empty.
    void AddRow(const short* state, const char* message)
    {
        if (state)
            SetValueAt(*state, 0);
        else
            SetColumnValueNull(0);
        if (message)
            SetValueAt(message, 1);
        else
            SetColumnValueNull(1);
    }
};

// The object calls' texts, reached through the data source's class.
struct ObjectTexts : DulOdbcDataSource {
    using DulOdbcDataSource::CreateSpGetQueryObjectInfo;
    using DulOdbcDataSource::CreateSpListObjectsStatement;
};

} // namespace

// Quotes around the whole job name are taken as the literal's own, so J1 and 'J1' give one call.
// If a lone quote is inside as well, the name is plain text and each quote is doubled: the leading
// one becomes three, the literal's opening quote and the doubled pair.
TEST(BatchJobStatusCall, TheJobIsOneLiteral)
{
    const struct {
        const char* job;
        std::string call;
    } cases[] = {
        {"", "sp_batch_status ''"},
        {"J1", "sp_batch_status 'J1'"},
        {"'J1'", "sp_batch_status 'J1'"},
        {"J1'; DELETE FROM T; --", "sp_batch_status 'J1''; DELETE FROM T; --'"},
        {"'J1'; DELETE FROM T; --'", "sp_batch_status '''J1''; DELETE FROM T; --'''"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(StatusRows(c.job).Call(nullptr), c.call) << c.job;

    // Registered before the manager is asked for it. Through this driver the same job must come
    // out as the ODBC call escape with its argument in parentheses, where the calls above have
    // neither.
    EngineTest::AddDataSource("Engine Bridge", "Driver=" + EngineTest::Folder() + "/KVOJDBC.so\n");
    DulDataSourceManager manager("Report", "4.5", 0, "", 30000L, 0, "", 1);
    DulDataSource* bridge = nullptr;
    ASSERT_EQ(manager.DataSource("Engine Bridge", bridge), Success);
    EXPECT_EQ(StatusRows("J1").Call(bridge), "{ CALL  sp_batch_status ('J1')}");
    // Takes the entry out again, so tests that run later do not find it among the data sources.
    EngineTest::RemoveDataSource("Engine Bridge");
}

// A NULL state reads as not yet started, and a number outside the known ones, here 7, as unknown.
// States 20 and 25 have the job's message appended to their sentence.
TEST(BatchJobStatusState, EachStateReadsAsItsSentence)
{
    // The cases point into this array, because a null pointer has to stand for a NULL state. 20 is
    // listed twice, once for a row with a message and once for one without.
    const short states[] = {0, 5, 10, 15, 20, 25, 30, 7, 20};
    const struct {
        const short* state;
        const char* message;
        std::string sentence;
        int isNull;
    } cases[] = {
        {nullptr, nullptr, "The batch job has not yet started.", 0},
        {&states[1], nullptr, "The batch job has been submitted, but is not yet executing.", 0},
        {&states[2], nullptr, "The batch job is still executing.", 0},
        {&states[3], nullptr, "The batch job has successfully completed.", 0},
        {&states[4], "Table T not found.", "The batch job failed due to a SQL error. Table T not found.", 0},
        {&states[5], "CPF1234", "The batch job failed with error. CPF1234", 0},
        {&states[6], nullptr, "The batch job failed with no message.", 0},
        {&states[7], nullptr, "The status of the batch job is unknown.", 0},
        {&states[8], nullptr, "The batch job failed due to a SQL error. ", 1},
    };
    StatusRows rows("J1");
    rows.AddStateRows();
    // All rows are in place before the first is read, so JobState has to pick its row by number
    // and cannot just use the latest.
    for (const auto& c : cases)
        rows.AddRow(c.state, c.message);
    long row = 0;
    for (const auto& c : cases) {
        // Neither "before" nor -1 is an expected result, so a call that left its outputs untouched
        // would fail the comparison.
        CString sentence = "before";
        int isNull = -1;
        EXPECT_EQ(rows.JobState(row, isNull, sentence), 0);
        EXPECT_EQ(std::string(sentence), c.sentence) << row;
        // The flag tells of a missing message only where the sentence needs one: state 20 with a
        // NULL message sets it and leaves the sentence ending in a blank, while state 5 with a
        // NULL message does not.
        EXPECT_EQ(isNull, c.isNull) << row;
        ++row;
    }
}

// The first three arguments appear in reverse, so A, B, C is written 'C','B','A'. A null DulString
// becomes the bare word NULL, but an empty one becomes ''. Unlike the job name above, outer quotes
// are kept as text here: 'X' comes out as '''X'''.
TEST(HostObjectCalls, EveryTextIsQuotedAndANullOneIsNull)
{
    CString sql;
    ObjectTexts::CreateSpListObjectsStatement(sql, DulString("A"), DulString("B"), DulString("C"), DulString(),
                                              DulString("*QMQRY *QRYDFN"), DulString("'X'"));
    EXPECT_EQ(std::string(sql), "sp_list_objects 'C','B','A',NULL,'*QMQRY *QRYDFN','''X'''");
    ObjectTexts::CreateSpListObjectsStatement(sql, DulString("O'K"), DulString("L'); --"), DulString(""),
                                              DulString(), DulString(), DulString());
    EXPECT_EQ(std::string(sql), "sp_list_objects '','L''); --','O''K',NULL,NULL,NULL");
    // Library and object also change places, the object first in the call.
    ObjectTexts::CreateSpGetQueryObjectInfo(sql, DulString("LIB"), "Q'1", DulString());
    EXPECT_EQ(std::string(sql), "sp_query_object_info 'Q''1','LIB',NULL");
}

TEST(HostObjectList, AFailingCallIsNeitherHandedOutNorKept)
{
    EngineTest::Folder();
    DulDataSourceManager manager("Report", "4.5", 0, "", 30000L, 0, "", 1);
    DulDataSource* source = nullptr;
    ASSERT_EQ(manager.DataSource(EngineTest::kDemoDsn, source), Success);
    // Starts as a non-null pointer that is never followed, so the nullptr below must come from
    // GetObjectList.
    DulHostObjects* objects = reinterpret_cast<DulHostObjects*>(1);
    EXPECT_EQ(source->GetObjectList(DulString("Q"), DulString("LIB"), DulString(), DulString(), DulString(),
                                    DulString(), "", "", objects, 0, -1, 50, 0, nullptr),
              Error);
    EXPECT_EQ(objects, nullptr);
    CString message;
    source->DataSourceError().Message(message);
    // The demo source is SQLite, which has no stored procedures; the error has to name the
    // procedure that could not be called.
    EXPECT_NE(std::string(message).find("sp_list_objects"), std::string::npos) << message;
}
