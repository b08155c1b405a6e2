// How an export ends: the import tool's status, no tool, a cancel, broken or
// missing templates, a log that cannot be opened, a refused control login,
// a catalog of the older layout and a passed ODBC environment.
#include "ExportHost.h"

#include "host_process.h"

#include <sql.h>

#include <algorithm>
#include <filesystem>

namespace {

// Each test fills a fresh settings record, because the record carries both the input and the
// results of one call.
class ExportEnds : public ExportHost {
protected:
    // A working tree of its own ("NAME/Bin", templates in "NAME/ISV") with
    // some templates replaced (an empty text removes the template).
    std::string UseTemplates(const std::string& name, const std::map<std::string, std::string>& replaced)
    {
        // The name must be new within the suite's folder, since the copy below does not overwrite
        // files that are already there.
        const std::string top = s_folder + "/" + name;
        std::filesystem::create_directories(top + "/Bin");
        std::filesystem::copy(s_folder + "/ISV", top + "/ISV", std::filesystem::copy_options::recursive);
        for (const auto& [file, text] : replaced) {
            if (text.empty())
                std::filesystem::remove(top + "/ISV/" + file);
            else
                WriteFile(top + "/ISV/" + file, text);
        }
        // The export resolves ISV from here, so the call that follows uses the changed templates.
        // ExportHost::TearDown returns to the former directory.
        std::filesystem::current_path(top + "/Bin");
        // The path ends in a slash so that file names can be appended directly;
        // settings.workingDirectory has none.
        return top + "/ISV/";
    }
};

TEST_F(ExportEnds, TheImportToolsStatusIsLoggedAndNeverFailsTheExport)
{
    // The fake tool inherits the environment and exits with this value, so it must be set before
    // the call. SetUp removes it again for the next test.
    setenv("TWIMPORT_EXIT", "3", 1);
    KvlExportSettings settings;
    FillSettings(settings);
    EXPECT_EQ(CallExport(settings), 0u);
    EXPECT_EQ(settings.succeeded.load(), 1);
    // 61475 is the last message when the tool ends with 3; after status 0 it is 61474, as the test
    // of the log that cannot be opened shows.
    EXPECT_EQ(std::string(settings.lastMessage), "61475");
    EXPECT_FALSE(ImportArguments().empty());
}

TEST_F(ExportEnds, WithoutAFirstImportArgumentTheToolIsNotStarted)
{
    KvlExportSettings settings;
    FillSettings(settings);
    // The second and third arguments stay filled, which shows that the first alone decides whether
    // the tool starts.
    settings.importArgument1 = "";
    EXPECT_EQ(CallExport(settings), 0u);
    EXPECT_EQ(settings.succeeded.load(), 1);
    EXPECT_EQ(ImportArguments(), "");
    // The last message names the last exported step. The plan holds seven, but the one of type 5
    // is left out, so sequence 7 becomes Step 6 with key 6000000.
    EXPECT_EQ(std::string(settings.lastMessage), "61485|Area Olap Build|Olap Build / Step 6|Varnot: Calc with calc "
                                                  "rules|6000000");
}

TEST_F(ExportEnds, ACancelBeforeTheCallStopsAfterSetUpWithTheCancelMessageOnly)
{
    KvlExportSettings settings;
    FillSettings(settings);
    // The flag is set before the call, so the outcome does not depend on timing.
    settings.cancel.store(1);
    EXPECT_EQ(CallExport(settings), 1u);
    // finished is set after a cancel too; only succeeded tells the two ends apart.
    EXPECT_EQ(settings.finished.load(), 1);
    EXPECT_EQ(settings.succeeded.load(), 0);
    EXPECT_EQ(std::string(settings.errorText), "61488");
    // Set-up has already opened the log in ISV, and the cancel message is the only entry in it.
    EXPECT_EQ(LogMessages(ReadFile(Isv("KVMDIP.LOG"))), std::vector<std::string>{"61488"});
    EXPECT_EQ(ImportArguments(), "");
}

TEST_F(ExportEnds, ABrokenTemplateFailsTheTagFileKeepingWhatCameBefore)
{
    // tagEnd is the exact end of the tag file. Without SubjectArea.tag it ends with ODD, the third
    // column of definition 101. An unknown token is replaced by nothing and the tokens after it
    // are still filled in. An unterminated token ends the output right before its "(*" is closed,
    // at "A=(".
    const struct {
        const char* name;
        std::map<std::string, std::string> templates;
        const char* error;
        const char* tagEnd;
    } cases[] = {
        {"missing", {{"SubjectArea.tag", ""}}, "The file could not be located",
         "Name=(ODD)\nDescription=()\nNotes=()\nUserActions=()\nLength=(7)\nPrecision=(7)\nKeyPosition=(0)\nPosition=(3)\nNulls=(Y)\nText=(N)\nNative=()\n\n"},
        {"unknown", {{"HeaderInfo.tag", "[Header]\nA=(*Bogus)\nB=(*SecurityGroup)\n"}}, "61463|*Bogus",
         "[Header]\nA=()\nB=(Default Security Group)\n\n"},
        {"unterminated", {{"HeaderInfo.tag", "[Header]\nA=(*SecurityGroup"}}, "61463|*SecurityGroup\n",
         "[Header]\nA=("},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string isv = UseTemplates(c.name, c.templates);
        KvlExportSettings settings;
        FillSettings(settings);
        EXPECT_EQ(CallExport(settings), 1u);
        EXPECT_EQ(std::string(settings.workingDirectory) + "/", isv);
        EXPECT_EQ(settings.succeeded.load(), 0);
        // errorText holds only the general message for the tag file; the cause is found in the log
        // alone.
        EXPECT_EQ(std::string(settings.errorText), "61459");
        const std::string log = ReadFile(isv + "KVMDIP.LOG");
        EXPECT_NE(log.find("ERROR "), std::string::npos);
        EXPECT_NE(log.find(c.error), std::string::npos) << log;
        // Every entry is a header line and one message line.
        EXPECT_EQ(std::count(log.begin(), log.end(), '\n') % 2, 0) << log;
        const std::string tag = ReadFile(isv + "KVMDIP.TAG");
        // Compares the end of the file. The min keeps the start from going below zero: a
        // 3-character file against a 20-character end is compared from position 0 and fails as a
        // plain mismatch.
        EXPECT_EQ(tag.substr(tag.size() - std::min(tag.size(), std::string(c.tagEnd).size())), c.tagEnd);
        EXPECT_EQ(ImportArguments(), "");
    }
}

TEST_F(ExportEnds, ALogThatCannotBeOpenedLeavesOnlyTheLastMessage)
{
    KvlExportSettings settings;
    FillSettings(settings);
    // The folder does not exist, so opening the log fails while the tag file can still be written.
    settings.logFileName = "no such folder/KVMDIP.LOG";
    EXPECT_EQ(CallExport(settings), 0u);
    EXPECT_EQ(settings.succeeded.load(), 1);
    // errorText is filled although the call returns 0, so a caller has to judge success by the
    // result or by succeeded, not by an empty errorText.
    EXPECT_EQ(std::string(settings.errorText), "The file could not be located\n");
    EXPECT_EQ(std::string(settings.lastMessage), "61474");
    EXPECT_FALSE(ReadFile(Isv("KVMDIP.TAG")).empty());
}

TEST_F(ExportEnds, AWrongControlPasswordFailsTheReadWithTheDiagnostics)
{
    KvlExportSettings settings;
    FillSettings(settings);
    settings.controlPassword = "WRONG1";
    EXPECT_EQ(CallExport(settings), 1u);
    EXPECT_EQ(std::string(settings.errorText), "61458");
    const std::vector<std::string> messages = LogMessages(ReadFile(Isv("KVMDIP.LOG")));
    ASSERT_EQ(messages.size(), 2u);
    // The first message is the diagnostic, indented by two spaces; the length check makes sure
    // that text follows the indent.
    EXPECT_EQ(messages[0].substr(0, 2), "  ");
    EXPECT_GT(messages[0].size(), 10u);
    EXPECT_EQ(messages[1], "61458");
    // The rejected password must not show up in the log, not even inside the diagnostic text.
    EXPECT_EQ(ReadFile(Isv("KVMDIP.LOG")).find("WRONG1"), std::string::npos);
}

TEST_F(ExportEnds, ACatalogWithoutMembershipTableIsReadThroughTheOlderLayout)
{
    // Here OBINST itself holds the set and the position, in CONTAINER_ID and CONTAINER_SEQ, and
    // there is no OBORG table. "Second" is inserted before "First", so reading the rows in
    // insertion order would give the wrong sequence.
    ASSERT_TRUE(RunOnHost({
        "CREATE SCHEMA OLDCAT",
        "CREATE TABLE OLDCAT.OBINST (OBJECTID INTEGER NOT NULL, TYPE INTEGER NOT NULL, OBJECTNAME VARCHAR(40), "
        "ENABLED INTEGER, CONTAINER_ID INTEGER, CONTAINER_SEQ INTEGER)",
        "CREATE TABLE OLDCAT.OBATR (OBJECTID INTEGER NOT NULL, KEYWORD VARCHAR(30), \"VALUE\" VARCHAR(1024))",
        "CREATE TABLE OLDCAT.DEFCTRL (OBJECTID INTEGER NOT NULL, SRC_SERVER VARCHAR(128), SRC_UID VARCHAR(128), "
        "SRC_PWD VARCHAR(256), TGT_SERVER VARCHAR(128), TGT_UID VARCHAR(128), TGT_OWNER VARCHAR(128), "
        "TGT_TABLE VARCHAR(128), TGT_TABLE_TYPE INTEGER)",
        "CREATE TABLE OLDCAT.STMTDEF (OBJECTID INTEGER NOT NULL, STMT_NUMBER INTEGER NOT NULL, RUNMODE INTEGER, "
        "SQL_STMT VARCHAR(25600))",
        "CREATE TABLE OLDCAT.TGTCOLS (OBJECTID INTEGER NOT NULL, COLUMN_NUMBER INTEGER, COLUMN_NAME VARCHAR(128), "
        "DATA_TYPE INTEGER, \"PRECISION\" INTEGER, SCALE INTEGER, NULLABLE INTEGER, IS_KEY INTEGER, "
        "DESCRIPTION VARCHAR(50), COLUMN_CCSID INTEGER)",
        "CREATE TABLE OLDCAT.EVENTS (EVENTID INTEGER NOT NULL, OBJECTID INTEGER NOT NULL)",
        "CREATE TABLE OLDCAT.ELRDEF (SET_ID INTEGER NOT NULL, LOAD_SEQ INTEGER, DEF_TYPE INTEGER, "
        "LOAD_OLAP_APP VARCHAR(30), LOAD_OLAP_DB VARCHAR(30), ERRORTERM INTEGER, DATA_OBJ_TYPE BIGINT, "
        "DATA_OBJ_REF VARCHAR(256), RULE_NAME VARCHAR(256))",
        "INSERT INTO OLDCAT.DEFCTRL VALUES (101, 'SQLSRC', 'ANYONE', '', 'WAREHOUSE', 'DWUSER', 'DWLIB', 'ONE', 0)",
        "INSERT INTO OLDCAT.DEFCTRL VALUES (102, 'SQLSRC', 'ANYONE', '', 'WAREHOUSE', 'DWUSER', 'DWLIB', 'TWO', 0)",
        "INSERT INTO OLDCAT.STMTDEF VALUES (101, 1, 0, 'SELECT * FROM items')",
        "INSERT INTO OLDCAT.STMTDEF VALUES (102, 1, 0, 'SELECT * FROM items')",
        "INSERT INTO OLDCAT.OBINST VALUES (100, 2, 'Old Layout', 1, NULL, NULL)",
        "INSERT INTO OLDCAT.OBINST VALUES (102, 1, 'Second', 1, 100, 2)",
        "INSERT INTO OLDCAT.OBINST VALUES (101, 1, 'First', 1, 100, 1)",
    }));
    KvlExportSettings settings;
    FillSettings(settings);
    // Directs the read to the older tables instead of those in KESTROVA that the fixture filled.
    settings.controlLibrary = "OLDCAT";
    settings.importArgument1 = "";
    EXPECT_EQ(CallExport(settings), 0u) << settings.errorText;
    const std::string log = ReadFile(Isv("KVMDIP.LOG"));
    // The line breaks on both sides make this match a whole message line and not a part of another
    // one.
    EXPECT_NE(log.find("\n61489\n"), std::string::npos) << log;
    // If "First" is missing, find gives npos and the check fails. If "Second" is missing, npos
    // would pass as the larger value, so the tag check below asks for "Second" by name.
    EXPECT_LT(log.find("61454|First"), log.find("61454|Second")) << log;
    const std::string tag = ReadFile(Isv("KVMDIP.TAG"));
    EXPECT_NE(tag.find("Name=(Old Layout / Second)"), std::string::npos);
}

TEST_F(ExportEnds, AHostLibraryThatIsNoSystemNameNeverReachesAStatement)
{
    // A second server with its own port and data source, so the shared one keeps its normal
    // library for the other tests.
    kvtest::HostProcess odd(kvtest::ProgramFolder() + "kvhost",
                            {"--demo-catalog", "--user", "ADMIN:SECRET1", "--host-library", "X; DROP"});
    ASSERT_TRUE(kvtest::RegisterHostDsn(KV_SOURCE_DIR, s_folder, "Odd Host", odd.port()));
    KvlExportSettings settings;
    FillSettings(settings);
    settings.controlDataSource = "Odd Host";
    settings.importArgument1 = "";
    // The result is left unchecked: what counts is that the library stays empty and that the first
    // message reports the name.
    CallExport(settings);
    EXPECT_EQ(std::string(settings.controlLibrary), "");
    const std::vector<std::string> messages = LogMessages(ReadFile(Isv("KVMDIP.LOG")));
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "The control server's library \"X; DROP\" is no system name.");
}

TEST_F(ExportEnds, APassedEnvironmentIsTakenOver)
{
    // The test never frees this handle: the call takes it over and clears the field, which the
    // last check confirms.
    SQLHENV env = SQL_NULL_HENV;
    ASSERT_TRUE(SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)));
    KvlExportSettings settings;
    FillSettings(settings);
    settings.henv = env;
    EXPECT_EQ(CallSummary(settings), 0u) << settings.errorText;
    EXPECT_EQ(settings.henv, nullptr);
}

} // namespace
