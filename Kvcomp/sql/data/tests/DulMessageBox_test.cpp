#include "DulMessageBox.h"

#include <KvlSilentModeMgr.h>

#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <string>

namespace {

struct ShownBox {
    std::string text;
    UINT type = 0;
};
ShownBox g_shown;

int AnswerRetry(LPCTSTR text, UINT type, UINT)
{
    g_shown = {text, type};
    return IDRETRY;
}

TEST(DulMessageBox, AddsTheDefaultIconOfItsButtonsOnly)
{
    struct Case {
        unsigned type;
        unsigned expected;
    } cases[] = {
        {MB_OK, MB_OK | MB_ICONEXCLAMATION},
        {MB_OKCANCEL, MB_OKCANCEL | MB_ICONEXCLAMATION},
        {MB_YESNOCANCEL, MB_YESNOCANCEL | MB_ICONQUESTION},
        {MB_YESNO, MB_YESNO | MB_ICONQUESTION},
        {MB_RETRYCANCEL, MB_RETRYCANCEL},
        {MB_OK | MB_ICONHAND, MB_OK | MB_ICONHAND},
        {MB_YESNO | MB_ICONASTERISK, MB_YESNO | MB_ICONASTERISK},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.expected, DulMessageBoxType(c.type)) << "type " << c.type;
}

TEST(DulMessageBox, ShowsThroughTheMessageBoxHook)
{
    KvMessageBoxHandler old = KvSetMessageBoxHandler(AnswerRetry);
    EXPECT_EQ(IDRETRY, DulMessageBox("Disk full", MB_RETRYCANCEL | MB_ICONEXCLAMATION));
    EXPECT_EQ("Disk full", g_shown.text);
    EXPECT_EQ(MB_RETRYCANCEL | MB_ICONEXCLAMATION, g_shown.type);
    DulMessageBox("Sure?", MB_YESNO, nullptr, "Caption");
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, g_shown.type);
    KvSetMessageBoxHandler(old);
}

TEST(DulMessageBox, InSilentModeCollectsTheTextAndGivesTheDefaultButton)
{
    KvMessageBoxHandler old = KvSetMessageBoxHandler(AnswerRetry);
    g_shown = {};
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    silent->ClearMessages();
    silent->SetSilentMode(TRUE);
    EXPECT_EQ(IDNO, DulMessageBox("Replace it?", MB_YESNO | MB_DEFBUTTON2));
    EXPECT_EQ(IDOK, DulMessageBox("No temporary folder", MB_OK));
    silent->SetSilentMode(FALSE);
    EXPECT_TRUE(g_shown.text.empty());
    EXPECT_STREQ("Replace it?\n\nNo temporary folder", silent->GetFormattedMessages());
    silent->ClearMessages();
    KvSetMessageBoxHandler(old);
}

} // namespace
