// Batch jobs, host objects, job status and the record of procedure calls,
// against kvhost as a process: jobs held at every state by the test's gate,
// results in the result space and in files, failures in states 20 to 30.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <optional>
#include <thread>

using namespace kvhost_test;

namespace {

using Args = CallArgs;

// Fixture for the batch tests: each test starts with its own data folder, host process and
// signed-on client. The submit helpers return the new job's handle, or an empty string when the
// reply holds no row. That handle goes to status, awaitState or finished, which ask the host again
// and again because a job runs apart from the call that submitted it.
class HostBatch : public ::testing::Test {
protected:
    void SetUp() override
    {
        host.emplace(data.path());
        client.emplace(host->port(), "tester");
    }
    std::vector<Item> call(const std::string& name, const Args& args) { return client->call(name, args); }
    Rows rows(const std::string& name, const Args& args) { return resultRows(call(name, args)); }
    std::string submitToSpace(const std::string& select)
    {
        // Arguments go by position. std::nullopt is a null argument, while "NULL" is an ordinary
        // four-letter text.
        Rows handle = rows("SP_BATCH_SPACE", {select, "QBATCH", "1", "*USE", "0", "30", std::nullopt, "Job", "NULL"});
        return handle.empty() ? std::string() : handle[0].at(0);
    }
    std::string submitToFile(const std::string& select, const std::string& file, const std::optional<std::string>& library,
                             const std::string& option)
    {
        Rows handle = rows("SP_BATCH_FILE", {select, file, library, option, "*USE", "QBATCH", "Copy", "1", "0",
                                             std::nullopt, "To file", std::nullopt, std::nullopt, std::nullopt});
        return handle.empty() ? std::string() : handle[0].at(0);
    }
    // The status row by column: batch_status (2), msgid (8), msg_text (9), result_row_count (11).
    std::vector<std::string> status(const std::string& handle)
    {
        // No row for the handle becomes an empty vector, which callers take as a job that is gone
        // or not visible to this user.
        Rows found = rows("SP_BATCH_STATUS", {handle});
        return found.empty() ? std::vector<std::string>{} : found[0];
    }
    // Polls until the job shows `state` (a bounded number of asks); the state last seen.
    std::string awaitState(const std::string& handle, const std::string& state)
    {
        std::string seen;
        // Only an exact match ends the loop early, so a state the job runs through between two
        // asks would be missed. Tests that wait for a passing state therefore turn SP_BATCH_HOLD
        // on first. When the asks run out, the last state seen is returned and shows up in the
        // failed comparison.
        for (int asked = 0; asked < 200000 && seen != state; ++asked)
            seen = status(handle).empty() ? "<gone>" : status(handle).at(2);
        return seen;
    }
    // The job's outcome once it has none of the states of a job under way.
    std::vector<std::string> finished(const std::string& handle)
    {
        std::vector<std::string> row = status(handle);
        // 0, 5 and 10 are the states under way; any other state, or a missing row, ends the wait.
        // If the asks run out, the row returned may still be under way, so callers check the state
        // themselves.
        for (int asked = 0; asked < 200000 && !row.empty() && (row[2] == "0" || row[2] == "5" || row[2] == "10"); ++asked)
            row = status(handle);
        return row;
    }
    // Reads the library's database file directly, so the counts are a check independent of what
    // the host reports.
    int64_t count(const std::string& table) { return countRowsInFile(data.path() + "/KVDEMO.db", table); }

    // Members are destroyed in reverse order: the client first, then the host, and the folder
    // last, so it outlasts the process working in it.
    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<SignedOnClient> client;
};

} // namespace

TEST_F(HostBatch, AHeldJobShowsEveryStateUntilItsResultsAreInTheSpace)
{
    // The hold has to be on before the job is submitted, or the job could leave state 0 before the
    // first ask.
    ASSERT_EQ(rows("SP_BATCH_HOLD", {"Y"}).size(), 1u);
    const std::string handle = submitToSpace("SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO");
    ASSERT_EQ(handle.rfind("KVB", 0), 0u);
    EXPECT_EQ(awaitState(handle, "0"), "0");
    // Each step lets the held job advance by one state, 0 to 5 to 10 to 15. Waiting for the state
    // before the next step keeps the steps from overtaking the job.
    for (const char* state : {"5", "10", "15"}) {
        EXPECT_EQ(rows("SP_BATCH_STEP", {handle}).at(0).at(0), "1");
        EXPECT_EQ(awaitState(handle, state), state);
    }
    const std::vector<std::string> row = status(handle);
    EXPECT_EQ(row.at(3), "Job");
    // Only the first ten characters are fixed. A job name is ten characters of name, ten of user
    // and six of number, as in the name asked for at the end of the held-statement test.
    EXPECT_EQ(row.at(1).substr(0, 10), "QZDASOINIT");
    EXPECT_EQ(row.at(17), "1"); // isolation
    EXPECT_EQ(row.at(22), "SELECT CUSTNO FROM KVDEMO.CUSTOMERS ORDER BY CUSTNO");
    const Rows results = rows("SP_BATCH_RESULTS", {handle});
    // The status row holds the count as text. It must agree with the rows delivered and, on the
    // next line, with the rows in the table's file.
    EXPECT_EQ(std::to_string(results.size()), row.at(11));
    EXPECT_EQ(static_cast<int64_t>(results.size()), count("CUSTOMERS"));
    rows("SP_BATCH_HOLD", {"N"});
    // Removed, the job is nobody's.
    call("SP_BATCH_REMOVE", {handle});
    EXPECT_TRUE(status(handle).empty());
    EXPECT_EQ(sqlEntries(call("SP_BATCH_RESULTS", {handle}).back()).at(0).sqlcode, -204);
}

TEST_F(HostBatch, AFileJobMakesReplacesOrAddsToItsFile)
{
    const std::string select = "SELECT CUSTNO, NAME FROM KVDEMO.CUSTOMERS";
    const int64_t customers = count("CUSTOMERS");
    // The cases run in order on one file, each starting from what the one before left. With 3
    // customers the file holds 3 rows, still 3 after the refused second *CREATE, 6 after *ADD, 3
    // after *REPLACE, and 3 after the refused *KEEP.
    const struct {
        const char* option;
        const char* state;
        int64_t rows; // in the file afterwards
    } cases[] = {
        {"*CREATE", "15", customers},
        {"*CREATE", "25", customers}, // the file is there
        {"*ADD", "15", 2 * customers},
        {"*REPLACE", "15", customers},
        {"*KEEP", "25", customers},
    };
    for (const auto& k : cases) {
        const std::vector<std::string> row = finished(submitToFile(select, "custcopy", "KVDEMO", k.option));
        ASSERT_FALSE(row.empty()) << k.option;
        EXPECT_EQ(row.at(2), k.state) << k.option << ": " << row.at(9);
        // The name was submitted as "custcopy"; the status row shows it in upper case.
        EXPECT_EQ(row.at(4) + "/" + row.at(5), "CUSTCOPY/KVDEMO");
        EXPECT_EQ(count("CUSTCOPY"), k.rows) << k.option;
    }
    EXPECT_EQ(finished(submitToFile(select, "CUSTCOPY", "KVDEMO", "*CREATE")).at(9),
              "File CUSTCOPY not created in library KVDEMO.");
    const std::vector<std::string> missing = finished(submitToFile(select, "C2", "NOLIB", "*CREATE"));
    EXPECT_EQ(missing.at(2) + " " + missing.at(8) + " " + missing.at(9), "25 CPF2110 Library NOLIB not found.");
}

TEST_F(HostBatch, AFailingOrEndedJobSaysHowItEnded)
{
    std::vector<std::string> row = finished(submitToSpace("SELECT * FROM KVDEMO.NO_SUCH"));
    EXPECT_EQ(row.at(2) + " " + row.at(8) + " " + row.at(9), "20 SQL0204 NO_SUCH in KVDEMO type *FILE not found.");
    row = finished(submitToSpace("DELETE FROM KVDEMO.CUSTOMERS"));
    EXPECT_EQ(row.at(2) + " " + row.at(9), "20 The statement is not one read-only SELECT.");
    // The refused DELETE must have left the table's rows in place.
    EXPECT_GT(count("CUSTOMERS"), 0);
    row = finished(submitToSpace("SELECT * FROM KVDEMO.CUSTOMERS:OTHER"));
    EXPECT_EQ(row.at(2) + " " + row.at(9), "20 OTHER in KVDEMO/CUSTOMERS type *MEM not found.");

    rows("SP_BATCH_HOLD", {"Y"});
    const std::string held = submitToSpace("SELECT 1 FROM KVDEMO.CUSTOMERS");
    // One step brings the held job from 0 to 5, so the END that follows meets a job already under
    // way. It then finishes in state 30 with a null message text, unlike the failures above, which
    // end in state 20 with one.
    rows("SP_BATCH_STEP", {held});
    EXPECT_EQ(awaitState(held, "5"), "5");
    rows("SP_BATCH_STEP", {held, "END"});
    row = finished(held);
    EXPECT_EQ(row.at(2) + " " + row.at(9), "30 <null>");
    // A number where the host wants one, and a job nobody submitted.
    EXPECT_EQ(sqlEntries(call("SP_BATCH_SPACE", {"SELECT 1 FROM KVDEMO.CUSTOMERS", "", "1; DROP", "", "0", "30",
                                                 std::nullopt, "", ""})
                             .back())
                  .at(0)
                  .sqlcode,
              -420);
    // Stepping an unknown handle is answered with "0" instead of an SQL error; a step that finds
    // its job answers "1".
    EXPECT_EQ(rows("SP_BATCH_STEP", {"KVB999999"}).at(0).at(0), "0");
}

// Another user can neither see, step nor remove a job.
TEST_F(HostBatch, AJobIsSeenOnlyByItsOwner)
{
    // The host is started again on the same folder, this time with a second user. The client goes
    // first because it is connected to the process being ended.
    client.reset();
    host.reset();
    host.emplace(data.path(), std::vector<std::string>{"--user", "OTHER:SECRET"});
    client.emplace(host->port(), "tester");
    const std::string handle = submitToSpace("SELECT 1 FROM KVDEMO.CUSTOMERS");
    // Waiting for the end here lets the last check read state 15 with a single ask.
    ASSERT_FALSE(finished(handle).empty());
    client.emplace(host->port(), "other");
    EXPECT_TRUE(status(handle).empty());
    EXPECT_EQ(rows("SP_BATCH_STEP", {handle}).at(0).at(0), "0");
    // The reply is not looked at; the proof that nothing was removed is that the owner still finds
    // the job below.
    call("SP_BATCH_REMOVE", {handle});
    client.emplace(host->port(), "tester");
    EXPECT_EQ(status(handle).at(2), "15");
}

TEST_F(HostBatch, QueryObjectsAreListedAndDescribedForTheirImport)
{
    // The host is already running when this file is written. SECRET names OTHER as its authority,
    // so it must be missing from every list and description the tester asks for, even where name
    // and type match.
    runSqlOnFile(data.path() + "/query_objects.sqlite",
                 "CREATE TABLE query_objects (library, name, type, subtype, text, sql_text, messages, changed, "
                 "authority);"
                 "INSERT INTO query_objects VALUES "
                 "('KVDEMO', 'PAYROLL', '*QMQRY', 'SQL', 'Pay', 'SELECT * FROM KVDEMO.CUSTOMERS', NULL, "
                 "'2026-01-02-03.04.05', NULL),"
                 "('KVDEMO', 'PAYDEF', '*QRYDFN', NULL, 'Definition', 'SELECT CUSTNO FROM KVDEMO.CUSTOMERS', "
                 "'Hello' || char(10) || 'Bye', NULL, '*PUBLIC'),"
                 "('KVDEMO', 'SECRET', '*QMQRY', NULL, NULL, 'SELECT 1', NULL, NULL, 'OTHER');");
    const struct {
        Args args;
        std::vector<std::string> names;
    } lists[] = {
        {{"%", "KVDEMO", std::nullopt, "*QMQRY *QRYDFN", std::nullopt, std::nullopt}, {"PAYDEF", "PAYROLL"}},
        {{"PAYR%", "KVDEMO", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {"PAYROLL"}},
        {{"%", "*ALL", std::nullopt, "*QRYDFN", std::nullopt, std::nullopt}, {"PAYDEF"}},
        {{"%", "SALES", std::nullopt, std::nullopt, std::nullopt, std::nullopt}, {}},
    };
    for (const auto& l : lists) {
        std::vector<Item> reply = call("SP_LIST_OBJECTS", l.args);
        // The seven columns are described even when no object matches, as in the SALES case.
        ASSERT_EQ(columnNames(*find(reply, 0x0400)).size(), 7u);
        std::vector<std::string> names;
        for (const auto& row : resultRows(reply))
            names.push_back(row.at(2));
        EXPECT_EQ(names, l.names) << *l.args[0];
    }
    const Rows payroll = rows("SP_LIST_OBJECTS", {"PAYROLL", "KVDEMO", std::nullopt, "*QMQRY", "NULL", "NULL"});
    EXPECT_EQ(payroll.at(0), (std::vector<std::string>{"KVHOST", "KVDEMO", "PAYROLL", "*QMQRY", "SQL", "Pay",
                                                       "2026-01-02-03.04.05"}));

    const Rows info = rows("SP_QUERY_OBJECT_INFO", {"PAYDEF", "KVDEMO", "*QRYDFN"});
    ASSERT_EQ(info.size(), 1u);
    // The last column packs the messages, which are stored one per line: a five-digit count, then
    // a five-digit length before each text. Two messages give 00002, 00005Hello and 00003Bye; an
    // object without messages gives 00000, as PAYROLL shows below.
    EXPECT_EQ(info[0], (std::vector<std::string>{"KVHOST", "PAYDEF", "*QRYDFN", "KVDEMO", "Definition",
                                                 "SELECT CUSTNO FROM KVDEMO.CUSTOMERS", "0000200005Hello00003Bye"}));
    EXPECT_EQ(rows("SP_QUERY_OBJECT_INFO", {"PAY%", std::nullopt, std::nullopt}).size(), 0u) << "a name, no pattern";
    EXPECT_EQ(rows("SP_QUERY_OBJECT_INFO", {"SECRET", "KVDEMO", std::nullopt}).size(), 0u);
    EXPECT_EQ(rows("SP_QUERY_OBJECT_INFO", {"PAYROLL", std::nullopt, std::nullopt}).at(0).at(6), "00000");
}

// A statement kept running in one job: another job of the user sees it in
// the record of calls and in the job's status until it is released.
TEST_F(HostBatch, AHeldStatementShowsInItsJobsStatusUntilReleased)
{
    std::vector<Item> held;
    // The call does not return until the statement is released, so it needs a thread and a
    // connection of its own while the fixture's client watches. The thread writes held, which may
    // be read only after the join.
    std::thread running([&] {
        RawConnection first(host->port());
        first.exchange(request(15, 1, initializeBody("tester")));
        Body b;
        // One argument follows the counts: an empty name, 0 for not null, then the value T1.
        b.text("").text("").text("SP_HOLD_STATEMENT").u16(1).u16(1).text("").u16(0).text("T1");
        held = first.exchange(request(12, 2, b.bytes));
    });
    std::string jobName;
    // The thread may not have sent its call yet, so the record is read until the call appears; its
    // row gives the job name needed for the status.
    for (int asked = 0; asked < 200000 && jobName.empty(); ++asked)
        for (const auto& row : rows("SP_PROCEDURE_CALLS", {}))
            if (row.at(2) == "SP_HOLD_STATEMENT")
                jobName = row.at(1);
    ASSERT_FALSE(jobName.empty());
    std::vector<std::string> seen;
    for (int asked = 0; asked < 200000 && (seen.empty() || seen.at(2) != "RUN"); ++asked)
        seen = rows("SP_JOB_STATUS", {jobName}).at(0);
    // The fifth column is compared with itself, so it may hold any value.
    EXPECT_EQ(seen, (std::vector<std::string>{jobName, "TESTER", "RUN", "CALL SP_HOLD_STATEMENT('T1')", seen.at(4)}));
    // The release must come before the join, which would otherwise wait for a call that cannot
    // end.
    EXPECT_EQ(rows("SP_RELEASE_STATEMENT", {"T1"}).at(0).at(0), "1");
    running.join();
    EXPECT_EQ(resultRows(held).at(0).at(0), "Y");
    EXPECT_EQ(rows("SP_JOB_STATUS", {"QZDASOINITQUSER     999999"}).size(), 0u);
}

// Each call is recorded with its arguments as they arrived: a hostile text
// stays one argument of one call.
TEST_F(HostBatch, EveryCallIsRecordedWithItsArguments)
{
    rows("SP_BATCH_STATUS", {"J1'; DROP TABLE X --"});
    rows("SP_BATCH_STATUS", {std::nullopt});
    const Rows calls = rows("SP_PROCEDURE_CALLS", {});
    ASSERT_GE(calls.size(), 3u);
    // The record may hold earlier calls, so rows are counted from the end. The last is this
    // reading of the record itself, before it the null call, and third from the end the hostile
    // one.
    const auto& hostile = calls[calls.size() - 3];
    // The first two columns are skipped. The rest are the procedure, the number of arguments and
    // the argument as a quoted literal with its inner quote doubled; a null argument is recorded
    // as NULL without quotes.
    EXPECT_EQ(std::vector<std::string>(hostile.begin() + 2, hostile.end()),
              (std::vector<std::string>{"SP_BATCH_STATUS", "1", "'J1''; DROP TABLE X --'"}));
    EXPECT_EQ(calls[calls.size() - 2].at(4), "NULL");
    EXPECT_EQ(calls.back().at(2), "SP_PROCEDURE_CALLS");
}
