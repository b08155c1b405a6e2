// Sessions on the stand-in, proved by its call log: logins and their
// shortcut, password change, the active database and alias table, and every
// list and query.
#include "EssMessages.h"
#include "EssSessionFixture.h"

#include <functional>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// Turns each member into "name|alias|number", so that a whole list is compared in one step and a
// failure prints readably. A member without an alias shows an empty middle, as in "Feb||0"; in
// member queries the number is the level.
std::vector<std::string> Members(const EssbaseMemberList& members)
{
    std::vector<std::string> texts;
    for (int i = 0; i < members.GetSize(); ++i)
        texts.push_back(std::string(members[i].GetName()) + "|" + static_cast<const char*>(members[i].GetAlias()) +
                        "|" + std::to_string(members[i].GetNumber()));
    return texts;
}

TEST_F(EssSessionTest, LoginTakesTheDatabasesTheUserMayUse)
{
    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    // The login alone brings the applications and databases: the lists below are read without
    // another call.
    EXPECT_EQ(Folder().Calls(), Calls{"EssLogin\tlocalhost\tadmin"});
    CStringArray applications, databases, none;
    m_session.GetApplications(applications);
    m_session.GetDatabases("Sample", databases);
    // The application name is matched letter for letter here, so "sample" finds no databases.
    // SetActive, by contrast, ignores case.
    m_session.GetDatabases("sample", none);
    EXPECT_EQ(Texts(applications), (std::vector<std::string>{"Sample", "Demo"}));
    EXPECT_EQ(Texts(databases), (std::vector<std::string>{"Basic", "Interim"}));
    EXPECT_TRUE(none.IsEmpty());

    // A second session with its own login: this user sees only Sample.
    EssbaseSession viewer;
    ASSERT_TRUE(viewer.Login("localhost", "viewer", "View1"));
    CStringArray viewed;
    viewer.GetApplications(viewed);
    EXPECT_EQ(Texts(viewed), std::vector<std::string>{"Sample"});
}

TEST_F(EssSessionTest, SameLoginInOtherLettersMakesNoCall)
{
    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    // Empties the log, so that what is compared below comes from the second login alone.
    Folder().ClearCalls();
    // Server and user are compared without regard to case, and the password is the same, so the
    // present login is kept.
    EXPECT_TRUE(m_session.Login("LOCALHOST", "Admin", "Secret1"));
    EXPECT_TRUE(m_session.IsLoggedIn());
    EXPECT_EQ(Folder().Calls(), Calls{});
}

TEST_F(EssSessionTest, PasswordInOtherLettersGoesToTheServerAndIsRefused)
{
    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    Folder().ClearCalls();
    // Unlike the user name, the password counts letter for letter. Another spelling is a new
    // login: the old one is ended first, hence EssLogout before EssLogin, and when the server
    // refuses, the session is left without any login.
    EXPECT_FALSE(m_session.Login("localhost", "admin", "SECRET1"));
    EXPECT_EQ(Folder().Calls(), (Calls{"EssLogout", "EssLogin\tlocalhost\tadmin"}));
    // Failure() gives the class and the text of the last error. The classes seen in these tests
    // are 1 for an ordinary refusal, 2 for a missing login and 3 for a password that must be
    // changed.
    EXPECT_EQ(Failure(), std::make_pair(1, std::string("Essbase: Invalid user name or password")));
    EXPECT_FALSE(m_session.IsLoggedIn());
    EXPECT_TRUE(m_session.GetServer().IsEmpty());
    // Nothing was cached: the right password goes to the server again.
    Folder().ClearCalls();
    EXPECT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    EXPECT_EQ(Folder().Calls(), Calls{"EssLogin\tlocalhost\tadmin"});
}

TEST_F(EssSessionTest, ExpiredPasswordIsRefusedUntilChanged)
{
    EXPECT_FALSE(m_session.Login("localhost", "Expired", "Old1"));
    // Class 3 sets this apart from a wrong password, which is class 1, so a caller can offer to
    // change it.
    EXPECT_EQ(Failure(), std::make_pair(3, std::string("Essbase: Password for user Expired has expired")));
    // The old password is checked letter for letter too, and a wrong one leaves it unchanged: the
    // next attempt still uses Old1.
    EXPECT_FALSE(m_session.ChangePassword("localhost", "Expired", "old1", "New1"));
    EXPECT_EQ(Failure().first, 1);
    ASSERT_TRUE(m_session.ChangePassword("localhost", "Expired", "Old1", "New1"));
    // The session keeps the new password, which a later login is compared with.
    EXPECT_EQ(std::string(m_session.GetPassword()), "New1");
    // The change goes out as EssLoginSetPassword alone; no EssLogin follows it.
    EXPECT_EQ(Folder().Calls(), (Calls{"EssLogin\tlocalhost\tExpired", "EssLoginSetPassword\tlocalhost\tExpired",
                                       "EssLoginSetPassword\tlocalhost\tExpired"}));

    // The change holds on the server and not just in the session that made it: a new session is
    // refused with the old password and let in with the new one.
    EssbaseSession later;
    EXPECT_FALSE(later.Login("localhost", "Expired", "Old1"));
    EXPECT_TRUE(later.Login("localhost", "Expired", "New1"));
    // Another user whose login also ends in class 3, read here through TakeErrorClass directly.
    EssbaseSession changer;
    EXPECT_FALSE(changer.Login("localhost", "Changer", "Old2"));
    EXPECT_EQ(changer.TakeErrorClass(), 3);
}

TEST_F(EssSessionTest, SetActiveCallsOnlyWhatChanged)
{
    ASSERT_TRUE(m_session.Login("localhost", "admin", "Secret1"));
    // The steps run on one session and each starts from the state the one before it left, so their
    // order matters. An empty alias asks for the table Default and is stored as empty, while a
    // null one leaves the table alone. A change of database sets the alias again, even when the
    // same one is asked for.
    const struct {
        const char* application;
        const char* database;
        const char* alias;
        Calls calls;
        const char* stored;
    } steps[] = {
        {"Sample", "Basic", "", {"EssSetActive\tSample\tBasic", "EssSetAlias\tDefault"}, ""},
        {"Sample", "Basic", "Long Names", {"EssSetAlias\tLong Names"}, "Long Names"},
        {"sample", "BASIC", "long names", {}, "Long Names"},
        {"Sample", "Basic", nullptr, {}, "Long Names"},
        {"Sample", "Interim", "Long Names", {"EssSetActive\tSample\tInterim", "EssSetAlias\tLong Names"}, ""},
        {"Sample", "Basic", "", {"EssSetActive\tSample\tBasic", "EssSetAlias\tDefault"}, ""},
        {"", "", nullptr, {}, ""},
    };
    for (const auto& step : steps) {
        // A std::string cannot be made from a null pointer, so a null alias is given a text of its
        // own.
        SCOPED_TRACE(std::string(step.database) + "/" + (step.alias ? step.alias : "(none)"));
        // Each step is judged by its own calls. An empty list means the session saw that nothing
        // had changed, also when only the case differs; the stored spelling then stays "Long
        // Names".
        Folder().ClearCalls();
        const bool done = m_session.SetActive(step.application, step.database, step.alias);
        EXPECT_EQ(Folder().Calls(), step.calls);
        // The step skips the check of the stored alias, since the alias call has failed.
        if (std::string(step.database) == "Interim") {
            // That database has no such alias table: its change stands, the alias fails.
            EXPECT_FALSE(done);
            EXPECT_EQ(Failure(), std::make_pair(1, std::string("Essbase: Alias table Long Names does not exist")));
            // The two calls are not undone together: the database was already set when the alias
            // was refused.
            EXPECT_EQ(std::string(m_session.GetDatabase()), "Interim");
            continue;
        }
        EXPECT_TRUE(done) << m_session.GetPendingMessage();
        EXPECT_EQ(std::string(m_session.GetAliasTable()), step.stored);
    }
    // The last step passed empty names, which clears the active database without a call to the
    // server.
    EXPECT_TRUE(m_session.GetApplication().IsEmpty());
}

TEST_F(EssSessionTest, ListsAndQuestionsOfTheActiveDatabase)
{
    // Leaves the log empty, as the list of calls at the end shows: it starts with the first
    // question and has no login.
    LoginToSample();
    EXPECT_EQ(std::string(m_session.GetServerVersion()), "11.1.2");
    CStringArray tables;
    ASSERT_TRUE(m_session.GetAliasTables(tables));
    EXPECT_EQ(Texts(tables), (std::vector<std::string>{"Default", "Long Names"}));
    // Both start with the opposite of the expected answer, so a call that returned true without
    // setting the flag would be noticed.
    bool year = false, market = true;
    ASSERT_TRUE(m_session.IsTimeDimension("Year", year));
    ASSERT_TRUE(m_session.IsTimeDimension("Market", market));
    EXPECT_TRUE(year);
    EXPECT_FALSE(market);
    EssbaseMemberList series;
    ASSERT_TRUE(m_session.GetTimeSeriesMembers(series));
    EXPECT_EQ(Members(series), (std::vector<std::string>{"Q-T-D||2", "Y-T-D||1"}));
    // Each question is one call, except the time series: they are read from the outline, which is
    // opened for it and closed again.
    EXPECT_EQ(Folder().Calls(),
              (Calls{"EssGetVersion", "EssListAliases", "EssGetDimensionInfo\tYear", "EssGetDimensionInfo\tMarket",
                     "EssOtlOpenOutlineQuery", "EssOtlGetEnabledDTSMembers", "EssOtlCloseOutline"}));
}

TEST_F(EssSessionTest, MemberQueriesAnswerNameAliasAndLevel)
{
    LoginToSample();
    // An empty query lists the dimensions. The relations leave out the member they start from: the
    // siblings of Feb are Mar and Jan. Ancestors come from the top down, and <SORTGEN puts the
    // quarters before the months.
    const struct {
        const char* memberQuery;
        std::vector<std::string> members;
    } cases[] = {
        {"", {"Measures||2", "Year||2", "Market||2", "Scenario||1"}},
        {"\"Jan\"", {"Jan|January|0"}},
        {"<SORTNONE <-CHILDRENOF \"Qtr1\"", {"Jan|January|0", "Feb||0", "Mar||0"}},
        {"<SORTDESC <SORTMBRN <ALLSIBLINGSOF \"Feb\"", {"Mar||0", "Jan|January|0"}},
        {"<SORTNONE <ONSAMELEVELAS \"Qtr2\"", {"Qtr1|Quarter 1|1"}},
        {"<SORTASC <SORTALTN <OFSAMEGENERATION \"East\"", {"Top Markets||1", "West||1"}},
        {"<SORTNONE <-ANCESTORSOF \"Boston\"", {"Market||2", "East||1"}},
        {"<SORTLEVEL <SORTASC <-DESCENDANTSOF \"Qtr2\"", {"Apr||0", "May||0"}},
        {"<SORTGEN <SORTASC <-DESCENDANTSOF \"Year\"",
         {"Qtr1|Quarter 1|1", "Qtr2|Quarter 2|1", "Jan|January|0", "Feb||0", "Mar||0", "Apr||0", "May||0"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.memberQuery);
        EssbaseMemberList members;
        EXPECT_TRUE(m_session.QueryMembers(c.memberQuery, members)) << m_session.GetPendingMessage();
        EXPECT_EQ(Members(members), c.members);
    }
    // The second call belongs to the query for Jan, since the empty query before it made exactly
    // one. The session puts the format in front, so that name, alias and level come back, one
    // member to a line.
    EXPECT_EQ(Folder().Calls()[1],
              "EssQueryDatabaseMembers\t<NEWLINESEPARATED <FORMAT {MBRNAMES ALTNAMES LEVELNUMBERS} \"Jan\" ");
    // The aliases come from the table in use.
    ASSERT_TRUE(m_session.SetActive("Sample", "Basic", "Long Names"));
    EssbaseMemberList sales;
    ASSERT_TRUE(m_session.QueryMembers("\"Sales\"", sales));
    // With the table Long Names, Sales has an alias that belongs to that table.
    EXPECT_EQ(Members(sales), std::vector<std::string>{"Sales|Sales revenue|0"});
}

TEST_F(EssSessionTest, SubstitutionVariablesOfEachScope)
{
    LoginToSample();
    // Each scope gives only its own variables and nothing from the wider ones: Sample has
    // CurMonth=Feb, its database Basic has CurMonth=Mar, and AppOnly is not listed for Basic.
    const struct {
        const char* application;
        const char* database;
        std::vector<std::string> variables;
    } scopes[] = {
        {"", "", {"CurYear=Year"}},
        {"Sample", "", {"CurMonth=Feb", "AppOnly=Apr"}},
        {"Sample", "Basic", {"CurMonth=Mar", "CurQtr=Qtr1"}},
    };
    for (const auto& scope : scopes) {
        EssbaseSubstitutionVariableList variables;
        ASSERT_TRUE(m_session.GetSubstitutionVariables("localhost", scope.application, scope.database, variables));
        std::vector<std::string> texts;
        for (int i = 0; i < variables.GetSize(); ++i)
            texts.push_back(std::string(variables[i].GetName()) + "=" +
                            static_cast<const char*>(variables[i].GetValue()));
        EXPECT_EQ(texts, scope.variables);
    }
    // Index 2 is the third scope, the only one with both names given.
    EXPECT_EQ(Folder().Calls()[2], "EssListVariables\tlocalhost\tSample\tBasic");
}

TEST_F(EssSessionTest, VariableRequestWithALongNameFailsBeforeTheCall)
{
    LoginToSample();
    // One at the limit of 30 characters and one past it.
    const std::string server30(30, 's'), server31(31, 's');
    // In each case just one name is a character too long. named is the one the message must quote,
    // and most the limit that applies to it: 30 for a server, 8 for an application or a database.
    const struct {
        std::string server, application, database, named, most;
    } cases[] = {
        {server31, "Sample", "Basic", server31, "30"},
        {"localhost", "Samples12", "Basic", "Samples12", "8"},
        {"localhost", "Sample", "Database9", "Database9", "8"},
    };
    for (const auto& c : cases) {
        EssbaseSubstitutionVariableList variables;
        EXPECT_FALSE(m_session.GetSubstitutionVariables(c.server.c_str(), c.application.c_str(), c.database.c_str(),
                                                        variables));
        EXPECT_EQ(Failure(), std::make_pair(1, "The name \"" + c.named + "\" is longer than the " + c.most +
                                                   " characters an Essbase request allows."));
    }
    // The lengths are checked first, so not one of the three requests reached the server.
    EXPECT_EQ(Folder().Calls(), Calls{});
    // At the limit the request goes out whole.
    EssbaseSubstitutionVariableList variables;
    // The request still fails, but now after the call: the log shows all three names uncut, at 30,
    // 8 and 8 characters.
    EXPECT_FALSE(m_session.GetSubstitutionVariables(server30.c_str(), "Sample12", "Basic123", variables));
    EXPECT_EQ(Folder().Calls(), Calls{"EssListVariables\t" + server30 + "\tSample12\tBasic123"});
}

TEST_F(EssSessionTest, WithoutLoginEveryRequestNeedsOne)
{
    // Places for the answers. The requests below capture them by reference, and no request gets
    // far enough to fill them.
    CStringArray tables;
    bool flag = false;
    EssbaseMemberList members;
    EssbaseSubstitutionVariableList variables;
    EssbaseLineTable lines;
    // Wrapped as functions without arguments, so that one loop can put the same demand to each:
    // fail with class 2 and the same message.
    const std::pair<const char*, std::function<bool()>> requests[] = {
        {"SetActive", [&] { return m_session.SetActive("Sample", "Basic", ""); }},
        {"GetAliasTables", [&] { return m_session.GetAliasTables(tables); }},
        {"IsTimeDimension", [&] { return m_session.IsTimeDimension("Year", flag); }},
        {"GetTimeSeriesMembers", [&] { return m_session.GetTimeSeriesMembers(members); }},
        {"QueryMembers", [&] { return m_session.QueryMembers("", members); }},
        {"GetSubstitutionVariables",
         [&] { return m_session.GetSubstitutionVariables("localhost", "", "", variables); }},
        {"RunReport", [&] { return m_session.RunReport("!", lines); }},
    };
    for (const auto& [name, request] : requests) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(request());
        EXPECT_EQ(Failure(), std::make_pair(2, std::string("You are not logged in to an Essbase server.")));
    }
    // Returns a text and not a success flag, so without a login the answer is an empty one.
    EXPECT_EQ(std::string(m_session.GetServerVersion()), "");
    EXPECT_EQ(Folder().Calls(), Calls{});
}

TEST_F(EssSessionTest, LogoutForgetsTheLogin)
{
    LoginToSample();
    m_session.Logout();
    // One call ends the login, although a database was active.
    EXPECT_EQ(Folder().Calls(), Calls{"EssLogout"});
    EXPECT_FALSE(m_session.IsLoggedIn());
    CStringArray applications;
    m_session.GetApplications(applications);
    EXPECT_TRUE(applications.IsEmpty());
    // The password is forgotten too, so a later login cannot match the old one and be skipped.
    EXPECT_TRUE(m_session.GetServer().IsEmpty() && m_session.GetUser().IsEmpty() && m_session.GetPassword().IsEmpty());
    EXPECT_TRUE(m_session.GetApplication().IsEmpty() && m_session.GetDatabase().IsEmpty());
    // An empty server is nothing to log in to.
    EXPECT_TRUE(m_session.Login("", "", ""));
    EXPECT_FALSE(m_session.IsLoggedIn());
}

TEST_F(EssSessionTest, ASharedSessionLogsOutWithItsLastUser)
{
    // Made with new because its lifetime follows the count: it starts at 1, AddRef makes it 2, and
    // the first Release brings it back to 1 without touching the login.
    auto* shared = new EssbaseSession;
    ASSERT_TRUE(shared->Login("localhost", "admin", "Secret1"));
    shared->AddRef();
    Folder().ClearCalls();
    EXPECT_EQ(shared->Release(), 1);
    EXPECT_TRUE(shared->IsLoggedIn());
    EXPECT_EQ(Folder().Calls(), Calls{});
    // The last user logs the session out. The pointer must not be used after this line; only the
    // log is read.
    EXPECT_EQ(shared->Release(), 0);
    EXPECT_EQ(Folder().Calls(), Calls{"EssLogout"});
}

// The names only bound answer non-zero on the stand-in; the API version is
// the one a caller needs (5 or more).
TEST_F(EssSessionTest, NamesNeverCalledAnswerNotSupported)
{
    const EssEntryPoints& entries = EssBinding::Entries();
    std::uint32_t version = 0;
    ASSERT_EQ(entries.getAPIVersion(&version), 0);
    // The major version is in the upper 16 bits.
    EXPECT_GE(version >> 16, 5u);
    EssHandle context = 0, outline = 0;
    std::uint16_t count = 0, access = 0;
    void* pairs = nullptr;
    // Goes through the entry points themselves and not through a session, so the test has to keep
    // the order on its own: log in, set the database, open the outline, and at the end close it
    // before logging out.
    ASSERT_EQ(entries.login(EssBinding::Instance(), "localhost", "admin", "Secret1", &count, &pairs, &context), 0);
    // The list that login hands out belongs to the API and is given back through its own free
    // function.
    entries.free(EssBinding::Instance(), pairs);
    ASSERT_EQ(entries.setActive(context, "Sample", "Basic", &access), 0);
    const EssObjectRecord object = {};
    ASSERT_EQ(entries.otlOpenOutlineQuery(context, &object, &outline), 0);
    using Unsupported = EssStatus (*)(EssHandle);
    // These entries are kept as plain pointers without a signature. They are called with the
    // outline handle alone, which is enough to get the refusal.
    for (void* name : {entries.otlQueryMembers, entries.otlFreeMembers, entries.otlGetMemberInfo,
                       entries.otlGetMemberAlias, entries.otlGetDTSMemberAlias}) {
        EXPECT_EQ(reinterpret_cast<Unsupported>(name)(outline), 1051008);
        // Class and text are taken after each call, so that the next name is judged by its own
        // error.
        EXPECT_EQ(EssMessages::TakeClass(), kEssClassOther);
        EXPECT_NE(std::string(EssMessages::TakeText()).find("is not supported"), std::string::npos);
    }
    EXPECT_EQ(entries.otlCloseOutline(outline), 0);
    EXPECT_EQ(entries.logout(context), 0);
}

TEST_F(EssSessionTest, AllTwentyFourNamesAreBound)
{
    const EssEntryPoints& entries = EssBinding::Entries();
    // Reads the struct as an array of pointers, so that the loop can report an unbound name by its
    // index.
    const void* const* slot = reinterpret_cast<const void* const*>(&entries);
    // Keeps the loop honest: a name added to or removed from the struct stops the build here until
    // the 24 is changed in both places.
    static_assert(sizeof(EssEntryPoints) == 24 * sizeof(void*));
    for (int i = 0; i < 24; ++i)
        EXPECT_NE(slot[i], nullptr) << i;
}

} // namespace
