/*
 * Covers two ways of reporting without a dialog: a shared manager that collects messages, and a
 * callback record that passes wait notices on to a function. Record stores the notices in
 * g_notices, where the test checks their order and contents.
 */
#include "KvlSilentModeMgr.h"
#include "KvlWaitCallBackData.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(KvlSilentModeMgr, CollectsAndJoinsMessages)
{
    KvlSilentModeMgr* mgr = KvlSilentModeMgr::Instance();
    EXPECT_EQ(mgr, KvlSilentModeMgr::Instance());
    // The instance is shared by the whole process, so messages left by other code must go before
    // the counts mean anything.
    mgr->ClearMessages();
    EXPECT_STREQ("", mgr->GetFormattedMessages());
    mgr->AddMessage("A");
    EXPECT_STREQ("A", mgr->GetFormattedMessages());
    mgr->AddMessage("B");
    EXPECT_STREQ("A\n\nB", mgr->GetFormattedMessages());
    EXPECT_EQ(2, mgr->NumberOfMessages());
    EXPECT_STREQ("B", mgr->GetMessageAt(1));
    mgr->ClearMessages();
    EXPECT_EQ(0, mgr->NumberOfMessages());
    EXPECT_FALSE(mgr->IsSilentMode());
}

struct Notice {
    std::intptr_t user;
    int action;
    std::string text;
    bool hasText;
    int flag;
};
std::vector<Notice> g_notices;

void Record(std::intptr_t user, KvlWaitCallBackData::Action action, const char* text, int flag)
{
    // Keeps a null text apart from an empty one, which the string alone could not show.
    g_notices.push_back({user, action, text ? text : "", text != nullptr, flag});
}

TEST(KvlWaitCallBackData, PassesActionsTextsAndTheUserValue)
{
    g_notices.clear();
    KvlWaitCallBackData wait;
    wait.fCallBack = Record;
    int owner = 0;
    wait.fUserValue = reinterpret_cast<std::intptr_t>(&owner);

    KvlWaitCallBackData copy;
    // The notices go through the assigned copy, which proves that assignment carries both the
    // callback and the user value.
    copy = wait;
    copy.StartWait();
    copy.SetComment("Reading tables", 0);
    copy.SetStatus("12 rows", 3);
    copy.Notify(KvlWaitCallBackData::kStatus, 4000000000u, 0); // no such text: empty
    copy.EndWait();

    ASSERT_EQ(5u, g_notices.size());
    EXPECT_EQ(reinterpret_cast<std::intptr_t>(&owner), g_notices[0].user);
    // Start, comment, two statuses and end, in the order of the calls above.
    int actions[] = {1, 2, 3, 3, 0};
    for (size_t i = 0; i < 5; ++i)
        EXPECT_EQ(actions[i], g_notices[i].action) << i;
    EXPECT_FALSE(g_notices[0].hasText);
    EXPECT_EQ("Reading tables", g_notices[1].text);
    EXPECT_EQ(3, g_notices[2].flag);
    EXPECT_TRUE(g_notices[3].hasText);
    EXPECT_EQ("", g_notices[3].text);

    KvlWaitCallBackData unset;
    unset.StartWait(); // nobody to tell: nothing happens
}

} // namespace
