// The box bar above lists of a page (narrow, wide, at the page's top), its
// accelerators, tips and button states; the assistants chooser.
#include "BuilderWindows.h"

#include "KvlDlgToolBar.h"
#include "KvlExpAssistantsDlg.h"

#include <KvWindowMessage.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <gtest/gtest.h>

namespace {

// A page that records the commands it gets and answers the bar's states.
class Page : public QWidget {
public:
    std::vector<unsigned> commands;

protected:
    bool event(QEvent* e) override
    {
        if (auto* message = KvWindowMessage::From(e)) {
            // A result of 1 tells the sender that the command was handled; the id is kept in order
            // of arrival so that a test can compare the whole sequence.
            if (message->Message() == KV_WM_COMMAND) {
                commands.push_back(static_cast<unsigned>(message->WParam()));
                message->SetResult(1);
                return true;
            }
            // Three kinds of answer are given: 1 for Remove, 2 for Move Up, and no result for the
            // other buttons. Of these only 1 leads to an enabled button in the test below.
            if (message->Message() == KVL_WM_COMMAND_STATE) {
                if (message->WParam() == KvlDlgToolBar::kRemove)
                    message->SetResult(1);
                else if (message->WParam() == KvlDlgToolBar::kMoveUp)
                    message->SetResult(2);
                return true;
            }
        }
        return QWidget::event(e);
    }
};

class BoxBar : public ::testing::Test {
protected:
    BuilderWindows m_windows;
};

TEST_F(BoxBar, StandsRightAlignedAboveItsListAndNeverAboveThePage)
{
    Page page;
    page.resize(500, 300);
    auto* narrow = new QListWidget(&page);
    narrow->setGeometry(20, 60, 30, 100);
    auto* wide = new QListWidget(&page);
    wide->setGeometry(100, 60, 380, 100);
    auto* top = new QListWidget(&page);
    top->setGeometry(20, 0, 200, 100);
    // The bars become children of the page but stand on the stack. Declared after the page, they
    // are destroyed first and leave its child list, so the page does not delete them again.
    KvlDlgToolBar narrowBar, wideBar, topBar;
    ASSERT_EQ(narrowBar.CreateBoxBar(narrow, 1), 1);
    ASSERT_EQ(wideBar.CreateBoxBar(wide, 0), 1);
    ASSERT_EQ(topBar.CreateBoxBar(top, 1), 1);
    page.show();
    EXPECT_EQ(narrowBar.parentWidget(), &page);
    EXPECT_EQ(narrowBar.geometry().left(), 20) << "a narrow list: the bar starts at its left edge";
    // QRect::bottom is top plus height minus one, hence the + 1: the bar's last pixel row is 59
    // and the list begins at 60.
    EXPECT_EQ(narrowBar.geometry().bottom() + 1, 60) << "just above the list";
    // The list covers x 100 to 479, which is wider than the bar, so the bar's right edge is at 479
    // too and its left edge is well inside the list.
    EXPECT_EQ(wideBar.geometry().right(), wide->geometry().right()) << "a wide list: the bar ends at its right edge";
    EXPECT_GT(wideBar.geometry().left(), 100);
    // A list at y 0 leaves no room above it, so the bar is held at the page's top edge instead of
    // getting a negative position.
    EXPECT_EQ(topBar.geometry().top(), 0);
    EXPECT_EQ(narrowBar.actions().size(), 4);
    EXPECT_EQ(wideBar.actions().size(), 3) << "Properties only when asked";
    // Only the list is moved and nothing is called on the bar, so the bar has to notice the move
    // by itself.
    wide->move(100, 80);
    EXPECT_EQ(wideBar.geometry().bottom() + 1, 80) << "the bar follows its list";
}

TEST_F(BoxBar, AcceleratorsTipsAndStatesReachThePage)
{
    Page page;
    auto* list = new QListWidget(&page);
    list->setGeometry(10, 40, 200, 100);
    KvlDlgToolBar bar;
    ASSERT_EQ(bar.CreateBoxBar(list, 1), 1);
    page.show();
    list->setFocus();
    // The keys go to the focused list, yet the page receives them as commands: Alt+Up gives 18996,
    // Delete 18998 and Alt+Return 18999.
    QTest::keyClick(list, Qt::Key_Up, Qt::AltModifier);
    QTest::keyClick(list, Qt::Key_Delete);
    QTest::keyClick(list, Qt::Key_Return, Qt::AltModifier);
    EXPECT_EQ(page.commands, (std::vector<unsigned>{18996, 18998, 18999}));
    QKeyEvent character(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier, "a");
    EXPECT_EQ(bar.TranslateAccelerator(&page, &character), 0) << "a character is never translated";
    // Alt+Up is a known accelerator, but only its press counts; translating the release as well
    // would send the command twice.
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Up, Qt::AltModifier);
    EXPECT_EQ(bar.TranslateAccelerator(&page, &release), 0);

    page.commands.clear();
    // Each button can be found by its object name, which is its command id in decimal.
    QTest::mouseClick(bar.findChild<QToolButton*>("18997"), Qt::LeftButton);
    EXPECT_EQ(page.commands, (std::vector<unsigned>{18997}));

    EXPECT_EQ(bar.ButtonTip(18996), "Move Up (Alt+Up Arrow)");
    EXPECT_EQ(bar.actions()[0]->toolTip(), "Remove (Delete)");
    // This text has a further line feed after the one that starts the tip, so the tip itself
    // begins with a line feed.
    EXPECT_TRUE(bar.ButtonTip(18084).startsWith("\nFor example, if a bill")) << "a tip is the text after its line feed";

    bar.UpdateBar();
    // The states are checked only after the posted events have been delivered.
    QCoreApplication::sendPostedEvents();
    EXPECT_TRUE(bar.actions()[0]->isEnabled());
    EXPECT_FALSE(bar.actions()[1]->isEnabled());
    EXPECT_FALSE(bar.actions()[2]->isEnabled()) << "a button nobody answers for is disabled";
}

TEST_F(BoxBar, AMissingPictureMakesNoBar)
{
    QWidget page;
    auto* list = new QListWidget(&page);
    KvlDlgToolBar bar;
    const UINT buttons[] = {18998};
    EXPECT_EQ(bar.CreateBoxBar(list, 4711, buttons, 1, 59392), 0);
    EXPECT_EQ(bar.LoadAccelerator(1), 0);
}

TEST_F(BoxBar, TheChooserOpensOnTheGeneralExpressionAndADoubleClickChooses)
{
    KvlExpAssistantsDlg chooser;
    OnModal<KvlExpAssistantsDlg>([](KvlExpAssistantsDlg* open) {
        EXPECT_EQ(open->windowTitle(), "New Column Assistants");
        auto* list = open->findChild<QListWidget*>(QString::number(KvlExpAssistantsDlg::IDC_ASSISTANTS));
        ASSERT_EQ(list->count(), 3);
        EXPECT_EQ(list->currentItem()->text(), "General Expression");
        EXPECT_STREQ(open->Description(), "Manually build an expression using ODBC functions and operators.");
        // visualItemRect answers in viewport coordinates, so the clicks below are sent to the
        // viewport and not to the list itself.
        const QRect row = list->visualItemRect(list->item(2));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, row.center());
        EXPECT_TRUE(open->Description().Find("substitutes one value") >= 0);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, row.center());
    });
    EXPECT_EQ(chooser.DoModal(), IDOK);
    // The choice is read after DoModal has returned, so it must outlast the closed window.
    EXPECT_EQ(chooser.ChosenAssistant(), KvlExpAssistantsDlg::ValueSubstitution);

    KvlExpAssistantsDlg cancelled;
    OnModal<KvlExpAssistantsDlg>([](KvlExpAssistantsDlg* open) { open->reject(); });
    EXPECT_EQ(cancelled.DoModal(), IDCANCEL);
}

} // namespace
