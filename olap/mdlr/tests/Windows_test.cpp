// The library's windows offscreen: the dependents of a view, alone and opened
// over another, with its texts from the module's part of the language module
// and the rows of a result; a picture of each when MDLR_PICTURES names a folder.
#include "CViewDependencyDlg.h"
#include "MdlrTestFolder.h"

#include <DulDataSource.h>
#include <DulDataSourceManager.h>
#include <DulResultSet.h>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

class Windows : public ::testing::Test {
protected:
    // The environment has to point into the folder before SetUp makes a data source manager.
    static void SetUpTestSuite() { mdlrtest::Folder(); }
    void SetUp() override
    {
        m_sources = std::make_unique<DulDataSourceManager>("PIVORA", "4.00", 0, "", 256, 0, "", 1);
        ASSERT_EQ(m_sources->DataSource(CString("ModelData"), m_source), Success);
        // Two constant rows joined by UNION ALL need no table. Column N supplies the name and C
        // the collection that the dialog lists.
        ASSERT_TRUE(DulSucceeded(m_source->ResultSet("SELECT 'DEP' AS N, 'VWLIB' AS C UNION ALL SELECT 'OTHER', 'OLIB'",
                                                     "", "", m_dependents, 0, -1, 50, 0, 1, nullptr, nullptr)));
    }
    // The result set is deleted through its source while m_sources still exists; the members go
    // only after TearDown. The dialogs that use it are locals of the tests and are gone by now.
    void TearDown() override { m_source->DeleteDulResultSet(m_dependents); }

    static void Picture(QWidget& window, const char* name)
    {
        if (const char* folder = std::getenv("MDLR_PICTURES"))
            window.grab().save(QString(folder) + "/" + name + ".png");
    }
    static QStringList Row(QTreeWidget& list, int row)
    {
        // A missing row gives an empty list, so the comparison fails without touching a null item.
        QTreeWidgetItem* item = list.topLevelItem(row);
        return item != nullptr ? QStringList{item->text(0), item->text(1)} : QStringList{};
    }

    std::unique_ptr<DulDataSourceManager> m_sources;
    DulDataSource* m_source = nullptr;
    DulResultSet* m_dependents = nullptr;
};

TEST_F(Windows, DependentsAreListedUnderTheViewsName)
{
    CViewDependencyDlg dialog("A_B", FALSE, m_dependents, nullptr);
    ASSERT_TRUE(dialog.Create());
    EXPECT_EQ(dialog.windowTitle(), "Objects depending on A_B");
    // The text sits in a label, and findChild returns the first one it meets.
    EXPECT_EQ(dialog.findChild<QLabel*>()->text(), "The view 'A_B' cannot be dropped, because these objects depend on it:");
    QTreeWidget& list = *dialog.List();
    EXPECT_EQ(list.headerItem()->text(0), "Name");
    EXPECT_EQ(list.headerItem()->text(1), "Collection");
    EXPECT_EQ(list.columnWidth(0), 185);
    ASSERT_EQ(list.topLevelItemCount(), 2);
    EXPECT_EQ(Row(list, 0), QStringList({"DEP", "VWLIB"}));
    EXPECT_EQ(Row(list, 1), QStringList({"OTHER", "OLIB"}));
    // The first row is already the current one when the dialog opens.
    EXPECT_EQ(list.currentItem(), list.topLevelItem(0));
    EXPECT_FALSE(list.topLevelItem(0)->icon(0).isNull());
    Picture(dialog, "view-dependents");
    dialog.EndDialog(IDOK);
}

TEST_F(Windows, ADialogOverAnotherStandsTwentyPixelsOff)
{
    CViewDependencyDlg first("A_B", FALSE, m_dependents, nullptr);
    ASSERT_TRUE(first.Create());
    // Moved before the second dialog is made, since that one takes its position from here: (100,
    // 80) gives (120, 100).
    first.move(100, 80);
    // TRUE changes the text: it only names the dependents, while FALSE in the test above says that
    // the view cannot be dropped.
    CViewDependencyDlg second("DEP", TRUE, m_dependents, &first);
    ASSERT_TRUE(second.Create());
    EXPECT_EQ(second.pos(), first.pos() + QPoint(20, 20));
    EXPECT_EQ(second.Text(), "These objects depend on the view 'DEP':");
    Picture(second, "view-dependents-over-another");
    // Closed in reverse order, because the second dialog was opened over the first.
    second.EndDialog(IDOK);
    first.EndDialog(IDOK);
}

} // namespace

int main(int argc, char** argv)
{
    // Qt needs its application object before any widget is made. As a local of main, it lasts
    // until all the tests have run.
    QApplication application(argc, argv);
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
