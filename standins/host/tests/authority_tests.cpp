// What a user may reach by the side doors of the host's procedures: the
// associative join and batch jobs are held to the rights of a prepared
// statement, a batch job's file to the rights of its table, and the
// product's library to the profiles that may change the product. Each is
// refused with the host's message, and nothing is read, written or held.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>

using namespace kvhost_test;

namespace {

class Client : public SignedOnClient {
public:
    using SignedOnClient::SignedOnClient;
    std::string submitToSpace(const std::string& select)
    {
        Rows handle = resultRows(call("SP_BATCH_SPACE", {select, "QBATCH", "1", "*USE", "0", "30", std::nullopt, "Job",
                                                         "NULL"}));
        return handle.empty() ? std::string() : handle[0].at(0);
    }
    std::string submitToFile(const std::string& select, const std::string& file, const std::string& library,
                             const std::string& option)
    {
        Rows handle = resultRows(call("SP_BATCH_FILE", {select, file, library, option, "*USE", "QBATCH", "Copy", "1",
                                                        "0", std::nullopt, "To file", std::nullopt, std::nullopt,
                                                        std::nullopt}));
        return handle.empty() ? std::string() : handle[0].at(0);
    }
    // The job's status row once it has left the states of a job under way:
    // batch_status (2), msgid (8), msg_text (9), result_row_count (11).
    std::vector<std::string> finished(const std::string& handle)
    {
        std::vector<std::string> row;
        for (int asked = 0; asked < 200000; ++asked) {
            Rows found = resultRows(call("SP_BATCH_STATUS", {handle}));
            row = found.empty() ? std::vector<std::string>{} : found[0];
            if (row.empty() || (row[2] != "0" && row[2] != "5" && row[2] != "10"))
                break;
        }
        return row;
    }
};

SqlEntry lastEntry(const std::vector<Item>& items)
{
    const Item* m = find(items, 0x0403);
    return m && !sqlEntries(*m).empty() ? sqlEntries(*m).back() : SqlEntry{0, 0, "", "", ""};
}

} // namespace

// A statement the user is refused as a prepared statement (a hidden table, a
// function that hands out and takes the server's addresses) is refused the
// same through the associative join and a batch job, with no row read; a
// table with a row condition for the user is read through it by all three.
TEST(SideDoors, AStatementRefusedToTheClientIsRefusedThroughAJoinOrABatchJob)
{
    TempFolder data;
    runSqlOnFile(data.path() + "/SALES.db", "CREATE TABLE HIDDEN (A INTEGER); INSERT INTO HIDDEN VALUES (7);"
                 "CREATE TABLE LIMITED (REGION INTEGER, A INTEGER);"
                 "INSERT INTO LIMITED VALUES (1, 1), (2, 2);");
    runSqlOnFile(data.path() + "/object_settings.sqlite",
                 "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, row_condition, "
                 "may_update, visible, may_join, may_distinct);"
                 "INSERT INTO object_settings VALUES ('TESTER', 'SALES', 'HIDDEN', NULL, NULL, NULL, NULL, 'N', NULL, NULL),"
                 "('TESTER', 'SALES', 'LIMITED', NULL, NULL, 'REGION = 1', NULL, NULL, NULL, NULL)");
    HostProcess host(data.path());
    Client s(host.port(), "tester");
    const struct {
        const char* sql;
        int32_t sqlcode;
        std::string text;
    } cases[] = {
        {"SELECT A FROM SALES.HIDDEN", -551, "Not authorized to object HIDDEN in SALES type *FILE."},
        {"SELECT HEX(FTS3_TOKENIZER('simple'))", -204, "FTS3_TOKENIZER in *LIBL type *N not found."},
        {"SELECT FTS3_TOKENIZER('mine', X'0102030405060708')", -204, "FTS3_TOKENIZER in *LIBL type *N not found."},
    };
    for (const auto& c : cases) {
        SqlEntry direct = s.outcome(c.sql);
        EXPECT_EQ(direct.sqlcode, c.sqlcode) << c.sql;
        std::vector<Item> joined = s.call("SP_ASSOC_JOIN_QUERY", {c.sql});
        EXPECT_EQ(rowsIn(joined), 0) << c.sql;
        SqlEntry join = lastEntry(joined);
        EXPECT_EQ(join.sqlcode, c.sqlcode) << c.sql;
        EXPECT_EQ(join.text, c.text) << c.sql;
        const std::string handle = s.submitToSpace(c.sql);
        ASSERT_FALSE(handle.empty()) << c.sql;
        const std::vector<std::string> row = s.finished(handle);
        ASSERT_GT(row.size(), 11u) << c.sql;
        EXPECT_EQ(row[2] + " " + row[9], "20 " + c.text) << c.sql;
        EXPECT_EQ(row[11], "<null>") << c.sql << ": no row count";
        EXPECT_TRUE(resultRows(s.call("SP_BATCH_RESULTS", {handle})).empty()) << c.sql;
    }
    const std::string limited = "SELECT A FROM SALES.LIMITED";
    EXPECT_EQ(resultRows(s.call("SP_ASSOC_JOIN_QUERY", {limited})), (Rows{{"1"}}));
    const std::string handle = s.submitToSpace(limited);
    EXPECT_EQ(s.finished(handle).at(11), "1");
    EXPECT_EQ(resultRows(s.call("SP_BATCH_RESULTS", {handle})), (Rows{{"1"}}));
    // The same texts on a table open to the user are read.
    EXPECT_EQ(resultRows(s.call("SP_ASSOC_JOIN_QUERY", {"SELECT CUSTNO FROM KVDEMO.CUSTOMERS"})).empty(), false);
}

// A batch job writes its file only with the right to change that table,
// and the product's library KESTROVA is changed (deleted, written to) only
// by a profile with *ALLOBJ or *SECADM, whatever its settings say.
TEST(SideDoors, FilesAndTheProductLibraryChangeOnlyWithTheirRights)
{
    TempFolder data;
    runSqlOnFile(data.path() + "/SALES.db", "CREATE TABLE READONLY (CUSTNO INTEGER); INSERT INTO READONLY VALUES (1);");
    runSqlOnFile(data.path() + "/object_settings.sqlite",
                 "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, row_condition, "
                 "may_update, visible, may_join, may_distinct);"
                 "INSERT INTO object_settings VALUES ('TESTER', 'SALES', 'READONLY', NULL, NULL, NULL, 'N', NULL, NULL, NULL)");
    HostProcess host(data.path(), {"--user", "admin:secret", "--special-authority", "admin:*SECADM"});
    Client tester(host.port(), "tester"), admin(host.port(), "admin");
    const std::string select = "SELECT CUSTNO FROM KVDEMO.CUSTOMERS";
    for (const char* option : {"*ADD", "*REPLACE"}) {
        const std::vector<std::string> row = tester.finished(tester.submitToFile(select, "READONLY", "SALES", option));
        ASSERT_GT(row.size(), 9u) << option;
        EXPECT_EQ(row[2] + " " + row[8] + " " + row[9],
                  "25 CPF2189 Not authorized to object READONLY in SALES type *FILE.")
            << option;
        EXPECT_EQ(countRowsInFile(data.path() + "/SALES.db", "READONLY"), 1) << option;
    }
    EXPECT_EQ(tester.finished(tester.submitToFile(select, "COPY", "SALES", "*CREATE")).at(2), "15");

    ASSERT_EQ(admin.command("CRTLIB KESTROVA"), "CPC2102");
    EXPECT_EQ(tester.command("DLTLIB KESTROVA"), "CPF2182");
    EXPECT_EQ(tester.outcome("DROP SCHEMA KESTROVA").sqlcode, -551);
    const std::vector<std::string> row = tester.finished(tester.submitToFile(select, "NEWFILE", "KESTROVA", "*CREATE"));
    ASSERT_GT(row.size(), 9u);
    EXPECT_EQ(row[2] + " " + row[8] + " " + row[9], "25 CPF2182 Not authorized to library KESTROVA.");
    EXPECT_EQ(countRowsInFile(data.path() + "/KESTROVA.db", "NEWFILE"), -1);
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/KESTROVA.db"));
    EXPECT_EQ(admin.command("DLTLIB KESTROVA"), "CPC2194");
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/KESTROVA.db"));
}

// A user space of the data folder is deleted only by a profile that may
// change the product's objects, and only by its system names.
TEST(SideDoors, UserSpacesAreDeletedOnlyWithTheRightAndByTheirSystemNames)
{
    TempFolder data;
    std::filesystem::create_directories(data.path() + "/userspaces");
    std::ofstream(data.path() + "/userspaces/KESTROVA.SPACE1").put('x');
    HostProcess host(data.path(), {"--user", "admin:secret", "--special-authority", "admin:*SECADM"});
    Client tester(host.port(), "tester"), admin(host.port(), "admin");
    EXPECT_EQ(tester.command("DLTUSRSPC USRSPC(KESTROVA/SPACE1)"), "CPF2189");
    EXPECT_EQ(admin.command("DLTUSRSPC USRSPC(KESTROVA/X'Y)"), "CPD0078");
    EXPECT_EQ(admin.command("DLTUSRSPC USRSPC(KESTROVA/../KESTROVA.SPACE1)"), "CPD0078");
    EXPECT_EQ(admin.command("DLTUSRSPC USRSPC(KESTROVA/NOSUCH)"), "CPF2105");
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/userspaces/KESTROVA.SPACE1"));
    EXPECT_EQ(admin.command("DLTUSRSPC USRSPC(KESTROVA/SPACE1)"), "CPC2191");
    EXPECT_FALSE(std::filesystem::exists(data.path() + "/userspaces/KESTROVA.SPACE1"));
}

// The server-default commands take each keyword they know once, with a value
// they know; anything else is refused and changes nothing.
TEST(SideDoors, TheServerDefaultCommandsTakeOnlyTheirKeywordsOnce)
{
    TempFolder data;
    HostProcess host(data.path(), {"--user", "admin:secret", "--special-authority", "admin:*SECADM"});
    Client tester(host.port(), "tester"), admin(host.port(), "admin");
    EXPECT_EQ(tester.command("CHGSRVRDFT DFTLIBAUT(*EXCLUDE)"), "CPF2189");
    EXPECT_EQ(tester.command("SETLIBACC LIBACC(*LIBL)"), "CPF2189");
    const struct {
        const char* text;
        const char* id;
    } cases[] = {
        {"CHGSRVRDFT", "CPF0001"},
        {"CHGSRVRDFT *EXCLUDE", "CPF0001"},
        {"CHGSRVRDFT DFTLIBAUT(*SOME)", "CPF0001"},
        {"CHGSRVRDFT NOSUCH(*ALL)", "CPF0001"},
        {"CHGSRVRDFT DFTLIBAUT(*ALL) DFTLIBAUT(*EXCLUDE)", "CPF0001"},
        {"CHGSRVRDFT DFTLIBAUT(*ALL)DFTLIBAUT(*EXCLUDE)", "CPF0001"},
        {"SETLIBACC", "CPF0001"},
        {"SETLIBACC X(*ALL) *LIBL", "CPF0001"},
        {"SETLIBACC LIBACC(*ALL) LIBACC(*LIBL)", "CPF0001"},
        {"SETLIBACC LIBACC(*SOME)", "CPF0001"},
        {"kvlib/chgsrvrdft  dftlibaut(*exclude ) enfkvall(*YES)", "CPC9801"},
        {"KVLIB/SETLIBACC LIBACC( *LIBL)", "CPC9802"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(admin.command(c.text), c.id) << c.text;
}

// One user may keep only so many batch jobs (the rest are refused, nothing
// started), and a job keeps no more rows than a job's memory holds.
TEST(BatchLimits, AUsersJobsAndTheirRowsAreBounded)
{
    TempFolder data;
    HostProcess host(data.path(), {"--user", "other:secret", "--job-memory", "1048576"});
    Client tester(host.port(), "tester"), other(host.port(), "other");
    ASSERT_EQ(resultRows(tester.call("SP_BATCH_HOLD", {"Y"})).size(), 1u);
    std::vector<std::string> handles;
    for (int i = 0; i < 32; ++i)
        handles.push_back(tester.submitToSpace("SELECT 1 FROM KVDEMO.CUSTOMERS"));
    for (const std::string& handle : handles)
        ASSERT_EQ(handle.rfind("KVB", 0), 0u);
    std::vector<Item> refused = tester.call("SP_BATCH_SPACE", {"SELECT 1 FROM KVDEMO.CUSTOMERS", "QBATCH", "1", "*USE",
                                                               "0", "30", std::nullopt, "Job", "NULL"});
    EXPECT_EQ(rowsIn(refused), 0);
    EXPECT_EQ(lastEntry(refused).sqlcode, -904);
    EXPECT_EQ(lastEntry(refused).text, "Resource limit exceeded.");
    // Another user's jobs are its own to count.
    EXPECT_EQ(other.finished(other.submitToSpace("SELECT 1 FROM KVDEMO.CUSTOMERS")).at(2), "15");
    tester.call("SP_BATCH_REMOVE", {handles.front()});
    tester.call("SP_BATCH_HOLD", {"N"});
    const std::string again = tester.submitToSpace("SELECT 1 FROM KVDEMO.CUSTOMERS");
    ASSERT_EQ(again.rfind("KVB", 0), 0u);
    EXPECT_EQ(tester.finished(again).at(2), "15");

    // Rows past the job memory end the job with the host's resource error.
    for (size_t i = 1; i < handles.size(); ++i)
        tester.call("SP_BATCH_REMOVE", {handles[i]});
    std::string select = "SELECT T0.NAME FROM KVDEMO.CUSTOMERS T0";  // 3 rows to the tenth power
    for (int i = 1; i < 10; ++i)
        select += ", KVDEMO.CUSTOMERS T" + std::to_string(i);
    const std::vector<std::string> row = tester.finished(tester.submitToSpace(select));
    ASSERT_GT(row.size(), 9u);
    EXPECT_EQ(row[2] + " " + row[8] + " " + row[9], "20 SQL0904 Resource limit exceeded.");
}

// One user may not take every connection: a sign-on past the user's bound
// is refused while other users still sign on.
TEST(ConnectionLimits, AUserSignsOnAtMostItsBoundAtOnce)
{
    TempFolder data;
    HostProcess host(data.path(), {"--user", "other:secret", "--max-user-connections", "2"});
    auto one = std::make_unique<RawConnection>(host.port());
    RawConnection two(host.port()), three(host.port()), others(host.port());
    auto signOn = [](RawConnection& c, const char* user) {
        std::vector<Item> items = c.exchange(request(15, 1, initializeBody(user)));
        return find(items, 0x0404) ? std::string("signed on") : firstHostMessageId(items);
    };
    EXPECT_EQ(signOn(*one, "tester"), "signed on");
    EXPECT_EQ(signOn(two, "TESTER"), "signed on");
    EXPECT_EQ(signOn(three, "tester"), "SQL0904");
    EXPECT_EQ(signOn(others, "other"), "signed on");
    one.reset();
    // The ended job leaves the server's list as its thread ends.
    std::string again;
    for (int tries = 0; tries < 2000 && again != "signed on"; ++tries) {
        RawConnection next(host.port());
        again = signOn(next, "tester");
    }
    EXPECT_EQ(again, "signed on");
}
