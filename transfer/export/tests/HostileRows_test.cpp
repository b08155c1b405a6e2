// Control rows an export must not trust: names with the tag file's and the
// connect string's special characters, a name longer than its buffer, SQL
// that does not parse and stored passwords that do not decipher.
#include "ExportHost.h"

namespace {

// Adds a second control library, HOSTILE, beside the fixture's own. It is made once for the suite,
// and a test uses it by naming it in controlLibrary.
class HostileRows : public ExportHost {
protected:
    // This static method hides the base's, so the base's must be called by name, and first, since
    // it provides s_sqlite and the host. An empty s_sqlite afterwards means no library is made,
    // and a failure to make the library leaves the same empty state.
    static void SetUpTestSuite()
    {
        ExportHost::SetUpTestSuite();
        if (!s_sqlite.empty() && !MakeHostileLibrary())
            s_sqlite.clear();
    }

    // A control library of its own whose rows are the hostile ones.
    static bool MakeHostileLibrary()
    {
        // 600 bytes: 300 two-byte characters.
        const std::string longName = Repeated("\xC3\xA9", 300);
        // The values are the seven text columns from SRC_SERVER to TGT_TABLE, passed as ready SQL
        // literals. The id goes before them and a TGT_TABLE_TYPE of 0 after them.
        const auto definition = [](int id, const std::string& values) {
            return "INSERT INTO HOSTILE.DEFCTRL VALUES (" + std::to_string(id) + ", " + values + ", 0)";
        };
        // The statements depend on their order: schema, tables, then rows. Set 500 holds three
        // definitions. 501 has the overlong name, the separators in its login and data source, and
        // a password that is not hexadecimal. 502 has SQL that does not parse and a password with
        // an odd number of digits. 503 has an enciphered lower-case password and a quoted table
        // name with an apostrophe.
        return RunOnHost({
            "CREATE SCHEMA HOSTILE",
            "CREATE TABLE HOSTILE.OBINST (OBJECTID INTEGER NOT NULL, TYPE INTEGER NOT NULL, "
            "OBJECTNAME VARCHAR(1000), ENABLED INTEGER)",
            "CREATE TABLE HOSTILE.OBORG (CONTAINER_ID INTEGER, OBJECTID INTEGER NOT NULL, SEQUENCE INTEGER)",
            "CREATE TABLE HOSTILE.OBATR (OBJECTID INTEGER NOT NULL, KEYWORD VARCHAR(30), \"VALUE\" VARCHAR(1024))",
            "CREATE TABLE HOSTILE.DEFCTRL (OBJECTID INTEGER NOT NULL, SRC_SERVER VARCHAR(128), SRC_UID VARCHAR(128), "
            "SRC_PWD VARCHAR(256), TGT_SERVER VARCHAR(128), TGT_UID VARCHAR(128), TGT_OWNER VARCHAR(128), "
            "TGT_TABLE VARCHAR(128), TGT_TABLE_TYPE INTEGER)",
            "CREATE TABLE HOSTILE.STMTDEF (OBJECTID INTEGER NOT NULL, STMT_NUMBER INTEGER NOT NULL, RUNMODE INTEGER, "
            "SQL_STMT VARCHAR(25600))",
            "CREATE TABLE HOSTILE.TGTCOLS (OBJECTID INTEGER NOT NULL, COLUMN_NUMBER INTEGER, COLUMN_NAME VARCHAR(128), "
            "DATA_TYPE INTEGER, \"PRECISION\" INTEGER, SCALE INTEGER, NULLABLE INTEGER, IS_KEY INTEGER, "
            "DESCRIPTION VARCHAR(50), COLUMN_CCSID INTEGER)",
            "CREATE TABLE HOSTILE.EVENTS (EVENTID INTEGER NOT NULL, OBJECTID INTEGER NOT NULL)",
            "CREATE TABLE HOSTILE.ELRDEF (SET_ID INTEGER NOT NULL, LOAD_SEQ INTEGER, DEF_TYPE INTEGER, "
            "LOAD_OLAP_APP VARCHAR(30), LOAD_OLAP_DB VARCHAR(30), ERRORTERM INTEGER, DATA_OBJ_TYPE BIGINT, "
            "DATA_OBJ_REF VARCHAR(256), RULE_NAME VARCHAR(256))",
            "INSERT INTO HOSTILE.OBINST VALUES (500, 2, 'Set (*TableOwner) & co\tq', 1)",
            "INSERT INTO HOSTILE.OBINST VALUES (501, 1, '" + longName + "', 1)",
            "INSERT INTO HOSTILE.OBINST VALUES (502, 1, 'Unparsable', 1)",
            "INSERT INTO HOSTILE.OBINST VALUES (503, 1, 'Lower', 1)",
            "INSERT INTO HOSTILE.OBORG VALUES (500, 501, 1)",
            "INSERT INTO HOSTILE.OBORG VALUES (500, 502, 2)",
            "INSERT INTO HOSTILE.OBORG VALUES (500, 503, 3)",
            "INSERT INTO HOSTILE.OBATR VALUES (501, 'LOAD_SRC_DSN', 'x;DRIVER=evil.so')",
            definition(501, "'sqlsrc', 'A;PWD=B', 'XYZ', 'WAREHOUSE', 'DWUSER', '(*TableOwner)', 'T(1)&x'"),
            definition(502, "'sqlsrc', 'ANYONE', 'ABC', 'WAREHOUSE', 'DWUSER', 'DWLIB', 'T2'"),
            definition(503, "'sqlsrc', 'ANYONE', '" + Enciphered("abc") + "', 'WAREHOUSE', 'DWUSER', 'DWLIB', 'T3'"),
            "INSERT INTO HOSTILE.STMTDEF VALUES (501, 1, 0, 'SELECT * FROM items')",
            "INSERT INTO HOSTILE.STMTDEF VALUES (502, 1, 0, 'SELEC nonsense FROM')",
            "INSERT INTO HOSTILE.STMTDEF VALUES (503, 1, 1, 'SELECT * FROM \"O''Brien\"')",
            "INSERT INTO HOSTILE.TGTCOLS VALUES (501, 1, 'C', 1, 1, 0, 1, 0, '', 0)",
        });
    }

    // Repeats a whole string, since the character here takes two bytes and the count constructor
    // of std::string repeats single bytes. A count of 0 gives an empty string.
    static std::string Repeated(const std::string& text, int count)
    {
        std::string result;
        for (int i = 0; i < count; ++i)
            result += text;
        return result;
    }
};

// Bad rows do not end the export: it still returns 0, writes each definition under its name and
// puts the problems in the log.
TEST_F(HostileRows, AreWrittenEscapedOrEndInAClearErrorEntry)
{
    KvlExportSettings settings;
    FillSettings(settings);
    settings.controlLibrary = "HOSTILE";
    settings.importArgument1 = "";
    EXPECT_EQ(CallExport(settings), 0u) << settings.errorText;
    const std::string tag = ReadFile(Isv("KVMDIP.TAG"));
    // The name cut to its buffer on a character boundary: 261 two-byte characters.
    EXPECT_NE(tag.find("Name=(Set '('*TableOwner')'   co q / " + Repeated("\xC3\xA9", 261) + ")\n"), std::string::npos);
    // Found 261 times in a row but not 262, the character fixes the cut at exactly 522 bytes.
    EXPECT_EQ(tag.find(Repeated("\xC3\xA9", 262)), std::string::npos);
    // The full name is written in upper case, unlike the names above and below. The escaping is
    // the same: "T(1)&x" becomes "T'('1')' X", with a blank for the ampersand.
    EXPECT_NE(tag.find("FullName=(WAREHOUSE.'('*TABLEOWNER')'.T'('1')' X)\n"), std::string::npos) << tag;
    EXPECT_NE(tag.find("Name=(Set '('*TableOwner')'   co q / Unparsable)\n"), std::string::npos);
    EXPECT_NE(tag.find("Name=(Set '('*TableOwner')'   co q / Lower)\n"), std::string::npos);

    const std::vector<std::string> messages = LogMessages(ReadFile(Isv("KVMDIP.LOG")));
    // Keeps the password complaints and the messages 61450 to 61452; the fifth character is looked
    // at only once "6145" has matched. Messages are cut to 53 bytes: the complaint's fixed part
    // takes 47, which leaves 6 for the name, that is three two-byte characters or "Unpars".
    std::vector<std::string> problems;
    for (const std::string& message : messages)
        if (message.find("decipher") != std::string::npos || (message.rfind("6145", 0) == 0 && message[4] <= '2'))
            problems.push_back(message.substr(0, 53));
    // The entries come in pairs, the password complaint before the 61451 entry, for 501, 502 and
    // 503 in turn. The data source in all three pairs is the one from 501's LOAD_SRC_DSN row, the
    // only such row in the library.
    EXPECT_EQ(problems, (std::vector<std::string>{
                            "A stored password (SRC_PWD) does not decipher: \xC3\xA9\xC3\xA9\xC3\xA9",
                            "61451|Export Sqlite|x;DRIVER=evil.so",
                            "A stored password (SRC_PWD) does not decipher: Unpars",
                            "61451|Export Sqlite|x;DRIVER=evil.so",
                            "A stored password (SRC_PWD) does not decipher: Lower",
                            "61451|Export Sqlite|x;DRIVER=evil.so",
                        }));
}

// The first column is 1 for a table read and 0 for one written. Definition 502 has only its
// written table, as no source table can be taken from SQL that does not parse. Unquoted names come
// out in upper case, while "O'Brien" keeps its case and its double quotes, and the apostrophe
// passes through unchanged.
TEST_F(HostileRows, SummaryRowsKeepTheirQuotes)
{
    KvlExportSettings settings;
    FillSettings(settings);
    settings.controlLibrary = "HOSTILE";
    ASSERT_EQ(CallSummary(settings), 0u) << settings.errorText;
    std::string rows;
    ASSERT_EQ(RunReader("summary_reader.py", {"PLAIN", "SECRET2", "HOSTILE.KVQTTBLREF"}, rows), 0) << rows;
    EXPECT_EQ(rows,
              "1|501|SQLSRC||ITEMS\n"
              "0|501|WAREHOUSE|(*TABLEOWNER)|T(1)&X\n"
              "0|502|WAREHOUSE|DWLIB|T2\n"
              "1|503|SQLSRC||\"O'Brien\"\n"
              "0|503|WAREHOUSE|DWLIB|T3\n");
}

} // namespace
