// The models and lookups dialog over kvanalysis: what each mode lists, the
// server list's Delete with and without the right, Close and Select, and a
// click on a heading.
#include "BrowserApp.h"
#include "BrowserFixture.h"

#include "KvlPivoraObjectsDlg.h"

#include <KvWindowMessage.h>
#include <KvlListCtrl.h>

#include <QApplication>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTest>

#include <functional>

namespace {

using pvxtest::Browser;
using pvxtest::ProcessUntil;
using Names = std::vector<std::string>;

class ModelsDialog : public Browser {
protected:
    // Qt needs its application object before the first widget, so BrowserApp is called ahead of
    // the base's set-up.
    void SetUp() override
    {
        pvxtest::BrowserApp();
        Browser::SetUp();
    }
    // Runs the dialog; check acts on it once its list is filled, then ends it.
    int Run(unsigned long mode, KvlButtonHandler& handler, const std::function<void(KvlPivoraObjectsDlg&)>& check)
    {
        KvlPivoraObjectsDlg dialog(main, handler, mode);
        // The timer is set before DoModal but fires from the dialog's own event loop. The
        // references it captures stay good because DoModal returns before dialog and check go out
        // of scope.
        QTimer::singleShot(0, &dialog, [&] {
            // Waits for an enabled dialog with at least one row, so a mode that lists nothing
            // would fail here; tests must choose modes that have something to show.
            const bool filled = ProcessUntil([&] { return dialog.isEnabled() && dialog.List()->GetItemCount() > 0; });
            EXPECT_TRUE(filled);
            check(dialog);
            // A check that pressed Close or Select has ended the dialog already, and its result
            // must stand. Any other check leaves it open, and without reject DoModal would not
            // return.
            if (dialog.isVisible())
                dialog.reject();
        });
        return static_cast<int>(dialog.DoModal());
    }
    // Reads the shown texts from the model from the top row down, so a comparison covers the order
    // of the rows as well as their content.
    static Names Rows(const KvlPivoraObjectsDlg& dialog, int column)
    {
        Names rows;
        QAbstractItemModel* model = dialog.List()->model();
        for (int row = 0; row < model->rowCount(); ++row)
            rows.push_back(model->index(row, column).data().toString().toStdString());
        return rows;
    }
    // The buttons carry their decimal control id as object name, which is how a number finds its
    // button here and in the checks below.
    static void Click(KvlPivoraObjectsDlg& dialog, int id)
    {
        QTest::mouseClick(dialog.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
    }
};

TEST_F(ModelsDialog, EachModeListsItsKinds)
{
    KvlButtonHandler plain;
    // Mode 1 lists models and mode 2 lookups; 3 has both bits set and lists both, ordered by name,
    // so Regions the lookup comes before Sales the model.
    const struct {
        unsigned long mode;
        Names names;
        Names types;
    } cases[] = {
        {1, {"Sales"}, {"Data Model"}},
        {2, {"Regions"}, {"Lookup"}},
        {3, {"Regions", "Sales"}, {"Lookup", "Data Model"}},
    };
    for (const auto& c : cases) {
        Run(c.mode, plain, [&](KvlPivoraObjectsDlg& dialog) {
            EXPECT_EQ(c.names, Rows(dialog, 0)) << c.mode;
            EXPECT_EQ(c.types, Rows(dialog, 2)) << c.mode;
            // Checked while the dialog is on screen, because a child of a hidden window is never
            // visible and the check would then prove nothing.
            EXPECT_FALSE(dialog.findChild<QPushButton*>("16936")->isVisible()) << "Delete is the handler's";
        });
    }
}

TEST_F(ModelsDialog, SelectGivesTheSelectedObjectAndCloseNothing)
{
    KvlButtonHandler plain;
    CString name, path, server, type;
    // Takes row 1, which is the second one: in mode 3 row 0 is Regions and row 1 is Sales.
    auto selectFirst = [&](KvlPivoraObjectsDlg& dialog) {
        dialog.List()->clearSelection();
        dialog.List()->selectionModel()->select(dialog.List()->model()->index(1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        EXPECT_EQ(1, dialog.GetSelectedObject(name, path, server, type));
        Click(dialog, KvlPivoraObjectsDlg::IDC_SELECT);
        // Asked again after the click, so the values compared below are those the dialog gives
        // once Select has ended it.
        dialog.GetSelectedObject(name, path, server, type);
    };
    EXPECT_EQ(IDOK, Run(3, plain, selectFirst));
    EXPECT_STREQ("Sales", name);
    EXPECT_STREQ("/Models/Sales.sdm", path);
    EXPECT_STREQ("Main", server);
    EXPECT_STREQ("Data Model", type);

    // Two ways to end with nothing chosen: Close with the opening selection left alone, and Select
    // after the selection was cleared. Both give IDOK, so a caller has to look at the index and
    // not at the dialog's result.
    for (int button : {int(KvlPivoraObjectsDlg::IDC_CLOSE), int(KvlPivoraObjectsDlg::IDC_SELECT)}) {
        // Starts at 0, so that the -1 expected below can come from GetSelectedObject alone.
        int index = 0;
        EXPECT_EQ(IDOK, Run(3, plain, [&](KvlPivoraObjectsDlg& dialog) {
                      if (button == KvlPivoraObjectsDlg::IDC_SELECT)
                          dialog.List()->clearSelection();
                      EXPECT_EQ(button == KvlPivoraObjectsDlg::IDC_CLOSE,
                                dialog.findChild<QPushButton*>("16927")->isEnabled());
                      // A command reaches a disabled button's handler too.
                      KvSendMessage(&dialog, KV_WM_COMMAND, static_cast<KvWParam>(button));
                      index = dialog.GetSelectedObject(name, path, server, type);
                  }));
        EXPECT_EQ(-1, index) << button;
        // The strings still held the values of Sales from the run above, so finding them empty
        // shows that a call without a selection clears them.
        EXPECT_TRUE(name.IsEmpty() && path.IsEmpty() && type.IsEmpty()) << button;
    }
}

TEST_F(ModelsDialog, DeleteNeedsTheRightAndTakesTheFileAndEntry)
{
    // Delete has two things to take away, the file on disk and the entry in the server's list, so
    // the test makes both.
    WriteFile("/Models/Stock.sdm", "definition");
    CStringArray columns;
    columns.Add("QTY");
    ASSERT_EQ(0, main->AddModelEntry("Stock", "/Models/Stock.sdm", columns));
    KvlModelLookupHandler handler;
    auto deleteStock = [&](KvlPivoraObjectsDlg& dialog) {
        EXPECT_TRUE(dialog.findChild<QPushButton*>("16936")->isVisible());
        dialog.List()->clearSelection();
        // Row 1 is Stock, since Sales sorts before it.
        dialog.List()->selectionModel()->select(dialog.List()->model()->index(1, 0),
                                                QItemSelectionModel::Select | QItemSelectionModel::Rows);
        Click(dialog, KvlPivoraObjectsDlg::IDC_DELETE);
    };

    // Despite its name this account lacks the delete right; the test user signed on further down
    // has it.
    SignOn("ADMIN", "admin");
    Run(1, handler, [&](KvlPivoraObjectsDlg& dialog) {
        // A failed ASSERT leaves this lambda and not the test; Run then goes on to close the
        // dialog.
        ASSERT_EQ((Names{"Sales", "Stock"}), Rows(dialog, 0));
        deleteStock(dialog);
        EXPECT_EQ((Names{"Sales", "Stock"}), Rows(dialog, 0)) << "the item stays";
        // A refusal must give the dialog back enabled, or the user could not go on working in it.
        EXPECT_TRUE(dialog.isEnabled());
    });
    EXPECT_EQ((std::vector<std::string>{"You are not authorized to delete files on this server."}), TakeBoxes());
    EXPECT_TRUE(OnDisk("/Models/Stock.sdm"));

    SignOn(pvapitest::kUser, pvapitest::kPassword);
    Run(1, handler, [&](KvlPivoraObjectsDlg& dialog) {
        deleteStock(dialog);
        EXPECT_EQ((Names{"Sales"}), Rows(dialog, 0));
    });
    EXPECT_FALSE(OnDisk("/Models/Stock.sdm"));
    // The server is asked afresh, because a row gone from the dialog does not show that the entry
    // is gone too.
    CMapStringToString models;
    CString path;
    ASSERT_EQ(0, main->ListModels(models));
    EXPECT_FALSE(models.Lookup("Stock", path));
}

TEST_F(ModelsDialog, AHeadingClickSortsByItsColumn)
{
    ASSERT_EQ(0, main->AddLookupEntry("Areas", "/Models/Areas.slp"));
    KvlButtonHandler plain;
    Run(3, plain, [&](KvlPivoraObjectsDlg& dialog) {
        EXPECT_EQ((Names{"Areas", "Regions", "Sales"}), Rows(dialog, 0));
        // Raises the header's signal directly instead of aiming a mouse click. Column 2 holds the
        // type, and "Data Model" sorts before "Lookup", so Sales moves from last to first while
        // Areas and Regions keep their name order.
        dialog.List()->header()->sectionClicked(2);
        EXPECT_EQ((Names{"Sales", "Areas", "Regions"}), Rows(dialog, 0)) << "data models, then lookups";
    });
    // Taken out again, as EachModeListsItsKinds expects Regions to be the sole lookup.
    EXPECT_EQ(0, main->RemoveLookupEntry("Areas"));
}

} // namespace
