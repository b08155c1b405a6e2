// An ODBC translation library on a connection, through unixODBC's Driver
// Manager. The test library upper-cases text going to the host and
// lower-cases text coming back, so both directions show.
#include "opts_fixture.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using namespace optstest;
using testing::ElementsAre;
using testing::HasSubstr;

namespace {

// Gives the full path, because the driver refuses a library that is not named by an absolute one.
std::string Library(const char* name)
{
    return dmtest::ProgramFolder() + name + ".so";
}

// The data source names the library, so translation is active from the sign-on, with no option
// set.
RecordingHost& TranslatedHost()
{
    static RecordingHost host("KVXLATE", "4.02", {"TranslationDLL=" + Library("kvcase_translator")});
    return host;
}

// No library is configured here. Each test that uses this host loads one on its own connection.
RecordingHost& PlainHost()
{
    static RecordingHost host("KVXLATEPLAIN", "4.02");
    return host;
}

// The result of the call is not checked; if it fails without writing, the name stays empty and the
// caller's comparison fails.
std::string UserName(SQLHDBC dbc)
{
    char text[64] = "";
    SQLGetInfo(dbc, SQL_USER_NAME, text, sizeof text, nullptr);
    return text;
}

std::string TranslationLibrary(SQLHDBC dbc)
{
    char text[256] = "";
    SQLGetConnectOption(dbc, SQL_TRANSLATE_DLL, text);
    return text;
}

} // namespace

// The user name shows the direction from the host and the collection the one to it: sales is set
// and SALES is recorded.
TEST(TranslationLibrary, DataSourceLibraryTranslatesBothWays)
{
    SignedOn c(TranslatedHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected)) << FirstState(c);
    EXPECT_EQ(TranslationLibrary(c.dbc()), Library("kvcase_translator"));
    EXPECT_EQ(UserName(c.dbc()), "tester") << "the host's TESTER came back through the library";
    TranslatedHost().Forget();
    ASSERT_EQ(SetTextOption(c.dbc(), 1607, "sales"), SQL_SUCCESS) << FirstState(c);
    EXPECT_THAT(TranslatedHost().Recorded(), ElementsAre("DEFAULT_COLLECTION=SALES"));
}

TEST(TranslationLibrary, OptionLoadsAndUnloadsOnAConnection)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    PlainHost().Forget();
    ASSERT_EQ(SetTextOption(c.dbc(), SQL_TRANSLATE_DLL, Library("kvcase_translator")), SQL_SUCCESS) << FirstState(c);
    ASSERT_EQ(SetTextOption(c.dbc(), 1607, "first"), SQL_SUCCESS);
    // Loading the same library again must not stack up: the single empty name that follows has to
    // unload it completely.
    ASSERT_EQ(SetTextOption(c.dbc(), SQL_TRANSLATE_DLL, Library("kvcase_translator")), SQL_SUCCESS);
    ASSERT_EQ(SetTextOption(c.dbc(), SQL_TRANSLATE_DLL, ""), SQL_SUCCESS);
    EXPECT_EQ(TranslationLibrary(c.dbc()), "");
    ASSERT_EQ(SetTextOption(c.dbc(), 1607, "second"), SQL_SUCCESS);
    // FIRST was sent with the library loaded; second keeps its lower case because the library was
    // gone by then.
    EXPECT_THAT(PlainHost().Recorded(), ElementsAre("DEFAULT_COLLECTION=FIRST", "DEFAULT_COLLECTION=second"));
}

TEST(TranslationLibrary, RefusedLibraryLeavesTheLoadedOneActive)
{
    SignedOn c(PlainHost().dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(c.connected));
    ASSERT_EQ(SetTextOption(c.dbc(), SQL_TRANSLATE_DLL, Library("kvcase_translator")), SQL_SUCCESS);
    // This file exists and has an absolute path, so it passes those checks and fails only when it
    // is loaded as a library.
    std::string notALibrary = dmtest::DriverEnvironment::Get().folder() + "/odbc.ini";
    struct Refusal {
        std::string name;
        std::string text;
    };
    const Refusal refusals[] = {
        {Library("kvoneway_translator"),
         "The translation library " + Library("kvoneway_translator") + " lacks its entry points."},
        {"kvcase_translator.so", "The translation library kvcase_translator.so is not named by an absolute path."},
        {"/no/such/translator.so", "The translation library /no/such/translator.so does not exist."},
        {notALibrary, "The translation library " + notALibrary + " could not be loaded."},
    };
    for (const Refusal& r : refusals) {
        SCOPED_TRACE(r.name);
        EXPECT_EQ(SetTextOption(c.dbc(), SQL_TRANSLATE_DLL, r.name), SQL_ERROR);
        // unixODBC's SQLError holds back IM009 from an ODBC 2 application: read the record.
        auto records = c.DiagRecs();
        // Exactly one record is expected in each round, so the record of an earlier refusal may
        // not linger.
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records[0].state, "IM009");
        EXPECT_THAT(records[0].text, HasSubstr(r.text));
    }
    // The name alone would not prove that the old library still works, so a collection is sent as
    // well and must arrive in upper case.
    EXPECT_EQ(TranslationLibrary(c.dbc()), Library("kvcase_translator"));
    PlainHost().Forget();
    ASSERT_EQ(SetTextOption(c.dbc(), 1607, "third"), SQL_SUCCESS);
    EXPECT_THAT(PlainHost().Recorded(), ElementsAre("DEFAULT_COLLECTION=THIRD"));
}

// The library that is refused as an option also fails here, but as part of the sign-on: the
// connect returns an error with the same reason, and does not go on untranslated.
TEST(TranslationLibrary, DataSourceLibraryThatCannotLoadFailsTheConnect)
{
    static RecordingHost host("KVXLATEBAD", "4.02", {"TranslationDLL=" + Library("kvoneway_translator")});
    SignedOn c(host.dsn());
    EXPECT_EQ(c.connected, SQL_ERROR);
    EXPECT_THAT(FirstState(c), HasSubstr("lacks its entry points"));
}

// A parked connection keeps its own reference to the library: the handle
// that held its place lets go of nothing the parked translator still uses.
TEST(TranslationLibrary, ParkedConnectionKeepsTranslatingAfterTakeOver)
{
    // The limit of 1 lets one connection be parked at disconnect instead of ended.
    static RecordingHost host("KVXLATEPARK", "4.02",
                              {"TranslationDLL=" + Library("kvcase_translator"), "OptimizedConnectionLimit=1"});
    {
        // The inner block destroys the first handle before the second connection is made, so
        // whatever that handle releases is already gone when the parked connection is used again.
        SignedOn first(host.dsn());
        ASSERT_TRUE(SQL_SUCCEEDED(first.connected)) << FirstState(first);
        ASSERT_EQ(first.Disconnect(), SQL_SUCCESS);
        ASSERT_EQ(dmtest::Status(host.dsn().c_str()).parked, 1);
    }
    SignedOn second(host.dsn());
    ASSERT_TRUE(SQL_SUCCEEDED(second.connected)) << FirstState(second);
    // The count falling from 1 to 0 shows that the second sign-on took the parked connection. The
    // checks after it then try translation in both directions on that connection.
    EXPECT_EQ(dmtest::Status(host.dsn().c_str()).parked, 0) << "the parked connection was taken over";
    EXPECT_EQ(UserName(second.dbc()), "tester");
    host.Forget();
    ASSERT_EQ(SetTextOption(second.dbc(), 1607, "parked"), SQL_SUCCESS) << FirstState(second);
    EXPECT_THAT(host.Recorded(), ElementsAre("DEFAULT_COLLECTION=PARKED"));
}
