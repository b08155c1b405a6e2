/*
 * Checks message boxes and string resources with and without installed handlers. Without them a
 * box prints its text to stderr and answers with its default button, and loading a string fails.
 * Installing a handler returns the previous one, which the last test puts back at its end so that
 * tests run later find the defaults again.
 */
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

namespace {

TEST(KvHooks, DefaultButtonOfEachBoxType)
{
    struct Case {
        UINT type;
        int button;
    };
    const Case cases[] = {
        {MB_OK, IDOK},
        {MB_OKCANCEL | MB_DEFBUTTON2, IDCANCEL},
        {MB_YESNO | MB_ICONQUESTION, IDYES},
        {MB_YESNO | MB_DEFBUTTON2, IDNO},
        {MB_YESNOCANCEL | MB_DEFBUTTON3, IDCANCEL},
        {MB_ABORTRETRYIGNORE | MB_DEFBUTTON2, IDRETRY},
        {MB_RETRYCANCEL, IDRETRY},
        {MB_OK | MB_DEFBUTTON3, IDOK}, // no third button: the first
        {MB_YESNO | MB_DEFBUTTON4, IDYES},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KvDefaultMessageBoxButton(c.type), c.button) << c.type;
}

TEST(KvHooks, WithoutHandlersTextGoesToStderrAndNoResourceLoads)
{
    testing::internal::CaptureStderr();
    EXPECT_EQ(AfxMessageBox("disk full", MB_YESNO | MB_DEFBUTTON2), IDNO);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "disk full\n");

    CString s("old");
    // A failed load also clears the old text.
    EXPECT_FALSE(s.LoadString(101));
    EXPECT_TRUE(s.IsEmpty());
}

struct Shown {
    CString text;
    UINT type = 0;
    UINT help = 0;
};
// Written by the message box handler, whose lambda captures nothing, and read by the test.
Shown g_shown;

TEST(KvHooks, InstalledHandlersReceiveEveryCall)
{
    KvStringLoader oldLoader = KvSetStringLoader([](UINT id, CString& text) -> BOOL {
        if (id != 7)
            return FALSE;
        text = "row %d of %s";
        return TRUE;
    });
    KvMessageBoxHandler oldBox = KvSetMessageBoxHandler([](LPCTSTR text, UINT type, UINT help) {
        g_shown = {text, type, help};
        return IDCANCEL;
    });

    CString s;
    EXPECT_TRUE(s.LoadString(7));
    // The unsigned argument selects the overload that takes a string id, so the loaded row 7
    // becomes the format.
    s.Format(7u, 3, "t");
    EXPECT_STREQ(s, "row 3 of t");

    // With no help id given, the string id 7 is passed as the help id.
    EXPECT_EQ(AfxMessageBox(7, MB_OKCANCEL), IDCANCEL);
    EXPECT_STREQ(g_shown.text, "row %d of %s");
    EXPECT_EQ(g_shown.type, MB_OKCANCEL);
    EXPECT_EQ(g_shown.help, 7u);
    AfxMessageBox("plain", MB_OK, 12);
    EXPECT_EQ(g_shown.help, 12u);

    KvSetStringLoader(oldLoader);
    KvSetMessageBoxHandler(oldBox);
}

} // namespace
