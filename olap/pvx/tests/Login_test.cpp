// Logins against the program's kvanalysis: the roads to a user and password,
// the shared cache they leave, the binding of PVAPI32.so held by every
// session, and credentials too long to send whole.
#include "AnalysisEnvironment.h"
#include "KvlPVXControlServerMgr.h"
#include "KvlSharedLoginInfo.h"

#include "QueryTexts.h"

#include <KvlSilentModeMgr.h>

#include <gtest/gtest.h>

#include <string>

namespace {

// The manager, the login cache and silent mode are shared by the tests of this program, so
// TearDown puts them back: sessions closed first, then the cached record, the mode and its
// collected messages. The server's name is written as main, Main and MAIN on purpose, as lookups
// ignore case.
class Login : public testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(pvxtest::LoadQueryTexts());
        pvapitest::Server();
        server = KvlPVXControlServerMgr::Instance()->ServerAt("main");
        ASSERT_NE(nullptr, server);
    }
    void TearDown() override
    {
        KvlPVXControlServerMgr::Instance()->DisconnectAll();
        KvlSharedLoginInfo::Instance()->RemoveLoginInfo("Main");
        KvlSilentModeMgr::Instance()->SetSilentMode(FALSE);
        KvlSilentModeMgr::Instance()->ClearMessages();
    }
    bool Cached(CString& user, CString& password)
    {
        return KvlSharedLoginInfo::Instance()->GetLoginInfo("MAIN", user, password);
    }
    KvlPVXControlServer* server = nullptr;
};

TEST_F(Login, UserAndPasswordBindTheModuleUntilTheLastLogoff)
{
    EXPECT_FALSE(KvlPVXControlServer::IsAttached());
    ASSERT_EQ(0, server->Login(pvapitest::kUser, pvapitest::kPassword));
    EXPECT_TRUE(server->IsConnected());
    EXPECT_STREQ("DEMO", server->UserName());
    EXPECT_STREQ("DEMO", KvlPVXControlServerMgr::Instance()->LastUser());
    // Returns 0 although these credentials were never accepted, so success here does not mean that
    // the given user is logged in; UserName tells who is.
    EXPECT_EQ(0, server->Login("other", "x")) << "a connected object stays as it is";

    // A second session object outside the manager. The binding is shared, so logging off the first
    // one must leave the module attached for this one.
    KvlPVXControlServer second("Main", "I;Main;;;;");
    ASSERT_EQ(0, second.Login("VIEWER", "view"));
    EXPECT_EQ(0, server->Logoff());
    EXPECT_TRUE(KvlPVXControlServer::IsAttached());
    EXPECT_EQ(0, second.Logoff());
    EXPECT_FALSE(KvlPVXControlServer::IsAttached());
    // Logging off twice is harmless and returns 0.
    EXPECT_EQ(0, second.Logoff());
}

TEST_F(Login, WrongPasswordFailsAndReleasesTheModule)
{
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    EXPECT_EQ(-1, server->Login(pvapitest::kUser, "wrong"));
    EXPECT_FALSE(server->IsConnected());
    // The attempt binds the module before the password is refused, so the failure path has to give
    // that binding back.
    EXPECT_FALSE(KvlPVXControlServer::IsAttached());
    CString user, password;
    EXPECT_FALSE(Cached(user, password));
}

TEST_F(Login, UserOnlyTakesTheCachedPasswordOfThatUser)
{
    // The cached user is in lower case and still matches. After the login the record reads DEMO,
    // so a successful login writes its own values back over it.
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("main", "demo", pvapitest::kPassword));
    ASSERT_EQ(0, server->Login(pvapitest::kUser, nullptr));
    CString user, password;
    ASSERT_TRUE(Cached(user, password));
    EXPECT_STREQ("DEMO", user);
    EXPECT_STREQ(pvapitest::kPassword, password);
    EXPECT_EQ(0, server->Logoff());
    EXPECT_FALSE(Cached(user, password)) << "a log-off removes the record for every program";

    // Another user's cached password is not tried for this one.
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("Main", "VIEWER", pvapitest::kPassword));
    // VIEWER's record deliberately carries the password that is right for kUser. Had the login
    // tried it, the call would succeed, so -1 shows that the user is compared first. An empty
    // password counts as none given, like the null above.
    EXPECT_EQ(-1, server->Login(pvapitest::kUser, ""));
}

TEST_F(Login, NoUserLogsInFromTheCache)
{
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("Main", "ADMIN", "admin"));
    // With neither value given, both user and password come from the record.
    ASSERT_EQ(0, server->Login(nullptr, nullptr));
    EXPECT_STREQ("ADMIN", server->UserName());
}

TEST_F(Login, SilentModeTriesTheGivenValuesAndCachesNothing)
{
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    // The record is a valid login, as the test before shows, so the failure comes from the mode
    // and not from the values.
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->SetLoginInfo("Main", "ADMIN", "admin"));
    EXPECT_EQ(-1, server->Login(nullptr, nullptr)) << "silent mode does not read the cache";
    // Also checks that the failed login left the record alone; it must go now, or Cached would
    // find it below.
    ASSERT_TRUE(KvlSharedLoginInfo::Instance()->RemoveLoginInfo("Main"));
    ASSERT_EQ(0, server->Login(pvapitest::kUser, pvapitest::kPassword));
    CString user, password;
    EXPECT_FALSE(Cached(user, password));
}

TEST_F(Login, OverlongCredentialsFailBeforeAnyCall)
{
    KvlSilentModeMgr::Instance()->SetSilentMode(TRUE);
    // The server keeps the frames it has received over the whole run, so the test compares counts
    // instead of expecting none.
    const size_t framesBefore = pvapitest::Server().Frames().size();
    // Each pair is one byte over a limit, 31 for the user and 201 for the password, with the other
    // value short enough that it cannot be the cause.
    for (const auto& [user, password] : {std::pair{std::string(31, 'u'), std::string("p")},
                                         std::pair{std::string("DEMO"), std::string(201, 'p')}}) {
        EXPECT_EQ(-1, server->Login(user.c_str(), password.c_str()));
        EXPECT_FALSE(KvlPVXControlServer::IsAttached());
    }
    EXPECT_EQ(framesBefore, pvapitest::Server().Frames().size());
    // Silent mode collects the message, which lets the test read the reason.
    const std::string messages(static_cast<const char*>(KvlSilentModeMgr::Instance()->GetFormattedMessages()));
    EXPECT_NE(std::string::npos, messages.find("too long")) << messages;
}

} // namespace
