/*
 * Checks how a message box call is completed and where it goes: which icon is added, which owner
 * and caption apply while it is up, and what is answered when silent mode suppresses it. The tests
 * replace the process-wide message box handler to capture what would be shown, and put the old one
 * back at the end.
 */
#include "DulMessageBox.h"

#include <KvlMessageText.h>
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

// IDRETRY is not among the answers expected in silent mode, so a box that reached this handler
// would show up in the result as well as in g_shown.
int AnswerRetry(LPCTSTR text, UINT type, UINT)
{
    g_shown = {text, type};
    return IDRETRY;
}

TEST(DulMessageBox, AddsTheDefaultIconOfItsButtonsOnly)
{
    // An icon is added only where the type has none: MB_YESNO (4) becomes 0x24 with the question
    // mark, while MB_YESNO with MB_ICONASTERISK stays as it is. MB_RETRYCANCEL gets no icon.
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

TEST(DulMessageBox, ShowsOverItsOwnerWithItsCaption)
{
    struct Place {
        std::string text;
        UINT type = 0;
        void* owner = nullptr;
        std::string caption;
    };
    // Static, because a lambda converts to a plain handler pointer only if it captures nothing.
    static Place place;
    KvMessageBoxHandler old = KvSetMessageBoxHandler([](LPCTSTR text, UINT type, UINT) {
        const char* caption = KvlMessageBoxPlace::Caption();
        // A null caption is replaced first, since a std::string cannot be built from a null
        // pointer.
        place = {text, type, KvlMessageBoxPlace::Owner(), caption ? caption : "(application)"};
        return IDRETRY;
    });
    int owner = 0;
    EXPECT_EQ(IDRETRY, DulMessageBox("Disk full", MB_RETRYCANCEL | MB_ICONEXCLAMATION,
                                     reinterpret_cast<const CWnd*>(&owner), "Copy"));
    EXPECT_EQ("Disk full", place.text);
    EXPECT_EQ(MB_RETRYCANCEL | MB_ICONEXCLAMATION, place.type);
    EXPECT_EQ(&owner, place.owner);
    EXPECT_EQ("Copy", place.caption);
    DulMessageBox("Sure?", MB_YESNO);
    EXPECT_EQ(MB_YESNO | MB_ICONQUESTION, place.type);
    EXPECT_EQ("(application)", place.caption);
    EXPECT_EQ(nullptr, KvlMessageBoxPlace::Owner()) << "the place ends with the box";
    KvSetMessageBoxHandler(old);
}

TEST(DulMessageBox, InSilentModeCollectsTheTextAndAnswersByItsButtons)
{
    KvMessageBoxHandler old = KvSetMessageBoxHandler(AnswerRetry);
    g_shown = {};
    const std::string unexpected = "The previous message was unexpected and may not be handled appropriately.";
    // asked marks the button sets for which a second, warning message is recorded after the text.
    // The default-button flags do not alter the answer: MB_YESNO with MB_DEFBUTTON2 still gives
    // IDYES.
    struct Case {
        unsigned type;
        int answer;
        bool asked;
    } cases[] = {
        {MB_OK, IDOK, false},
        {MB_OKCANCEL, IDOK, true},
        {MB_ABORTRETRYIGNORE, IDABORT, false},
        {MB_YESNOCANCEL, IDYES, true},
        {MB_YESNO | MB_DEFBUTTON2, IDYES, true},
        {MB_RETRYCANCEL | MB_DEFBUTTON1, IDCANCEL, false},
        {MB_CANCELTRYCONTINUE, IDOK, true},
    };
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    for (const Case& c : cases) {
        silent->ClearMessages();
        silent->SetSilentMode(TRUE);
        EXPECT_EQ(c.answer, DulMessageBox("Replace it?", c.type)) << "type " << c.type;
        // Switched off before the ASSERT, which would otherwise leave the test with silent mode
        // still on.
        silent->SetSilentMode(FALSE);
        ASSERT_EQ(silent->NumberOfMessages(), c.asked ? 2 : 1) << "type " << c.type;
        EXPECT_STREQ(silent->GetMessageAt(0), "Replace it?");
        if (c.asked) {
            EXPECT_EQ(std::string(silent->GetMessageAt(1)), unexpected);
        }
    }
    EXPECT_TRUE(g_shown.text.empty()) << "nothing is shown in silent mode";
    silent->ClearMessages();
    KvSetMessageBoxHandler(old);
}

} // namespace
