// The headless message pump and status dialog, and the pointer array's search.
#include <DulMessageHandler.h>
#include <DulPointerArray.h>
#include <DulStatusDialog.h>

#include <gtest/gtest.h>

namespace {

// Shared by the whole process. The test below counts from zero, so it relies on being the sole
// user of CountingPump.
int g_pumped = 0;

// Returns its argument as 0 or 1, which lets the test see that CheckMessages passes the argument
// on and hands the answer back.
int CountingPump(int returnOnInput)
{
    ++g_pumped;
    return returnOnInput ? 1 : 0;
}

} // namespace

TEST(MessageHandler, HeadlessUntilAPumpIsInstalled)
{
    EXPECT_EQ(DulMessageHandler::CheckMessages(1), 0);
    DulMessageHandler::Pump previous = DulMessageHandler::SetPump(CountingPump);
    EXPECT_EQ(DulMessageHandler::CheckMessages(1), 1);
    EXPECT_EQ(g_pumped, 1);
    // SetPump returns the pump it replaces. Restoring the first one leaves later tests headless
    // again.
    EXPECT_EQ(DulMessageHandler::SetPump(previous), CountingPump);
    EXPECT_EQ(DulMessageHandler::CheckMessages(1), 0);
    EXPECT_EQ(g_pumped, 1);
}

TEST(StatusDialog, CancelReachesTheRegisteredFlag)
{
    DulStatusDialog dialog;
    int flag = 0;
    dialog.SetCancel(&flag);
    dialog.Cancel();
    EXPECT_EQ(flag, 1);
    // A flag registered after the cancel is set at once; a cleared
    // registration is no longer written.
    int late = 0;
    dialog.SetCancel(&late);
    EXPECT_EQ(late, 1);
    int detached = 0;
    dialog.SetCancel(&detached);
    // Registering with the cancelled dialog has already set the flag, so it is cleared by hand to
    // make a second write visible.
    detached = 0;
    dialog.SetCancel(nullptr);
    dialog.Cancel();
    EXPECT_EQ(detached, 0);
}

TEST(StatusDialog, TextsOfAnotherTaskAreIgnored)
{
    // The dialog belongs to task 7: a text from task 0 is dropped, one from task 7 is kept. A
    // dialog without a task takes both.
    DulStatusDialog own(7);
    own.SetStatusText("Fetching", 0);
    own.SetCommentText("row 10", 7);
    EXPECT_EQ(own.StatusText(), "");
    EXPECT_EQ(own.CommentText(), "row 10");
    DulStatusDialog any;
    any.SetStatusText("Fetching", 3);
    EXPECT_EQ(any.StatusText(), "Fetching");
}

namespace {

class ProbeArray : public DulPointerArray {
public:
    using DulPointerArray::DulPointerArray;
    using DulPointerArray::Search;
};

} // namespace

TEST(PointerArray, FindAndSearchBounds)
{
    CString a("Alpha"), b("beta"), c("BETA");
    ProbeArray array;
    array.Add(&a);
    array.Add(&b);
    array.Add(&c);
    const CString key("BETA");
    EXPECT_EQ(array.Find(&key, 0), -1); // no callback
    // Without a callback Search gives back its start index. With one, a miss gives one past the
    // upper bound, here 3.
    EXPECT_EQ(array.Search((void*)&key, 0, 2), 0);
    EXPECT_EQ(array.Search((void*)&key, 3, 2), 3);

    array.SetSearchFunction(DulMatchSymbolNoCase);
    EXPECT_EQ(array.Find(&key, 0), 1);
    // The start index is included, so a search from 2 passes over the match at 1.
    EXPECT_EQ(array.Find(&key, 2), 2);
    EXPECT_EQ(array.Find(&key, 3), -1);
    EXPECT_EQ(array.Search((void*)&key, 0, 2), 1);
    const CString missing("gamma");
    EXPECT_EQ(array.Search((void*)&missing, 0, 2), 3);

    array.SetSearchFunction(DulMatchSymbolWithCase);
    EXPECT_EQ(array.Find(&key, 0), 2);
}
