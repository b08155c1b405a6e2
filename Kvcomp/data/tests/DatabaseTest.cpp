#include "OdbcFixture.h"

#include <KvlOdbcErrors.h>
#include <KvlStatement.h>

#include <sqlext.h>

#include <cstring>
#include <string>

using namespace KvDataTest;

TEST(Environment, AllocatesAndFreesOnce)
{
    KvlEnvironment env;
    EXPECT_TRUE(env.FreeEnvironment()); // nothing held yet
    ASSERT_TRUE(env.AllocEnvironment());
    EXPECT_NE(nullptr, env.m_henv);
    EXPECT_TRUE(env.FreeEnvironment());
    EXPECT_EQ(nullptr, env.m_henv);
}

TEST_F(Connected, ConnectByDataSourceKeepsNoPassword)
{
    // The fixture connects with mixed-case names, and both the data source and the user are kept
    // in upper case.
    EXPECT_STREQ("KESTROVA DEMO TEST", m_db->m_strDataSource);
    // This driver does not echo the user back; the one given stands.
    EXPECT_STREQ("ANN", m_db->m_strUser);
    EXPECT_EQ(0, CString(m_db->m_strConnect).Find("ODBC;"));
    // The password was given as "secret". Since other values are stored upper-cased, both
    // spellings are looked for, and then the key itself.
    EXPECT_LT(m_db->m_strConnect.Find("secret"), 0);
    EXPECT_LT(m_db->m_strConnect.Find("SECRET"), 0);
    EXPECT_LT(m_db->m_strConnect.Find("PWD"), 0);
    EXPECT_LE(m_db->m_tConnectTime, time(nullptr));
    EXPECT_GT(m_db->m_tConnectTime, 0);
    EXPECT_FALSE(m_db->IsKestrovaDataSource());
    EXPECT_EQ(0, m_db->m_strErrors.GetSize());

    // The identity tells connections apart by password without showing it.
    KvlDatabase other(m_env);
    // Source, application, version and user match those of the fixture, so the password is the
    // only argument that can set the two identities apart.
    ASSERT_TRUE(other.Connect(kDemoDsn, "KVDATA_tests", "1.0", "ann", "another", nullptr));
    EXPECT_EQ(64, m_db->GetConnectionIdentity().GetLength());
    EXPECT_STRNE(m_db->GetConnectionIdentity(), other.GetConnectionIdentity());
    EXPECT_LT(m_db->GetConnectionIdentity().Find("SECRET"), 0);
}

TEST_F(Connected, DataSourceNamedWithDoubleQuotesReachesItsDatabase)
{
    // SQLite's driver takes a braced name as it stands and would open an
    // empty database in memory instead.
    MakeItems();
    KvlDatabase quoted(m_env);
    ASSERT_TRUE(quoted.Connect(kQuotedDsn, "KVDATA_tests", "1.0", "ann", "pw", nullptr));
    KvlStatement statement(quoted);
    ASSERT_TRUE(statement.AllocateStatement());
    // The quoted source names the same demo.db, so the table made over the first connection is
    // found only if the name led to that file.
    EXPECT_TRUE(statement.ExecuteDirect("SELECT id FROM items"))
        << (statement.m_strErrors.GetSize() ? (const char*)statement.m_strErrors[0] : "");
}

TEST(Database, UnknownDataSourceGivesDiagnosticLineAndNoConnection)
{
    Folder();
    KvlEnvironment env;
    ASSERT_TRUE(env.AllocEnvironment());
    KvlDatabase db(env);
    EXPECT_FALSE(db.Connect("No Such Source", "app", "1", "ann", "pw", nullptr));
    EXPECT_EQ(nullptr, db.m_hdbc);
    ASSERT_EQ(1, db.m_strErrors.GetSize());
    EXPECT_STREQ("E - State:IM002,Native:0,Origin:[unixODBC][Driver Manager]\n"
                 "Data source name not found and no default driver specified",
                 db.m_strErrors[0]);
    // The failed Connect left no handle, and freeing the connection in that state still succeeds.
    EXPECT_TRUE(db.FreeConnect());
}

// A name of the ODBC limit's 32 characters connects; a longer one is refused
// in the suite's words, naming the limit, before the Driver Manager is asked
// (it would answer with a connect-string syntax error that says nothing of
// the name), though a source of that name is registered.
TEST(Database, DataSourceNamesPastThirtyTwoCharactersAreRefusedInTheSuitesWords)
{
    Folder();
    KvlEnvironment env;
    ASSERT_TRUE(env.AllocEnvironment());
    // Guards the fixture's data: the accepted case proves something about the limit only if this
    // name has exactly 32 characters.
    ASSERT_EQ(32u, std::strlen(kLengthDsns[0]));
    KvlDatabase longest(env);
    EXPECT_TRUE(longest.Connect(kLengthDsns[0], "app", "1", "ann", "pw", nullptr))
        << (longest.m_strErrors.GetSize() ? (const char*)longest.m_strErrors[0] : "");
    for (const char* name : {kLengthDsns[1], kLengthDsns[2]}) {
        KvlDatabase db(env);
        EXPECT_FALSE(db.Connect(name, "app", "1", "ann", "pw", nullptr)) << name;
        EXPECT_EQ(nullptr, db.m_hdbc) << name;
        ASSERT_EQ(1, db.m_strErrors.GetSize()) << name;
        // The origin is empty, unlike the [unixODBC][Driver Manager] of an unknown name, because
        // this line is made before the Driver Manager is asked.
        EXPECT_EQ("E - State:IM012,Native:0,Origin:\nThe data source name \"" + std::string(name) +
                      "\" is longer than ODBC allows: give the data source a name of at most 32 characters.",
                  std::string(static_cast<const char*>(db.m_strErrors[0])));
    }
}

TEST(Database, DriverRecognisedByTheFirstSixLetters)
{
    // Case does not matter, nor does what follows the sixth letter. KVODB has only five letters
    // and fails, and an empty or null name gives FALSE.
    struct Case {
        const char* name;
        BOOL own;
    } cases[] = {{"kvodbc32.dll", TRUE}, {"KVODBC.so", TRUE}, {"KvOdbc", TRUE},
                 {"sqlite3odbc.so", FALSE}, {"KVODB", FALSE}, {"", FALSE}, {nullptr, FALSE}};
    for (const Case& c : cases)
        EXPECT_EQ(c.own, KvlIsKestrovaDriverName(c.name)) << (c.name ? c.name : "null");
}

TEST(Database, DataSourceListAllOrOwnDriverOnly)
{
    Folder();
    KvlEnvironment env;
    ASSERT_TRUE(env.AllocEnvironment());
    CStringArray names;
    KvlGetOdbcDataSources(env.m_henv, names, FALSE);
    // The fixture registers four named sources and three for the length tests. They are expected
    // in the order in which odbc.ini lists them, and names past 32 characters are listed too.
    ASSERT_EQ(7, names.GetSize());
    EXPECT_STREQ(kDemoDsn, names[0]);
    EXPECT_STREQ(kOtherDsn, names[1]);
    EXPECT_STREQ(kOwnDsn, names[2]);
    EXPECT_STREQ(kQuotedDsn, names[3]);
    for (int i = 0; i < 3; ++i)
        EXPECT_STREQ(kLengthDsns[i], names[4 + i]);
    // The array still holds seven names here, so a count of one also shows that the list is
    // emptied before it is filled.
    KvlGetOdbcDataSources(env.m_henv, names, TRUE);
    ASSERT_EQ(1, names.GetSize());
    EXPECT_STREQ(kOwnDsn, names[0]);
}

TEST_F(Connected, VariableOfAnotherDriverIsEmpty)
{
    // The old text shows that a failed request clears the value. It adds no diagnostic line
    // either, so a caller sees only the FALSE.
    CString value("stale");
    EXPECT_FALSE(m_db->GetVariable("CURLIB", value));
    EXPECT_STREQ("", value);
    EXPECT_EQ(0, m_db->m_strErrors.GetSize());
}

TEST_F(Connected, DiagnosticLinesSplitOriginFromTextAndMarkInformation)
{
    KvlStatement bad(*m_db);
    ASSERT_TRUE(bad.AllocateStatement());
    EXPECT_FALSE(bad.ExecuteDirect("SELEC nonsense"));
    EXPECT_EQ(SQL_ERROR, bad.m_nRetCode);
    ASSERT_EQ(1, bad.m_strErrors.GetSize());
    // The bracketed origin is taken off the front of the driver's message, and the rest becomes
    // the second line.
    EXPECT_STREQ("E - State:S1000,Native:1,Origin:[SQLite]\nnear \"SELEC\": syntax error (1)", bad.m_strErrors[0]);

    // A value cut to its buffer is success with information.
    KvlStatement cut(*m_db);
    ASSERT_TRUE(cut.AllocateStatement());
    ASSERT_TRUE(cut.ExecuteDirect("SELECT 'abcdef'"));
    ASSERT_TRUE(cut.Fetch());
    CString value;
    int isNull = -1;
    // The size of 4 includes the terminating null, so three of the six characters fit. The call
    // still returns TRUE, and only the added line tells of the cut.
    EXPECT_TRUE(cut.GetData(1, value, 4, isNull));
    EXPECT_STREQ("abc", value);
    EXPECT_EQ(0, isNull);
    ASSERT_EQ(1, cut.m_strErrors.GetSize());
    EXPECT_EQ(0, cut.m_strErrors[0].Find("I - State:01004,Native:"));
}
