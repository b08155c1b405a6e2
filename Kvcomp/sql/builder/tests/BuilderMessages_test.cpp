// The message dialog of long errors: one line in a label on a dialog shorter
// than its template, forty lines in a scrolling box, paragraphs, hostile
// texts shown whole and as written, and its text collected in silent mode.
#include "BuilderWindows.h"

#include "DulIconButton.h"
#include "DulMessageDialog.h"

#include <KvlSilentModeMgr.h>

#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>

#include <gtest/gtest.h>

namespace {

// Opens the message dialog modally and records what is on screen while it is open. Show registers
// a handler, starts the dialog, and the handler fills a Shown from the label and the box before
// accepting. The tests then compare that record after the dialog has closed. The silent mode test
// goes without a handler, since nothing opens there, and clears the shared message list before and
// after its work.
struct Shown {
    bool label = false;
    bool scrolls = false;
    int height = 0;
    int width = 0;
    QString text;
    QString title;
};

Shown Show(const CString& text)
{
    Shown shown;
    // The dialog's owner is the active window: none an earlier test left to be deleted.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    DulMessageDialog dialog(nullptr, nullptr);
    dialog.m_text = text;
    // The handler has to be in place before DoModal, which does not return until the dialog
    // closes. Visibility and size are read inside it because they describe the open window.
    OnModal<DulMessageDialog>([&shown](DulMessageDialog* open) {
        auto* label = open->findChild<QLabel*>(QString::number(DulMessageDialog::IDC_SHORT_TEXT));
        auto* box = open->findChild<QPlainTextEdit*>(QString::number(DulMessageDialog::IDC_LONG_TEXT));
        shown = {label->isVisible(), box->isVisible(), open->height(), open->width(),
                 label->isVisible() ? label->text() : box->toPlainText(), open->windowTitle()};
        open->accept();
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    return shown;
}

class MessageDialog : public ::testing::Test {
protected:
    BuilderWindows m_windows;
};

TEST_F(MessageDialog, OneLineStandsInALabelAndFortyLinesScroll)
{
    QApplication::setApplicationName("Query Builder");
    const Shown one = Show("[SQL0204] ORDERS in QGPL type *FILE not found.");
    EXPECT_TRUE(one.label);
    EXPECT_FALSE(one.scrolls);
    EXPECT_EQ(one.title, "Query Builder");
    // The width is seven tenths of the screen's, multiplied before dividing: 1024 gives 7168 / 10
    // = 716.
    EXPECT_EQ(one.width, QGuiApplication::primaryScreen()->geometry().width() * 7 / 10);

    CString forty;
    for (int line = 1; line <= 40; ++line)
        forty += "Line of the host's answer\r\n";
    const Shown many = Show(forty);
    EXPECT_TRUE(many.scrolls);
    EXPECT_FALSE(many.label);
    EXPECT_LT(one.height, many.height) << "one line makes the dialog shorter than its template";
    // The last line ends in a break as well, so forty lines hold forty breaks.
    EXPECT_EQ(many.text.count('\n'), 40);
}

TEST_F(MessageDialog, ParagraphsGetAnEmptyLineBetweenThem)
{
    const Shown shown = Show("First paragraph.\r\rSecond.\r\r\r\rThird.");
    // Each carriage return becomes one line break, so four in a row leave three empty lines.
    EXPECT_EQ(shown.text, "First paragraph.\n\nSecond.\n\n\n\nThird.");
    DulMessageDialog dialog("A\r\rB", nullptr);
    OnModal<DulMessageDialog>([](DulMessageDialog* open) { open->accept(); });
    dialog.DoModal();
    // The conversion is written back to m_text, where a lone carriage return has become a return
    // and line feed pair.
    EXPECT_STREQ(dialog.m_text, "A\r\n\r\nB");
}

TEST_F(MessageDialog, HostileTextsShowWholeAndAsWritten)
{
    const CString html("<b>bold</b> <img src=x> &amp;");
    EXPECT_EQ(Show(html).text, "<b>bold</b> <img src=x> &amp;");
    // C3 A9 is an accented e in UTF-8, while FF and FE never occur in it. The expected text goes
    // through the same fromUtf8, so both sides get the same replacement characters.
    const std::string bytes = "caf\xC3\xA9 \xFF\xFE end";
    EXPECT_EQ(Show(CString(bytes.c_str())).text, QString::fromUtf8(bytes.c_str()));
    CString huge;
    // 10,000 pieces of ten digits make 100,000 characters without a single break, so length alone
    // has to bring up the scrolling box.
    for (int i = 0; i < 100000 / 10; ++i)
        huge += "0123456789";
    const Shown shown = Show(huge);
    EXPECT_TRUE(shown.scrolls);
    EXPECT_EQ(shown.text.size(), 100000);
}

TEST_F(MessageDialog, SilentModeCollectsTheTextAndShowsNothing)
{
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    silent->ClearMessages();
    silent->SetSilentMode(TRUE);
    DulMessageDialog dialog("The connection to the host ended.", nullptr);
    // Returns IDOK at once, as if the message had been accepted, so callers need no separate path
    // for silent mode.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    silent->SetSilentMode(FALSE);
    EXPECT_FALSE(dialog.isVisible());
    ASSERT_EQ(silent->NumberOfMessages(), 1);
    EXPECT_STREQ(silent->GetMessageAt(0), "The connection to the host ended.");
    silent->ClearMessages();
}

} // namespace
