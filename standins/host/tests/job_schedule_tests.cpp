// The transfer product on the host: the job schedule procedures, SBMRX
// through SP_EXECUTE_COMMAND and commands run by CALL QSYS.QCMDEXC. Entries
// are kept per user outside the caller's transaction; every value is checked
// before anything is kept or submitted.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>

using namespace kvhost_test;

namespace {

using Args = CallArgs;
const std::optional<std::string> kNullValue;

// The 13 values the editor sends for a weeklyEntry schedule of set 5.
Args weeklyEntry()
{
    // The case table of a later test addresses these by index: 2 is the command, 4 the job
    // description, 5 the frequency, 6 the date, 7 the days, 9 the time and 12 the job queue.
    // Qualified names and days are in columns ten wide, so "KVJOBD" is followed by four blanks
    // before its library.
    return {"KVFRNT", kNullValue, "KESTROVA/STRRX OBJNAME(*OBJID) OBJID(5) JOBNAME(KVFRNT)", "Nightly set",
            "KVJOBD    KESTROVA", "*WEEKLY", "*NONE", "*MON      *FRI      ", kNullValue, "23:30:00", kNullValue, kNullValue,
            "KVRXJOBQ  KESTROVA"};
}

// Each test gets a folder and a host of its own, which is why entry numbers begin at 000001 in
// every test.
struct TransferHost : ::testing::Test {
    void SetUp() override
    {
        // Both settings files are written before the host starts on the folder. KVJOBD is open to
        // *PUBLIC, while PRIVJD belongs to OTHER, a user no test signs on as.
        runSqlOnFile(data.path() + "/job_descriptions.sqlite",
                     "CREATE TABLE job_descriptions (library, name, job_user, job_queue, text, authority);"
                     "INSERT INTO job_descriptions VALUES ('KESTROVA', 'KVJOBD', '', 'KVRXJOBQ', 'Transfers', '*PUBLIC'),"
                     " ('KESTROVA', 'PRIVJD', '', 'QBATCH', 'Private', 'OTHER')");
        // Only MANAGER has a row here; tester and ctl have none, which the refusals further down
        // build on.
        runSqlOnFile(data.path() + "/applications.sqlite",
                     "CREATE TABLE application_authorities (user_name, application, text, kind, parent, authority);"
                     "INSERT INTO application_authorities VALUES ('MANAGER', 'FERRANT', 'Transfers', '1', '', 'YYNYY')");
        // The constructor starts the process at once, so host is an optional filled in here, after
        // the files. The user tester is not listed because HostProcess makes it itself.
        host.emplace(data.path(), std::vector<std::string>{"--demo-catalog", "--user", "manager:secret", "--user",
                                                           "ctl:secret", "--special-authority", "ctl:*JOBCTL"});
    }
    // The rows sp_rtv_job_schedule gives `client` for the entry.
    Rows retrieved(SignedOnClient& client, const std::string& entry)
    {
        return resultRows(client.call("sp_rtv_job_schedule", {"KVFRNT    ", entry}));
    }
    TempFolder data;
    // Declared after data so that it is destroyed first: the host has stopped before its folder is
    // removed.
    std::optional<HostProcess> host;
};

} // namespace

TEST_F(TransferHost, ScheduleEntriesAreKeptPerUserOutsideTheTransaction)
{
    SignedOnClient manager(host->port(), "manager"), tester(host->port(), "tester"), ctl(host->port(), "ctl");
    // With autocommit off the entry is made inside an open transaction; without this the rollback
    // below would prove nothing.
    manager.send(10, Body().text("AUTOCOMMIT").u16(0));
    Rows made = resultRows(manager.call("sp_schedule_job", weeklyEntry()));
    ASSERT_EQ(made, (Rows{{"000001"}}));
    manager.send(8, Body().u16(1));  // the scheduler is not the job's to roll back

    Rows rows = retrieved(manager, "000001");
    // Three rows come back for one entry: the schedule itself is the S row, between an A row and
    // an L row. An entry that may not be seen gives no rows at all, not an error.
    ASSERT_EQ(rows.size(), 3u);
    EXPECT_EQ(rows[0].at(0), "A");
    EXPECT_EQ(rows[2].at(0), "L");
    EXPECT_EQ(rows[1], (std::vector<std::string>{"S", "KVFRNT", "000001", "*NONE", "*MON      *FRI      ",
                                                 "23:30:00", "*WEEKLY"}));
    // Numbering goes on after the rollback: 000001 is still taken.
    EXPECT_EQ(resultRows(manager.call("sp_schedule_job", weeklyEntry())), (Rows{{"000002"}}));

    // Another user's entry: not shown, not removed, but with *JOBCTL.
    EXPECT_TRUE(retrieved(tester, "000001").empty());
    // The refusal is -551, not authorized, though the same user was shown no rows. Once the entry
    // is gone, even its owner gets -204, not found.
    EXPECT_EQ(tester.callSqlcode("sp_remove_job_schedule", {"KVFRNT    ", "000001"}), -551);
    EXPECT_EQ(retrieved(ctl, "000001").size(), 3u);
    EXPECT_EQ(ctl.callSqlcode("sp_remove_job_schedule", {"KVFRNT    ", "000001"}), 0);
    EXPECT_TRUE(retrieved(manager, "000001").empty());
    EXPECT_EQ(manager.callSqlcode("sp_remove_job_schedule", {"KVFRNT    ", "000001"}), -204);

    // A user keeps a bounded number of entries.
    int32_t last = 0;
    // The manager still holds 000002, so the 64th try would be made with 64 entries kept. The loop
    // ends at the first refusal; if none came, last would stay 0 and the check below would fail.
    for (int i = 0; i < 64 && last == 0; ++i)
        last = manager.callSqlcode("sp_schedule_job", weeklyEntry());
    EXPECT_EQ(last, -904);
}

TEST_F(TransferHost, EveryScheduleValueIsCheckedBeforeAnEntryIsKept)
{
    SignedOnClient manager(host->port(), "manager");
    // One case replaces one value of a schedule that is otherwise accepted, so the code returned
    // can only come from that value.
    struct Case {
        size_t place;
        std::optional<std::string> value;
        int32_t sqlcode;
    };
    // A value that is malformed or not allowed gives -171; a well-formed job description that is
    // missing, or that the user may not use, gives -204 in both cases. Some values only look
    // right: 2026-02-30 has the form of a date but is no day, and "*MON *TUE" is not in ten-wide
    // columns.
    const Case cases[] = {
        {0, "X) OBJID(5", -171},
        {1, "X", -171},
        {2, "OTHER/STRRX OBJNAME(*OBJID) OBJID(5) JOBNAME(KVFRNT)", -171},
        {2, "KESTROVA/STRRX OBJNAME(*OBJID) OBJID(5) JOBNAME(KVFRNT) OBJID(6)", -171},
        {2, "KESTROVA/STRRX OBJNAME(*OBJID) OBJID(5 JOBNAME(KVFRNT)", -171},
        {3, std::string("two\nlines"), -171},
        {4, "Q/J B", -171},
        {4, "NOSUCH    KESTROVA", -204},
        {4, "PRIVJD    KESTROVA", -204},
        {5, "*DAILY", -171},
        {6, "2026-02-30", -171},
        {6, "*MONTHSTR", -171},
        {7, "*MON *TUE", -171},
        {9, "24:00:00", -171},
        {12, "KVRX JOBQ KESTROVA", -171},
    };
    for (const Case& c : cases) {
        Args args = weeklyEntry();
        args[c.place] = c.value;
        // The message dereferences the value, so a case added with kNullValue would need a
        // different message.
        EXPECT_EQ(manager.callSqlcode("sp_schedule_job", args), c.sqlcode) << c.place << " " << *c.value;
    }
    // Nothing was kept: the first entry taken is the first number.
    Args monthly = weeklyEntry();
    // Frequency, date and days change together: a monthly entry goes by its date value, here the
    // month's end, and names no weekdays.
    monthly[5] = "*MONTHLY";
    monthly[6] = "*MONTHEND";
    monthly[7] = "*NONE";
    // Seven characters and three blanks fill the name column, and no library follows.
    monthly[4] = "*USRPRF   ";
    EXPECT_EQ(resultRows(manager.call("sp_schedule_job", monthly)), (Rows{{"000001"}}));
}

TEST_F(TransferHost, SbmrxSubmitsOnlyASetWithAUsableJobDescription)
{
    SignedOnClient manager(host->port(), "manager");
    // Object 5 has type 2 and is the set that may be submitted. Object 6 exists with another type
    // and object 7 is not there; both must be refused with the same id.
    ASSERT_EQ(manager.outcome("INSERT INTO KESTROVA.OBINST (OBJECTID, TYPE) VALUES (5, 2), (6, 1)").sqlcode, 0);
    auto submit = [&](const std::string& command) {
        std::vector<Item> reply = manager.call("SP_EXECUTE_COMMAND", {command});
        // A reply with a host message gives that message's id; one without gives the SQLCODE from
        // its last item, so "0" means the command was taken.
        return firstHostMessageId(reply).empty() ? std::to_string(sqlEntries(reply.back()).at(0).sqlcode) : firstHostMessageId(reply);
    };
    const std::string set = "KESTROVA/SBMRX OBJNAME(*OBJID) OBJID(5) JOBNAME(KVFRNT) ";
    // The job description may be the user's own, one with a library, or a bare name.
    EXPECT_EQ(submit(set + "JOBD(*USRPRF)"), "0");
    EXPECT_EQ(submit(set + "JOBD(KESTROVA/KVJOBD)"), "0");
    EXPECT_EQ(submit(set + "JOBD(KVJOBD)"), "0");
    // The id tells which check refused: CPF9801 for the object, CPF0001 for the command's form (a
    // repeated OBJID, a blank inside a name), CPF1338 for the job description and CPD0030 for a
    // command in the wrong library.
    const std::pair<std::string, std::string> refused[] = {
        {"KESTROVA/SBMRX OBJNAME(*OBJID) OBJID(6) JOBNAME(KVFRNT) JOBD(*USRPRF)", "CPF9801"},
        {"KESTROVA/SBMRX OBJNAME(*OBJID) OBJID(7) JOBNAME(KVFRNT) JOBD(*USRPRF)", "CPF9801"},
        {"KESTROVA/SBMRX OBJNAME(*OBJID) OBJID(5) JOBNAME(X) OBJID(5) JOBD(*USRPRF)", "CPF0001"},
        {set + "JOBD(Q/J B)", "CPF0001"},
        {set + "JOBD(KESTROVA/PRIVJD)", "CPF1338"},
        {set + "JOBD(KESTROVA/NOSUCH)", "CPF1338"},
        {"OTHER/SBMRX OBJNAME(*OBJID) OBJID(5) JOBNAME(KVFRNT) JOBD(*USRPRF)", "CPD0030"},
    };
    for (const auto& [command, id] : refused)
        EXPECT_EQ(submit(command), id) << command;
}

TEST_F(TransferHost, QcmdexcClearsAFileForWhoMayChangeItAndChecksTheLength)
{
    SignedOnClient manager(host->port(), "manager"), tester(host->port(), "tester");
    ASSERT_EQ(manager.outcome("CREATE TABLE KVDEMO.T (A INTEGER)").sqlcode, 0);
    ASSERT_EQ(manager.outcome("INSERT INTO KVDEMO.T VALUES (1), (2)").sqlcode, 0);
    // Object id 5 marks this row, so that the check after tester's refusal can find it again.
    ASSERT_EQ(manager.outcome("INSERT INTO KESTROVA.OBATR VALUES (5, NULL, 'K', 'V')").sqlcode, 0);
    // The refusal's text begins with the command's message id.
    auto qcmdexc = [](SignedOnClient& client, const std::string& command, const std::string& length) {
        SqlEntry e = sqlEntries(client.call("QCMDEXC", {command, length}, "QSYS").back()).at(0);
        // Folds the outcome into one string, "0" or SQLCODE, SQLSTATE and message id, so that one
        // comparison checks all three.
        return e.sqlcode == 0 ? std::string("0") : std::to_string(e.sqlcode) + " " + e.state + " " + e.text.substr(0, 7);
    };
    auto counted = [](const std::string& command) {
        char length[32];
        // QCMDEXC takes its length as a decimal with ten digits before the point and five after
        // it: 21 becomes 0000000021.00000.
        std::snprintf(length, sizeof length, "%010zu.00000", command.size());
        return std::string(length);
    };
    const std::string clear = "CLRPFM FILE(KVDEMO/T)";
    // The command is 21 characters long. A length one short and one with a fraction are both
    // refused, and the table must keep its two rows.
    EXPECT_EQ(qcmdexc(manager, clear, "0000000020.00000"), "-443 38501 CPF0006");
    EXPECT_EQ(qcmdexc(manager, clear, "0000000021.00001"), "-443 38501 CPF0006");
    // Counted in the library's own file, not through the host, so the check does not lean on the
    // host's answer.
    EXPECT_EQ(countRowsInFile(data.path() + "/KVDEMO.db", "T"), 2);
    EXPECT_EQ(qcmdexc(manager, clear, counted(clear)), "0");
    EXPECT_EQ(countRowsInFile(data.path() + "/KVDEMO.db", "T"), 0);
    // The control tables: their manager clears them, another user may not.
    const std::string control = "CLRPFM FILE(KESTROVA/OBATR)";
    // The length is right here, so the refusal is about the user and not the call.
    EXPECT_EQ(qcmdexc(tester, control, counted(control)), "-443 38501 CPF2189");
    EXPECT_EQ(countRowsInFile(data.path() + "/KESTROVA.db", "OBATR WHERE OBJECTID = 5"), 1);
    EXPECT_EQ(qcmdexc(manager, control, counted(control)), "0");
    EXPECT_EQ(countRowsInFile(data.path() + "/KESTROVA.db", "OBATR"), 0);
    EXPECT_EQ(qcmdexc(manager, "CLRPFM FILE(KVDEMO/NOSUCH)", counted("CLRPFM FILE(KVDEMO/NOSUCH)")),
              "-443 38501 CPF3142");
    // The known commands run as SP_EXECUTE_COMMAND runs them.
    const std::string create = "CRTLIB LIB(NEWLIB)";
    EXPECT_EQ(qcmdexc(manager, create, counted(create)), "0");
    // The same command a second time finds the library already there, which also shows that the
    // first call really made it.
    EXPECT_EQ(qcmdexc(manager, create, counted(create)), "-443 38501 CPF2111");
}
