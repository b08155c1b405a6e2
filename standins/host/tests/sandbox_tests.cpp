// What a client may reach: its SQL stays inside the libraries, and deleting a
// library or ending a job takes the authority the host asks for.
#include "data_file.h"
#include "kvo_texts.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>

using namespace kvhost_test;

namespace {

void writeSettings(const std::string& folder, const std::string& rows)
{
    runSqlOnFile(folder + "/object_settings.sqlite",
                 "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, "
                 "row_condition, may_update, visible, may_join, may_distinct);"
                 "INSERT INTO object_settings VALUES " + rows);
}

} // namespace

// SQLite's own statements would let a client read the profile table, give
// itself authorities, write files where the server may, or reach a hidden
// library under a second name; the host knows none of them.
TEST(ClientSql, StatementsAndFunctionsThatReachPastTheLibrariesAreRefused)
{
    TempFolder data;
    HostProcess host(data.path());
    SignedOnClient s(host.port(), "tester");
    // The default collection is a library, so that unqualified names have a home.
    ASSERT_EQ(s.command("CRTLIB TESTER"), "CPC2102");
    const std::string folder = data.path();
    struct Case {
        std::string sql;
        int32_t sqlcode;
        std::string text;
    } cases[] = {
        {"ATTACH DATABASE '" + folder + "/profiles.sqlite' AS P", -104, "Token ATTACH was not valid."},
        {"ATTACH '" + folder + "/KVDEMO.db' AS OTHER", -104, "Token ATTACH was not valid."},
        {"ATTACH '" + folder + "/NEWFILE.db' AS NEWFILE", -104, "Token ATTACH was not valid."},
        {"DETACH DATABASE KVDEMO", -104, "Token DETACH was not valid."},
        {"VACUUM INTO '" + folder + "/COPY.db'", -104, "Token VACUUM was not valid."},
        {"VACUUM", -104, "Token VACUUM was not valid."},
        {"PRAGMA writable_schema = ON", -104, "Token PRAGMA was not valid."},
        {"SELECT file FROM pragma_database_list", -104, "Token PRAGMA was not valid."},
        // Gives the address of a tokenizer, and takes one to call.
        {"SELECT HEX(FTS3_TOKENIZER('simple'))", -204, "FTS3_TOKENIZER in *LIBL type *N not found."},
        {"SELECT LOAD_EXTENSION('" + folder + "/KVDEMO.db')", -204, "LOAD_EXTENSION in *LIBL type *N not found."},
        // Functions of SQLite's shell, not of the library the host runs on.
        {"SELECT READFILE('" + folder + "/profiles.sqlite')", -204, "READFILE in *LIBL type *N not found."},
        {"SELECT WRITEFILE('" + folder + "/X.db', 'x')", -204, "WRITEFILE in *LIBL type *N not found."},
    };
    for (const Case& c : cases) {
        SqlEntry refused = s.outcome(c.sql);
        EXPECT_EQ(refused.sqlcode, c.sqlcode) << c.sql;
        EXPECT_EQ(refused.text, c.text) << c.sql;
    }
    EXPECT_FALSE(std::filesystem::exists(folder + "/COPY.db"));
    EXPECT_FALSE(std::filesystem::exists(folder + "/NEWFILE.db"));
    // The job's own attaching goes on: a library named in a statement.
    EXPECT_EQ(s.outcome("SELECT * FROM KVDEMO.CUSTOMERS").sqlcode, 0);
}

// KVDEMO is hidden from TESTER, and SALES may not be changed by it: neither
// may be deleted but with all-object authority.
TEST(HostCommands, DeletingALibraryTakesTheRightToChangeIt)
{
    TempFolder data;
    writeSettings(data.path(), "('TESTER', 'KVDEMO', '*LIB', NULL, NULL, NULL, NULL, 'N', NULL, NULL),"
                               "('*PUBLIC', 'SALES', '*LIB', NULL, NULL, NULL, 'N', NULL, NULL, NULL)");
    HostProcess host(data.path(), {"--user", "boss:secret", "--special-authority", "boss:*ALLOBJ"});
    SignedOnClient tester(host.port(), "tester"), boss(host.port(), "boss");
    ASSERT_EQ(tester.command("CRTLIB SALES"), "CPC2102");
    ASSERT_EQ(tester.command("CRTLIB MINE"), "CPC2102");
    EXPECT_EQ(tester.command("DLTLIB KVDEMO"), "CPF2182");
    EXPECT_EQ(tester.command("DLTLIB LIB(SALES)"), "CPF2182");
    // The SQL form deletes a library too, and asks the same right.
    EXPECT_EQ(tester.outcome("DROP COLLECTION KVDEMO").sqlcode, -551);
    EXPECT_EQ(tester.outcome("DROP SCHEMA SALES").sqlcode, -551);
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/KVDEMO.db"));
    EXPECT_TRUE(std::filesystem::exists(data.path() + "/SALES.db"));
    EXPECT_EQ(tester.outcome("DROP SCHEMA MINE").sqlcode, 0);
    EXPECT_EQ(boss.command("DLTLIB SALES"), "CPC2194");
    EXPECT_EQ(boss.command("DLTLIB KVDEMO"), "CPC2194");
}

// Job numbers follow one another, so a job name is no secret: ending a job
// takes its own user or job-control authority.
TEST(HostCommands, EndingAJobTakesItsUserOrJobControlAuthority)
{
    TempFolder data;
    HostProcess host(data.path(), {"--user", "other:secret", "--user", "control:secret", "--special-authority",
                                   "control:*JOBCTL"});
    auto jobName = [](const SignedOnClient& s) {
        const Item* a = find(s.signOnReply, 0x0404);
        return a ? std::vector<uint8_t>(a->data.begin() + 26, a->data.begin() + 52) : std::vector<uint8_t>{};
    };
    auto end = [](SignedOnClient& by, const std::vector<uint8_t>& name) {
        return firstHostMessageId(by.send(29, Body().raw(name).fixedText("*IMMED", 10)));
    };
    SignedOnClient first(host.port(), "tester"), second(host.port(), "tester");
    SignedOnClient other(host.port(), "other"), control(host.port(), "control");
    EXPECT_EQ(end(other, jobName(first)), "CPF1344");
    EXPECT_EQ(end(second, jobName(first)), "CPC1224");
    EXPECT_EQ(end(control, jobName(second)), "CPC1224");
    std::vector<uint8_t> message;
    EXPECT_FALSE(first.c.readMessage(message));
    EXPECT_FALSE(second.c.readMessage(message));
    EXPECT_EQ(other.outcome("SELECT * FROM KVDEMO.CUSTOMERS").sqlcode, 0);
}

// Changing what a table is, or what happens when it is written, takes the
// right to change its rows: a user may not widen a table hidden from it, nor
// hang a trigger on a table it may only read (the trigger would run with the
// rights of whoever writes it next). SQLite's own tables, which list the
// hidden tables too, are none of the host's.
TEST(ClientSql, TableDefinitionsChangeOnlyWithTheRightAndAreNotReadFromSqlite)
{
    TempFolder data;
    writeSettings(data.path(), "('TESTER', 'SALES', 'HIDDEN', NULL, NULL, NULL, NULL, 'N', NULL, NULL),"
                               "('TESTER', 'SALES', 'READONLY', NULL, NULL, NULL, 'N', NULL, NULL, NULL),"
                               "('TESTER', 'SALES', 'HIDDENVIEW', NULL, NULL, NULL, NULL, 'N', NULL, NULL)");
    HostProcess host(data.path());
    SignedOnClient s(host.port(), "tester");
    ASSERT_EQ(s.command("CRTLIB SALES"), "CPC2102");
    for (const char* sql : {"CREATE TABLE SALES.HIDDEN (A INTEGER)", "CREATE TABLE SALES.READONLY (A INTEGER)",
                            "CREATE TABLE SALES.MINE (A INTEGER)",
                            "CREATE TABLE SALES.COUNTED (A INTEGER PRIMARY KEY AUTOINCREMENT)",
                            "CREATE VIEW SALES.HIDDENVIEW AS SELECT A FROM SALES.MINE"})
        ASSERT_EQ(s.outcome(sql).sqlcode, 0) << sql;
    const std::pair<const char*, const char*> refused[] = {
        {"ALTER TABLE SALES.HIDDEN ADD COLUMN B INTEGER", "HIDDEN in SALES"},
        {"ALTER TABLE SALES.READONLY RENAME TO OTHER", "READONLY in SALES"},
        {"CREATE TRIGGER SALES.T1 AFTER INSERT ON READONLY BEGIN SELECT 1; END", "READONLY in SALES"},
        {"CREATE INDEX SALES.I1 ON READONLY (A)", "READONLY in SALES"},
        {"DROP TABLE SALES.READONLY", "READONLY in SALES"},
        {"DROP VIEW SALES.HIDDENVIEW", "HIDDENVIEW in SALES"},
    };
    for (const auto& [sql, object] : refused) {
        SqlEntry e = s.outcome(sql);
        EXPECT_EQ(e.sqlcode, -551) << sql;
        EXPECT_EQ(e.text, std::string("Not authorized to object ") + object + " type *FILE.") << sql;
    }
    // SQLite's own list of the tables, hidden ones too, is no table of the host's.
    for (const char* sql : {"SELECT SQL FROM SALES.SQLITE_MASTER", "SELECT NAME FROM SALES.\"sqlite_schema\"",
                            "CREATE VIEW SALES.TABLES AS SELECT NAME FROM SALES.SQLITE_MASTER",
                            "DELETE FROM SALES.SQLITE_SEQUENCE"}) {
        SqlEntry e = s.outcome(sql);
        EXPECT_EQ(e.sqlcode, -204) << sql;
        EXPECT_EQ(e.text.substr(0, 7), "SQLITE_") << sql << ": " << e.text;
    }
    for (const char* sql : {"ALTER TABLE SALES.MINE ADD COLUMN B INTEGER", "CREATE INDEX SALES.I2 ON MINE (A)",
                            "CREATE TRIGGER SALES.T2 AFTER INSERT ON MINE BEGIN SELECT 1; END",
                            "DROP TRIGGER SALES.T2", "DROP INDEX SALES.I2"})
        EXPECT_EQ(s.outcome(sql).sqlcode, 0) << sql;
}

// The job's list is searched for unqualified names as its value stands now,
// and a library of it brought into the data folder from outside the server
// is searched from the next statement on.
TEST(HostCommands, TheLibraryListFollowsItsValueAndLibrariesBroughtFromOutside)
{
    TempFolder data;
    HostProcess host(data.path());
    SignedOnClient s(host.port(), "tester");
    auto bring = [&](const std::string& library, const std::string& table) {
        sqlite3* db = nullptr;
        ASSERT_EQ(sqlite3_open((data.path() + "/" + library + ".db").c_str(), &db), SQLITE_OK);
        sqlite3_busy_timeout(db, 5000);
        EXPECT_EQ(sqlite3_exec(db, ("CREATE TABLE " + table + " (A INTEGER)").c_str(), nullptr, nullptr, nullptr),
                  SQLITE_OK);
        sqlite3_close(db);
    };
    auto setList = [&](const std::string& libraries) {
        s.send(10, Body().text(KvoTextById(kvotext::ValueLibraryList)).fixedText(libraries, 276));
    };
    setList("KVDEMO");
    ASSERT_EQ(s.outcome("SELECT COUNT(*) FROM CUSTOMERS").sqlcode, 0);
    bring("BROUGHT", "LATE");
    EXPECT_EQ(s.outcome("SELECT A FROM LATE").sqlcode, -204) << "not on the list";
    setList("KVDEMO BROUGHT");
    EXPECT_EQ(s.outcome("SELECT A FROM LATE").sqlcode, 0);

    setList("KVDEMO,MISSING");
    EXPECT_EQ(s.outcome("SELECT A FROM EARLY").sqlcode, -204);
    bring("MISSING", "EARLY");
    EXPECT_EQ(s.outcome("SELECT A FROM EARLY").sqlcode, 0);
}

// Jobs keep what they learnt of the libraries between statements; a library
// another job makes or deletes is seen at the next one.
TEST(HostCommands, ALibraryMadeOrDeletedByOneJobIsSeenByTheOthers)
{
    TempFolder data;
    HostProcess host(data.path());
    SignedOnClient maker(host.port(), "tester"), reader(host.port(), "tester");
    EXPECT_EQ(reader.outcome("SELECT A FROM SHARED.T").sqlcode, -204);
    ASSERT_EQ(maker.command("CRTLIB SHARED"), "CPC2102");
    ASSERT_EQ(maker.outcome("CREATE TABLE SHARED.T (A INTEGER)").sqlcode, 0);
    EXPECT_EQ(reader.outcome("SELECT A FROM SHARED.T").sqlcode, 0);
    EXPECT_EQ(maker.outcome("DROP SCHEMA SHARED").sqlcode, 0);
    EXPECT_EQ(reader.outcome("SELECT A FROM SHARED.T").sqlcode, -204);
    ASSERT_EQ(maker.command("CRTLIB SHARED"), "CPC2102");
    EXPECT_EQ(reader.outcome("SELECT A FROM SHARED.T").sqlcode, -204);
    EXPECT_EQ(reader.outcome("CREATE TABLE SHARED.T (A INTEGER)").sqlcode, 0);
    EXPECT_EQ(maker.outcome("SELECT A FROM SHARED.T").sqlcode, 0);
}
