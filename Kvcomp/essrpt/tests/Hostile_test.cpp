// Answers a careful session must survive: names that fill their fields,
// counts without lists, missing records, short member lines, quiet faults,
// lost logins and unknown members, stray quotes, and members whose names
// look like commands.
#include "EssSessionFixture.h"

#include <string>
#include <vector>

namespace {

// A record of size bytes holding the texts at their offsets, no terminators.
std::string Record(std::size_t size, const std::vector<std::pair<std::size_t, std::string>>& texts)
{
    // The record starts as zeros, so bytes no text covers stay zero. Each text replaces as many
    // bytes as it has, which keeps the record at its size as long as the text ends inside it; one
    // that ran past the end would make the record longer.
    std::string record(size, '\0');
    for (const auto& [at, text] : texts)
        record.replace(at, text.size(), text);
    return record;
}

TEST_F(EssSessionTest, NamesFillingTheirFieldsAreReadWhole)
{
    // Each length is the full width of a field, so no byte is left for a terminator. In the
    // variable's record the fields touch: 31 + 9 = 40, 40 + 9 = 49, 49 + 81 = 130 and 130 + 256 =
    // 386, the record's size. A reader that looked for a zero would run on into the next field.
    const std::string app(9, 'A'), db(9, 'D'), table(31, 'T'), name(81, 'N'), value(256, 'V');
    Folder().AddLines("localhost", "records\tEssLogin\t1\t" + EssHex(app + db) + "\n" +
                                       "records\tEssListAliases\t1\t" + EssHex(table) + "\n" +
                                       "records\tEssListVariables\t1\t" +
                                       EssHex(Record(386, {{0, std::string(31, 'S')}, {31, app}, {40, db},
                                                           {49, name}, {130, value}})) + "\n" +
                                       "records\tEssOtlGetEnabledDTSMembers\t1\t" + EssHex(name + "\x05") + "\n");
    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    CStringArray applications, databases;
    // These two names stand only in the row for EssLogin, so both lists must come from the record
    // the login brought back.
    m_session.GetApplications(applications);
    m_session.GetDatabases(app.c_str(), databases);
    EXPECT_EQ(Texts(applications), std::vector<std::string>{app});
    EXPECT_EQ(Texts(databases), std::vector<std::string>{db});
    // Sample and Basic are not in the login's one record, and SetActive must take them all the
    // same.
    ASSERT_TRUE(m_session.SetActive("Sample", "Basic", nullptr));
    CStringArray tables;
    ASSERT_TRUE(m_session.GetAliasTables(tables));
    EXPECT_EQ(Texts(tables), std::vector<std::string>{table});
    EssbaseSubstitutionVariableList variables;
    ASSERT_TRUE(m_session.GetSubstitutionVariables("localhost", "", "", variables));
    ASSERT_EQ(variables.GetSize(), 1);
    EXPECT_EQ(std::string(variables[0].GetName()), name);
    EXPECT_EQ(std::string(variables[0].GetValue()), value);
    EssbaseMemberList series;
    ASSERT_TRUE(m_session.GetTimeSeriesMembers(series));
    ASSERT_EQ(series.GetSize(), 1);
    // The byte 5 follows the 81 letters of the name directly. A name read one byte too far would
    // take it in, and a number read one byte too early would be an N.
    EXPECT_EQ(std::string(series[0].GetName()), name);
    EXPECT_EQ(series[0].GetNumber(), 5);
}

TEST_F(EssSessionTest, ACountWithANullListIsAnEmptyList)
{
    // Status 0 in the row lets the call count as a success, so the session has to cope with what
    // is left of the answer: every list empty, and no failure told.
    for (const char* function : {"EssLogin", "EssListAliases", "EssListVariables", "EssOtlGetEnabledDTSMembers",
                                 "EssGetDimensionInfo"})
        Folder().AddLines("localhost", std::string("fault\t") + function + "\t0\t0\n");
    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    CStringArray applications, tables;
    m_session.GetApplications(applications);
    EXPECT_TRUE(applications.IsEmpty());
    ASSERT_TRUE(m_session.SetActive("Sample", "Basic", nullptr));
    EXPECT_TRUE(m_session.GetAliasTables(tables));
    EXPECT_TRUE(tables.IsEmpty());
    EssbaseSubstitutionVariableList variables;
    EXPECT_TRUE(m_session.GetSubstitutionVariables("localhost", "Sample", "Basic", variables));
    EXPECT_TRUE(variables.IsEmpty());
    EssbaseMemberList series;
    EXPECT_TRUE(m_session.GetTimeSeriesMembers(series));
    EXPECT_TRUE(series.IsEmpty());
    // It starts as true, so the false below can only have been written by the call.
    bool time = true;
    EXPECT_TRUE(m_session.IsTimeDimension("Year", time));
    EXPECT_FALSE(time);
}

TEST_F(EssSessionTest, NoDimensionRecordIsNoTimeDimension)
{
    // Here the count itself is 0 and no bytes follow, unlike the previous test, where the answer
    // came from a fault row.
    Folder().AddLines("localhost", "records\tEssGetDimensionInfo\t0\n");
    LoginToSample();
    bool time = true;
    EXPECT_TRUE(m_session.IsTimeDimension("Year", time));
    EXPECT_FALSE(time);
}

TEST_F(EssSessionTest, EveryMemberLineNeedsThreeFields)
{
    const std::string invalid = "Unable to process request. An invalid list of members was returned from Essbase.";
    // Fields are counted by their tabs: "Feb\t\t0" has three although the middle one is empty,
    // while "Feb\t" has two. One short line spoils the whole answer, wherever it stands, and an
    // answer with no line at all is refused in the same way.
    const struct {
        const char* name;
        std::string output;
    } outputs[] = {
        {"second line short", "Jan\tJanuary\t0\nFeb\t\n"},
        {"first line short", "Jan\tJanuary\nFeb\t\t0\n"},
        {"no line", ""},
    };
    for (const auto& output : outputs) {
        SCOPED_TRACE(output.name);
        // The cases share one folder and one session, so the rows are reset before each case and
        // the session is logged out after it.
        Folder().ResetServers();
        Folder().AddLines("localhost", "output\tEssQueryDatabaseMembers\t" + EssHex(output.output) + "\n");
        LoginToSample();
        EssbaseMemberList members;
        EXPECT_FALSE(m_session.QueryMembers("<-CHILDRENOF \"Qtr1\"", members));
        EXPECT_EQ(Failure(), std::make_pair(1, invalid));
        m_session.Logout();
    }
}

TEST_F(EssSessionTest, AQuietFaultStillFails)
{
    // The text of a row with 3 in this place does not reach the caller: the call fails with kind 1
    // and an empty message. Rows with 4 there, as in the tests below, do have their text told.
    Folder().AddLines("localhost", "fault\tEssOtlGetEnabledDTSMembers\t1051008\t3\tnothing to say\n");
    LoginToSample();
    EssbaseMemberList series;
    EXPECT_FALSE(m_session.GetTimeSeriesMembers(series));
    EXPECT_EQ(Failure(), std::make_pair(1, std::string()));
    // The outline was closed all the same.
    EXPECT_EQ(Folder().Calls(),
              (std::vector<std::string>{"EssOtlOpenOutlineQuery", "EssOtlGetEnabledDTSMembers", "EssOtlCloseOutline"}));
}

TEST_F(EssSessionTest, ALostLoginAndAnUnknownMemberAreClassed)
{
    LoginToSample();
    EssbaseMemberList members;
    EXPECT_FALSE(m_session.QueryMembers("\"Nowhere\"", members));
    EXPECT_EQ(Failure(), std::make_pair(4, std::string("Essbase: Member Nowhere not found")));
    // The row is added while the session is logged in, and takes effect at the next call of that
    // function.
    Folder().AddLines("localhost", "drop\tEssListAliases\n");
    CStringArray tables;
    EXPECT_FALSE(m_session.GetAliasTables(tables));
    EXPECT_EQ(Failure(), std::make_pair(2, std::string("Essbase: The login to the server was lost")));
    EssbaseLineTable lines;
    // No row names a report function. The login lost above is enough to fail the run with the same
    // kind, 2.
    EXPECT_FALSE(m_session.RunReport("!", lines));
    EXPECT_EQ(Failure().first, 2);
}

TEST_F(EssSessionTest, AFailedVersionQuestionIsEmptyAndLeavesNoMessage)
{
    Folder().AddLines("localhost", "fault\tEssGetVersion\t1051009\t4\tno version\n");
    LoginToSample();
    EXPECT_EQ(std::string(m_session.GetServerVersion()), "");
    EssbaseMemberList members;
    // This failure must carry its own text alone. The exact comparison would show "no version" if
    // the failed question had left it pending.
    EXPECT_FALSE(m_session.QueryMembers("\"Nowhere\"", members));
    EXPECT_EQ(Failure(), std::make_pair(4, std::string("Essbase: Member Nowhere not found")));
}

TEST_F(EssSessionTest, AReadThatFailsMidwayFailsTheRun)
{
    // The two rows for EssGetString answer two reads in turn: status 0 lets the first one through
    // and the second fails. Blocks of 4 keep the 23 bytes of output from arriving in a single
    // read, so the failure comes after part of the report has been read.
    Folder().AddLines("localhost", "block\t4\noutput\tEssReport\t" + EssHex("first line\nsecond line\n") +
                                       "\nfault\tEssGetString\t0\t0\nfault\tEssGetString\t1051009\t4\tread failed\n");
    LoginToSample();
    EssbaseLineTable lines;
    EXPECT_FALSE(m_session.RunReport("!", lines));
    EXPECT_EQ(Failure(), std::make_pair(1, std::string("Essbase: read failed")));
}

TEST_F(EssSessionTest, AStrayQuoteInAScriptIsASyntaxError)
{
    LoginToSample();
    EssbaseLineTable lines;
    // The quote after Qtr1 closes the name, so the x and the quote behind it are out of place.
    // Counted from 0, offset 34 is the quote after the x.
    const char* script = "{TABDELIMIT} <COL (\"Year\") \"Qtr1\"x\" <ROW (\"Market\") !";
    EXPECT_FALSE(m_session.RunReport(script, lines));
    EXPECT_EQ(Failure(),
              std::make_pair(1, std::string("Essbase: Syntax error at character 34: a quote inside a name")));
    // A refused script leaves the caller's table without lines.
    EXPECT_EQ(lines.GetLineCount(), 0);
}

TEST_F(EssSessionTest, MembersNamedLikeCommandsAreFoundAsTheyAre)
{
    LoginToSample();
    // The closing Z is the eightieth character, so a name cut short by even one would not compare
    // equal.
    const std::string eighty = "A market name of eighty characters with blanks in it A market name of eighty chZ";
    for (const std::string& name : {std::string("<CHILD"), std::string("!"), std::string("New York"), eighty}) {
        SCOPED_TRACE(name);
        EssbaseMemberList members;
        // The quotes make the text a name: without them "<CHILD" and "!" would read as parts of a
        // script, and "New York" as two words.
        ASSERT_TRUE(m_session.QueryMembers(("\"" + name + "\"").c_str(), members)) << m_session.GetPendingMessage();
        ASSERT_EQ(members.GetSize(), 1);
        EXPECT_EQ(std::string(members[0].GetName()), name);
    }
}

} // namespace
