// The library's set-up counted by its users: the first loads the language
// module beside the library, the last unbinds the client, frees the module
// and empties the login cache. One case runs from a folder without the module.
#include "EssBinding.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssSavedLogins.h"
#include "EssTestFolder.h"

#include <mfc/KvHooks.h>

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string> g_boxes;

int RecordBox(LPCTSTR text, UINT, UINT)
{
    g_boxes.emplace_back(text);
    return IDOK;
}

void Ignore(intptr_t, const char*, int) {}

TEST(EssRptModule, TwoUsersKeepItSetUpUntilTheLastTerminates)
{
    EssTestFolder folder(KV_OLAP_STANDIN, KV_OLAP_OUTLINE, KV_ESSRPT_CUBES);
    EssRptContext* first = nullptr;
    EssRptContext* second = nullptr;
    CString message = "stale";
    ASSERT_EQ(EssRptModule::Initialize(&Ignore, "Reporter", first, message), 1);
    EXPECT_STREQ(message, "");
    ASSERT_EQ(EssRptModule::Initialize(&Ignore, nullptr, second, message), 1);
    ASSERT_NE(first, second);
    EXPECT_EQ(first->Callback, &Ignore);
    EXPECT_STREQ(EssRptModule::ApplicationName(), "Reporter");
    EXPECT_STRNE(EssRptTexts::Load(kEssRptNotLoggedIn), "");
    EXPECT_TRUE(ensureEssbase());
    EssSavedLogins::RecordLogin("localhost", "admin", "password");

    EssRptModule::Terminate(first);
    CString user, password;
    EXPECT_EQ(EssRptModule::UseCount(), 1);
    EXPECT_TRUE(EssBinding::IsReady());
    EXPECT_TRUE(EssSavedLogins::FindCachedLogin("localhost", user, password));
    EXPECT_STRNE(EssRptTexts::Load(kEssRptNotLoggedIn), "");

    EssRptModule::Terminate(second);
    EXPECT_EQ(EssRptModule::UseCount(), 0);
    EXPECT_FALSE(EssBinding::IsReady());
    EXPECT_FALSE(EssSavedLogins::FindCachedLogin("localhost", user, password));
    EXPECT_STREQ(EssRptTexts::Load(kEssRptNotLoggedIn), "");
    // The registry keeps the user for the next login dialog.
    EXPECT_STREQ(EssSavedLogins::GetUserForServer("localhost"), "admin");
}

// Run only from the copy of this program in a folder without the module.
TEST(EssRptModuleAlone, WithoutTheLanguageModuleABoxAndALaterRetryWorks)
{
    const QString own = QString::fromUtf8(static_cast<const char*>(EssBinding::OwnFolder()));
    if (QDir(own) == QDir(QString(KV_BIN_DIR)))
        GTEST_SKIP() << "runs from the copy beside no language module";
    const QString copied = own + "KVQ32ENU.so";
    QFile::remove(copied);
    g_boxes.clear();
    KvSetMessageBoxHandler(&RecordBox);
    EssRptContext* context = nullptr;
    CString message;
    EXPECT_EQ(EssRptModule::Initialize(&Ignore, "Reporter", context, message), 0);
    EXPECT_EQ(context, nullptr);
    EXPECT_STREQ(message, "");
    EXPECT_EQ(EssRptModule::UseCount(), 0);
    ASSERT_EQ(g_boxes.size(), 1u);
    EXPECT_NE(g_boxes[0].find("KVQ32ENU.so"), std::string::npos) << g_boxes[0];

    ASSERT_TRUE(QFile::copy(QString(KV_BIN_DIR) + "/KVQ32ENU.so", copied));
    EXPECT_EQ(EssRptModule::Initialize(&Ignore, nullptr, context, message), 1);
    EXPECT_EQ(EssRptModule::UseCount(), 1);
    EXPECT_STRNE(EssRptTexts::Load(kEssRptNotLoggedIn), "");
    EssRptModule::Terminate(context);
    KvSetMessageBoxHandler(nullptr);
    QFile::remove(copied);
    EXPECT_EQ(g_boxes.size(), 1u);
}

} // namespace
