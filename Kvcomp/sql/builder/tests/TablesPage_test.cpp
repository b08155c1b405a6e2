// The Tables page offscreen on SQLite through unixODBC: tables named from the
// catalog and added with their default join conditions, join types from the
// driver's capabilities, conditions edited as text, tables moved, dragged,
// removed and re-linked, the join list's commands, leaving the page, and the
// statement's rows against hand-written queries after each step.
#include "TablesPageTestSupport.h"

#include "DulCatalogInfoComboBox.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDataSourcePage.h"
#include "KvlExpressionDialog.h"
#include "KvlJoinsDialog.h"
#include "KvlQueryListCtrl.h"
#include "KvlTableGrid.h"

#include <DulTableAlias.h>
#include <KvProfile.h>

#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QtTest/QTest>

#include <algorithm>
#include <sstream>

namespace {

const char kNotAllJoined[] = "A default join condition could not be created for all of the added tables.   Please be "
                             "sure to create a join condition for each table.";
const char kJoinsInvalid[] =
    "On performing this operation your join conditions will become invalid .Do you want to continue?";

// The rows in a stable order, for results of joins whose order is the engine's.
// Picks line `position` of the join-type drop-down of a grid row.
void PickJoinType(KvlTableGrid* grid, int row, int position)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    grid->edit(grid->model()->index(row, 0));
    auto* box = grid->findChild<QComboBox*>("choice");
    ASSERT_NE(box, nullptr) << "row " << row << " offers no drop-down";
    box->setCurrentIndex(position);
    emit box->activated(position);
}

QStringList ChoiceNames(KvlTableGrid* grid)
{
    QStringList names;
    for (const QString& line : grid->ChoiceLines(0))
        names << line.section('\t', 1);
    return names;
}

void Drag(KvlTableGrid* grid, int from, int onto)
{
    QWidget* viewport = grid->viewport();
    const QPoint start = grid->visualRect(grid->model()->index(from, 1)).center();
    const QPoint end = grid->visualRect(grid->model()->index(onto, 1)).center();
    QTest::mousePress(viewport, Qt::LeftButton, Qt::NoModifier, start);
    QMouseEvent move(QEvent::MouseMove, end, viewport->mapToGlobal(end), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(viewport, &move);
    QTest::mouseRelease(viewport, Qt::LeftButton, Qt::NoModifier, end);
}

// Clicks the bar's button once the bar has asked the page for its state.
void ClickBar(KvlTablesPage& page, unsigned command)
{
    QCoreApplication::processEvents();
    for (QToolButton* button : page.findChildren<QToolButton*>(QString::number(command)))
        if (button->parentWidget() == &page.TablesBar() || button->parentWidget() == &page.JoinsBar()) {
            QTest::mouseClick(button, Qt::LeftButton);
            return;
        }
    ADD_FAILURE() << "no button " << command;
}

const char kThreeTables[] = "SELECT C.NAME, O.ORDERNO, I.ITEM FROM CUSTOMERS C, ORDERS O, ITEMS I "
                            "WHERE C.CUSTNO = O.CUSTNO AND O.ORDERNO = I.ORDERNO";

} // namespace

// The writer's path: the data source picked, the combos filled from the
// catalog as they drop down, three tables added with the conditions their
// shared keys give, and a table that shares nothing warned about.
TEST_F(TablesPageTest, AddingTablesProposesConditionsFromSharedKeys)
{
    OnPage(
        [&](KvlTablesPage& page, KvlPropertySheet& sheet) {
            auto* sources = static_cast<KvlDataSourcePage*>(sheet.GetPage(0));
            for (int row = 0; row < sources->List()->GetItemCount(); ++row)
                if (Str(sources->RowName(row)) == kTablesDsn)
                    sources->List()->SetCurSel(row);
            ASSERT_TRUE(sheet.SetActivePage(&page));
            EXPECT_EQ(page.GetSourceKind(), KvlTablesPage::OtherOdbcSource);
            DulCatalogInfoComboBox* table = Combo(page, KvlTablesPage::IDC_TABLE);
            Combo(page, KvlTablesPage::IDC_OWNER)->showPopup();
            Combo(page, KvlTablesPage::IDC_OWNER)->hidePopup();
            table->showPopup();
            EXPECT_GE(table->findText("CUSTOMERS", Qt::MatchStartsWith), 0) << "filled as it drops down";
            table->hidePopup();
            EXPECT_FALSE(page.GetDlgItem(KvlTablesPage::IDC_ADD)->isEnabled()) << "no table named yet";

            for (const char* name : {"CUSTOMERS", "ORDERS", "ITEMS"})
                AddTable(page, name);
            EXPECT_TRUE(Boxes().empty()) << Boxes().front();
            EXPECT_EQ(Tables(), (std::vector<std::string>{"CUSTOMERS", "ORDERS", "ITEMS"}));
            EXPECT_TRUE(Conditions(0).empty());
            EXPECT_EQ(Conditions(1), std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO"});
            EXPECT_EQ(Conditions(2), std::vector<std::string>{"ORDERS.ORDERNO = ITEMS.ORDERNO"});
            EXPECT_EQ(page.Grid()->GetCurSel(), 2) << "the new table is selected";
            EXPECT_EQ(JoinEntries(page), std::vector<std::string>{"ORDERS.[ORDERNO] = ITEMS.[ORDERNO]"});
            EXPECT_EQ(page.Grid()->item(1, 1)->text(), "ORDERS");
            EXPECT_TRUE(Combo(page, KvlTablesPage::IDC_TABLE)->currentText().isEmpty());

            SelectColumns({"CUSTOMERS.NAME", "ORDERS.ORDERNO", "ITEMS.ITEM"});
            EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows(kThreeTables)));

            AddTable(page, "NOTES");
            ASSERT_EQ(Boxes().size(), 1u);
            EXPECT_EQ(Boxes()[0], kNotAllJoined);
            EXPECT_EQ(Tables().size(), 4u) << "the table stays";
            EXPECT_TRUE(Conditions(3).empty());
        },
        true);
}

// SQLite's driver reports left outer joins and no cross join: the grid
// offers Inner and Left Outer, and the pick changes the FROM clause.
TEST_F(TablesPageTest, JoinTypesAreThoseTheDriverOffers)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet& sheet) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        KvlTableGrid* grid = page.Grid();
        EXPECT_EQ(ChoiceNames(grid), (QStringList{"Inner Join", "Left Outer Join"}));
        EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable) << "the first table has no join type";
        EXPECT_EQ(grid->ChoicePosition(1, 0), 0);

        PickJoinType(grid, 1, 1);
        EXPECT_EQ(m_select->FromClause().GetJoinTypeAt(1), DulJoinList::LeftOuterJoin);
        EXPECT_EQ(grid->ChoicePosition(1, 0), 1);
        SelectColumns({"CUSTOMERS.NAME", "ORDERS.ORDERNO"});
        EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows("SELECT C.NAME, O.ORDERNO FROM CUSTOMERS C LEFT OUTER "
                                                            "JOIN ORDERS O ON C.CUSTNO = O.CUSTNO")));
        EXPECT_NE(StatementRows().find("Cy|NULL"), std::string::npos) << "unmatched customers stay";

        // The picture: the drop-down open over the grid, the join list filled.
        grid->SelectRow(1);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        grid->edit(grid->model()->index(1, 0));
        if (auto* box = grid->findChild<QComboBox*>("choice"))
            box->showPopup();
        Picture(&sheet, "tables-page-sqlite");
    });
}

// A join type the source does not offer, read from the statement, shows its
// name and stays until another is picked.
TEST_F(TablesPageTest, AJoinTypeTheSourceLacksShowsItsNameAndStays)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
    });
    m_select->FromClause().SetJoinType(DulJoinList::RightOuterJoin, 1);
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        KvlTableGrid* grid = page.Grid();
        EXPECT_EQ(grid->item(1, 0)->text(), "Right Outer Join");
        EXPECT_EQ(grid->ChoicePosition(1, 0), -1);
        grid->SelectRow(0);
        grid->SelectRow(1);
        EXPECT_EQ(m_select->FromClause().GetJoinTypeAt(1), DulJoinList::RightOuterJoin);
        PickJoinType(grid, 1, 1);
        EXPECT_EQ(m_select->FromClause().GetJoinTypeAt(1), DulJoinList::LeftOuterJoin);
        EXPECT_EQ(grid->ChoicePosition(1, 0), 1);
    });
}

// A column-to-column condition opens the Joins dialog, whose Expression...
// edits it as text; a text that is no join keeps the Expression dialog open
// with the model's message, and OK there ends both dialogs.
TEST_F(TablesPageTest, AConditionIsEditedAsText)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        page.Grid()->SelectRow(1);
        ASSERT_EQ(page.JoinList()->GetCurSel(), 0);
        bool stayed = false;
        OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* joins) {
            OnModal<KvlExpressionDialog>([&](KvlExpressionDialog* dialog) {
                auto* edit = dialog->findChild<QPlainTextEdit*>();
                EXPECT_EQ(edit->toPlainText(), "CUSTOMERS.CUSTNO = ORDERS.CUSTNO");
                edit->setPlainText("CUSTOMERS.CUSTNO = ");
                Click(dialog, IDOK);
                stayed = dialog->isVisible();
                edit->setPlainText("CUSTOMERS.CUSTNO = ORDERS.CUSTNO + 0");
                Click(dialog, IDOK);
            });
            Click(joins, KvlJoinsDialog::IDC_EXPRESSION);
        });
        Click(&page, KvlTablesPage::IDC_EDIT_JOIN);
        EXPECT_TRUE(stayed);
        EXPECT_EQ(Boxes().size(), 1u) << "the model's message for the broken text";
        EXPECT_EQ(Conditions(1), std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO + 0"});
        EXPECT_EQ(JoinEntries(page).size(), 1u);
        EXPECT_TRUE(page.IsModified());
        SelectColumns({"CUSTOMERS.NAME", "ORDERS.ORDERNO"});
        EXPECT_EQ(Sorted(StatementRows()),
                  Sorted(QueryRows("SELECT C.NAME, O.ORDERNO FROM CUSTOMERS C, ORDERS O WHERE C.CUSTNO = O.CUSTNO")));

        // A condition that is not column to column goes straight to the text.
        OnModal<KvlExpressionDialog>([&](KvlExpressionDialog* dialog) {
            EXPECT_EQ(dialog->findChild<QPlainTextEdit*>()->toPlainText(), "CUSTOMERS.CUSTNO = ORDERS.CUSTNO + 0");
            dialog->reject();
        });
        Click(&page, KvlTablesPage::IDC_EDIT_JOIN);
    });
}

// The page leaves the sheet while only the data source is shown.
TEST_F(TablesPageTest, OnlyTheDataSourceLeavesThePageOut)
{
    m_attributes.OnlyDisplayDataSource(1);
    OnPage(
        [&](KvlTablesPage& page, KvlPropertySheet& sheet) {
            EXPECT_FALSE(page.IsValid());
            EXPECT_EQ(sheet.GetPageCount(), 1);
        },
        true);
}

// Moves by the bar and by dragging rows: a move that would strand a
// condition asks first; the first row never has a join type.
TEST_F(TablesPageTest, TablesMoveByBarAndDragAndAskBeforeBreakingConditions)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        for (const char* name : {"CUSTOMERS", "ORDERS", "ITEMS"})
            AddTable(page, name);
        SelectColumns({"CUSTOMERS.NAME", "ORDERS.ORDERNO", "ITEMS.ITEM"});
        const std::string expected = Sorted(QueryRows(kThreeTables));
        KvlTableGrid* grid = page.Grid();

        grid->SelectRow(2);
        Answers() = {IDCANCEL};
        ClickBar(page, KvlDlgToolBar::kMoveUp);
        ASSERT_EQ(Boxes(), std::vector<std::string>{kJoinsInvalid}) << "ITEMS joins ORDERS, which it would pass";
        EXPECT_EQ(Tables(), (std::vector<std::string>{"CUSTOMERS", "ORDERS", "ITEMS"})) << "cancelled";
        Answers() = {IDOK};
        ClickBar(page, KvlDlgToolBar::kMoveUp);
        EXPECT_EQ(Tables(), (std::vector<std::string>{"CUSTOMERS", "ITEMS", "ORDERS"}));
        EXPECT_EQ(grid->GetCurSel(), 1) << "the moved table stays selected";
        Boxes().clear();
        ClickBar(page, KvlDlgToolBar::kMoveDown);
        EXPECT_TRUE(Boxes().empty()) << "nothing to strand moving it back";
        EXPECT_EQ(Tables(), (std::vector<std::string>{"CUSTOMERS", "ORDERS", "ITEMS"}));
        EXPECT_EQ(Sorted(StatementRows()), expected);

        // The dragged table goes before the one it is dropped on.
        Drag(grid, 0, 2);
        EXPECT_EQ(Tables(), (std::vector<std::string>{"ORDERS", "CUSTOMERS", "ITEMS"}));
        Drag(grid, 2, 0);
        EXPECT_EQ(Tables(), (std::vector<std::string>{"ITEMS", "ORDERS", "CUSTOMERS"}));
        EXPECT_TRUE(Boxes().empty());
        for (int row = 0; row < 3; ++row)
            EXPECT_EQ(grid->item(row, 1)->text().toStdString(), Tables()[row]);
        EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_EQ(grid->ChoicePosition(1, 0), 0);
        EXPECT_EQ(grid->ChoicePosition(2, 0), 0);
        EXPECT_EQ(Sorted(StatementRows()), expected);

        // Removing the first table: the new first row has no join type.
        grid->setFocus();
        grid->SelectRow(0);
        QTest::keyClick(grid, Qt::Key_Delete);
        EXPECT_EQ(Tables(), (std::vector<std::string>{"ORDERS", "CUSTOMERS"}));
        EXPECT_FALSE(grid->item(0, 0)->flags() & Qt::ItemIsEditable);
        EXPECT_TRUE(grid->item(0, 0)->data(Qt::DecorationRole).isNull());
        EXPECT_EQ(grid->GetCurSel(), 0);
    });
}

TEST_F(TablesPageTest, ChangeLinkPointsATableAtAnotherTable)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        page.Grid()->SelectRow(1);
        Answers() = {IDNO};
        Click(&page, KvlTablesPage::IDC_CHANGE_LINK);
        EXPECT_EQ(Boxes().size(), 1u);
        Answers() = {IDYES};
        OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* dialog) {
            dialog->findChild<QComboBox*>(QString::number(KvlChangeLinkDialog::IDC_TABLE))->setEditText("\"ORDER\"");
            Click(dialog, KvlChangeLinkDialog::IDC_UPDATE);
            if (dialog->isVisible())
                Click(dialog, KvlChangeLinkDialog::IDC_CLOSE);
        });
        // Without a properties callback a double click on the row relinks too.
        const QPoint row = page.Grid()->visualRect(page.Grid()->model()->index(1, 2)).center();
        QTest::mouseDClick(page.Grid()->viewport(), Qt::LeftButton, Qt::NoModifier, row);
        EXPECT_EQ(Boxes().size(), 2u);
        // The query still knows the table as ORDERS; it is now the table "ORDER".
        EXPECT_EQ(page.Grid()->item(1, 1)->text(), "ORDERS");
        EXPECT_EQ(page.Grid()->item(1, 2)->text(), "\"ORDER\"");
        SelectColumns({"CUSTOMERS.NAME", "ORDERS.\"SELECT\""});
        EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows("SELECT C.NAME, O.\"SELECT\" FROM CUSTOMERS C, \"ORDER\" O "
                                                            "WHERE C.CUSTNO = O.CUSTNO")));
    });
}

// Leaving the page: an outer join left without a condition keeps the page
// with its table selected; unjoined tables are asked about.
TEST_F(TablesPageTest, LeavingChecksTheConditionsAndTheJoins)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet& sheet) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        PickJoinType(page.Grid(), 1, 1);
        page.JoinList()->SetCurSel(0);
        ClickBar(page, KvlTablesPage::kRemoveJoin);
        ASSERT_TRUE(Conditions(1).empty());
        page.Grid()->SelectRow(0);
        Boxes().clear();
        sheet.PressOK();
        EXPECT_TRUE(sheet.isVisible()) << "the page stays";
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(page.Grid()->GetCurSel(), 1) << "the table without its condition";

        ClickBar(page, KvlDlgToolBar::kRemove);
        AddTable(page, "NOTES");
        Boxes().clear();
        Answers() = {IDNO};
        sheet.PressOK();
        EXPECT_TRUE(sheet.isVisible());
        ASSERT_EQ(Boxes().size(), 1u);
        EXPECT_EQ(Boxes()[0].rfind("The following tables, or groups of tables, are not joined explicitly.", 0), 0u)
            << Boxes()[0];
    });
}

// Keys in the grid, and the widths kept when the page goes.
TEST_F(TablesPageTest, GridKeysMoveTheSelectionOnlyAndWidthsAreKept)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        KvlTableGrid* grid = page.Grid();
        grid->setFocus();
        grid->SelectRow(0);
        QTest::keyClick(grid, Qt::Key_A);
        QTest::keyClick(grid, Qt::Key_Up);
        EXPECT_EQ(grid->GetCurSel(), 0);
        EXPECT_EQ(grid->item(0, 1)->text(), "CUSTOMERS") << "letters change nothing";
        QTest::keyClick(grid, Qt::Key_Down);
        QTest::keyClick(grid, Qt::Key_Down);
        EXPECT_EQ(grid->GetCurSel(), 1) << "Down on the last row does nothing";
        EXPECT_EQ(Tables(), (std::vector<std::string>{"CUSTOMERS", "ORDERS"}));
        QTest::keyClick(grid, Qt::Key_Tab);
        EXPECT_NE(QApplication::focusWidget(), grid) << "Tab leaves the grid";
        grid->setColumnWidth(1, 123);
        page.JoinList()->setColumnWidth(1, 77);
    });
    // The width set is kept; the others are their defaults or, where a
    // heading needs more, as wide as the heading (the join type's does).
    const QStringList widths = m_profile->Stored("AddedTables").split(',');
    ASSERT_EQ(widths.size(), 4);
    EXPECT_GT(widths[0].toInt(), 50);
    EXPECT_EQ(widths[1], "123");
    EXPECT_GE(widths[2].toInt(), 140);
    EXPECT_GE(widths[3].toInt(), 100);
    EXPECT_EQ(m_profile->Stored("JoinConditions").left(7), "200,77,");
}

// Entries 1 and 3 of four removed leave entry 1 selected; a move swaps two
// conditions. Without a selected table the commands do nothing.
TEST_F(TablesPageTest, JoinListRemovesAndMovesConditions)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        DulJoinList* joins = m_select->JoinListAt(1);
        for (const char* right : {"ORDERS.CUSTNO + 1", "ORDERS.CUSTNO + 2", "ORDERS.CUSTNO + 3"})
            ASSERT_FALSE(joins->AddJoin(DulJoin("CUSTOMERS.CUSTNO", "", "=", right, ""))->HasError());
        page.Grid()->SelectRow(0);
        page.Grid()->SelectRow(1);
        KvlQueryListCtrl* list = page.JoinList();
        ASSERT_EQ(list->GetItemCount(), 4);
        list->SetSel(-1, FALSE);
        list->SetSel(1, TRUE);
        list->SetSel(3, TRUE);
        list->setFocus();
        QTest::keyClick(list, Qt::Key_Delete);
        EXPECT_EQ(Conditions(1),
                  (std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO", "CUSTOMERS.CUSTNO = ORDERS.CUSTNO + 2"}));
        EXPECT_EQ(list->GetCurSel(), 1);
        ClickBar(page, KvlTablesPage::kMoveJoinUp);
        EXPECT_EQ(Conditions(1),
                  (std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO + 2", "CUSTOMERS.CUSTNO = ORDERS.CUSTNO"}));
        EXPECT_EQ(JoinEntries(page)[0], "CUSTOMERS.[CUSTNO] = ORDERS.[CUSTNO] + 2");

        page.Grid()->clearSelection();
        EXPECT_EQ(list->GetItemCount(), 0) << "no table, no conditions";
        page.OnRemoveJoin();
        page.OnMoveJoinDown();
        EXPECT_EQ(Conditions(1).size(), 2u);
    });
}

// The default-join settings as the "Global" profile holds them in the
// program's real profile file.
TEST_F(TablesPageTest, DefaultJoinSettingsDecideThePasses)
{
    const struct {
        const char* level;
        const char* first;
        const char* second;
        std::vector<std::string> conditions;
    } cases[] = {
        {"0", "CUSTOMERS", "ORDERS", {}},
        {"abc", "CUSTOMERS", "ORDERS", {}},
        {"1", "CUSTOMERS", "ORDERS", {"CUSTOMERS.CUSTNO = ORDERS.CUSTNO"}},
        {"1", "F0101", "F0301", {}},
        {"2", "F0101", "F0301", {"F0101.ABAN8 = F0301.AIAN8"}},
        {"2", "CUSTOMERS", "ORDERS", {"CUSTOMERS.CUSTNO = ORDERS.CUSTNO"}},
        {"2", "SHORTA", "SHORTB", {}},
    };
    for (const auto& c : cases) {
        const CString previous = KvlTablesPage::ChangeProfile("Global");
        KvProfile::WriteString("Options", "DefaultJoinLevel", c.level);
        KvProfile::WriteString("Options", "JoinKeyPrefixChars", "2");
        KvlTablesPage::RestoreProfile(previous);
        EXPECT_EQ(KvProfile::ProfileName(), "Builder");
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        m_select = &m_statement->SubQueryAt(0);
        Boxes().clear();
        OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
            AddTable(page, c.first);
            AddTable(page, c.second);
        });
        EXPECT_EQ(Tables().size(), 2u) << c.level << " " << c.first;
        EXPECT_EQ(Conditions(1), c.conditions) << c.level << " " << c.first;
        EXPECT_EQ(Boxes(), c.conditions.empty() ? std::vector<std::string>{kNotAllJoined} : std::vector<std::string>{})
            << c.level << " " << c.first;
    }
    QFile file(KvRegistry::FilePath());
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.readAll().contains("DefaultJoinLevel")) << "the real profile file";
}

// Catalog names with quotes, blanks, keywords and 150 characters, and typed
// texts that are no table: each becomes one quoted name in the FROM clause
// and its conditions, or is refused with nothing added. What is added reads
// back as the same tables and conditions and runs.
TEST_F(TablesPageTest, HostileNamesAreOneQuotedNameOrRefused)
{
    const std::string longName = "Long_" + std::string(140, 'x') + "_Mixed";
    const struct {
        std::string typed;
        bool added;
        std::string expected; // the hand-written query
    } cases[] = {
        {"\"we\"\"ird 'x' Tab\"", true, "SELECT C.NAME FROM CUSTOMERS C, \"we\"\"ird 'x' Tab\" W WHERE C.CUSTNO = W.CUSTNO"},
        {"\"ORDER\"", true, "SELECT C.NAME FROM CUSTOMERS C, \"ORDER\" O WHERE C.CUSTNO = O.CUSTNO"},
        {"\"" + longName + "\"", true,
         "SELECT C.NAME FROM CUSTOMERS C, \"" + longName + "\" L WHERE C.CUSTNO = L.CUSTNO"},
        {"T; DROP TABLE X", false, ""},
        {"%", false, ""},
        {"CUST%", false, ""},
    };
    for (const auto& c : cases) {
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        m_select = &m_statement->SubQueryAt(0);
        Boxes().clear();
        OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
            AddTable(page, "CUSTOMERS");
            AddTable(page, QString::fromStdString(c.typed));
            EXPECT_EQ(page.Grid()->rowCount(), c.added ? 2 : 1) << c.typed;
        });
        if (!c.added) {
            EXPECT_EQ(Tables().size(), 1u) << c.typed;
            EXPECT_EQ(Boxes().size(), 1u) << c.typed << ": refused with the model's message";
            continue;
        }
        ASSERT_EQ(Tables().size(), 2u) << c.typed;
        EXPECT_TRUE(Boxes().empty()) << c.typed << ": " << (Boxes().empty() ? "" : Boxes()[0]);
        ASSERT_EQ(Conditions(1).size(), 1u) << c.typed;
        SelectColumns({"CUSTOMERS.NAME"});
        CString text;
        DulSqlError error;
        m_statement->GetRunTimeText(text, error, 0, nullptr, nullptr, 0);
        DulSelectStatement reread(nullptr, m_globals.get(), m_manager.get());
        ASSERT_FALSE(reread.SetText(text)->HasError()) << Str(text);
        ASSERT_FALSE(reread.Validate(0)->HasError()) << Str(text);
        EXPECT_EQ(reread.SubQueryAt(0).FromClause().GetNumberOfTables(), 2) << Str(text);
        ASSERT_NE(reread.SubQueryAt(0).JoinListAt(1), nullptr);
        EXPECT_EQ(reread.SubQueryAt(0).JoinListAt(1)->GetNumberOfJoins(), 1) << Str(text);
        EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows(c.expected.c_str()))) << Str(text);
        EXPECT_NE(Sorted(StatementRows()), "") << Str(text);
    }
}

// A PC file source: the path field takes the last path whole, however long,
// and a browsed file keeps its case and splits at its last "/"; a database
// file (any case of its extension) is the path itself.
TEST_F(TablesPageTest, PcFilePathsAreTakenWhole)
{
    ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kPcRefsDsn, 0)));
    m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
    m_select = &m_statement->SubQueryAt(0);
    const QString longPath = "/data/" + QString(4994, 'p');
    KvProfile::WriteString(kPcRefsDsn, "LastQualifier", longPath);
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        ASSERT_EQ(page.GetSourceKind(), KvlTablesPage::PcFileSource);
        auto* path = page.findChild<QLineEdit*>(QString::number(KvlTablesPage::IDC_PATH));
        EXPECT_EQ(path->text(), longPath) << "shown whole";
        EXPECT_TRUE(page.GetDlgItem(KvlTablesPage::IDC_BROWSE)->isVisible());
        EXPECT_FALSE(page.GetDlgItem(KvlTablesPage::IDC_QUALIFIER)->isVisible());
        const struct {
            const char* chosen;
            const char* path;
            const char* table;
        } cases[] = {
            {"/Data/Sales/Orders.dbf", "/Data/Sales", "Orders.dbf"},
            {"/Data/Books.mdb", "/Data/Books.mdb", ""},
            {"/x/Sheet.XlS", "/x/Sheet.XlS", ""},
        };
        for (const auto& c : cases) {
            page.TakeBrowsedPath(c.chosen);
            EXPECT_EQ(path->text(), c.path) << c.chosen;
            EXPECT_EQ(Combo(page, KvlTablesPage::IDC_TABLE)->currentText(), c.table) << c.chosen;
        }
        path->setText(longPath + "/more");
        EXPECT_TRUE(page.OnKillActive());
    });
    EXPECT_EQ(KvProfile::GetString(kPcRefsDsn, "LastQualifier"), longPath + "/more") << "kept whole";
}
