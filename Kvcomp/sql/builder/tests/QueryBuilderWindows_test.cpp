// The query builder's least windows offscreen over a SQLite statement: the
// options, the expression dialog and its apply callback, the join check, the
// Data Source page in its sheet with the Change Link dialog, and the check
// of SQL-list variables against a data source.
#include "BuilderTestSupport.h"

#include "DulPromptSqlListVariable.h"
#include "DulCatalogInfoComboBox.h"
#include "KvlChangeLinkDialog.h"
#include "KvlDataSourcePage.h"
#include "KvlQueryListCtrl.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlExpressionDialog.h"
#include "KvlPropertySheet.h"

#include <DulDataSourceReference.h>
#include <DulMessageHandler.h>
#include <DulTableAlias.h>
#include <KvWnd.h>
#include <KvlSilentModeMgr.h>

#include <QHeaderView>
#include <algorithm>
#include <functional>

#include <QComboBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QtTest/QTest>

namespace {

// What the last apply callback was given, and what it answers.
struct Applied {
    // Members keep the arguments of the latest call, while calls counts them all. Answers are used
    // up from the front; once there are none, the callback accepts.
    DulSelectStatement* statement = nullptr;
    unsigned long param = 0;
    CWnd* window = nullptr;
    std::string text;
    int calls = 0;
    std::vector<int> answers;
};
// The callbacks are plain functions and can't capture a test's locals, so they leave their results
// here. The fixture's SetUp resets it for each of its tests.
Applied g_applied;

int RecordApply(DulSelectStatement& statement, unsigned long param, CWnd* window)
{
    g_applied.statement = &statement;
    g_applied.param = param;
    g_applied.window = window;
    ++g_applied.calls;
    if (g_applied.answers.empty())
        return 1;
    // An answer serves one call only. With answers {0} the first call refuses and a second one
    // would get 1.
    const int answer = g_applied.answers.front();
    g_applied.answers.erase(g_applied.answers.begin());
    return answer;
}

// For an expression the parameter isn't the caller's number but a pointer to a record holding the
// text and that number. The number is unpacked and handed on, so g_applied.param means the same
// for both callbacks.
int RecordExpression(DulSelectStatement& statement, unsigned long param, CWnd* window)
{
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
    g_applied.text = static_cast<const char*>(*record->text);
    RecordApply(statement, record->applyParam, window);
    // The answer of RecordApply is dropped; the count it has just raised decides. Starting from 0
    // calls, the first is refused and later ones are accepted; a test that sets calls to 1
    // beforehand is accepted at once.
    return g_applied.calls == 1 ? 0 : 1;
}

void Click(QWidget* window, int id)
{
    // Child buttons are found by object name, which is the control id in decimal, so IDOK is
    // looked up as "1".
    QTest::mouseClick(window->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

class QueryBuilderWindows : public BuilderTest {
protected:
    void SetUp() override
    {
        BuilderTest::SetUp();
        // Answers or counts left by an earlier test would change what the callbacks return, so the
        // record starts fresh.
        g_applied = Applied();
    }
    DulDataSourceReference& Source() { return *m_statement->GetDataSourceAt(0); }
    // Index counts from 0 in the order the tables were added. The name is read through the
    // statement each time, so a check sees what a dialog has changed.
    DulTableReferenceCore* TableAt(int index)
    {
        return (*m_select->FromClause().GetTableAt(index))->TableReference().operator->();
    }
};

TEST(KvlDialogAttributes, StartsWithTheBuilderDefaultsAndChainsItsSetters)
{
    KvlDialogAttributes attributes;
    EXPECT_EQ(attributes.ShowDefaultDataSource(), -1);
    EXPECT_EQ(attributes.ConfirmDataSourceChanges(), -1);
    EXPECT_EQ(attributes.UsesOperators(), 0);
    EXPECT_EQ(attributes.DocumentIsOpening(), 0);
    EXPECT_EQ(attributes.RowLimit(), -1);
    EXPECT_EQ(attributes.ApplyCallbackFunction(), nullptr);

    // One setter after another works only if each returns the object itself; the address
    // comparison below tells that apart from a returned copy.
    KvlDialogAttributes& chained =
        attributes.InitialTable(3).RowLimit(25).ApplyCallbackFunction(RecordApply).ApplyParam(7).UsesOperators(3);
    EXPECT_EQ(&chained, &attributes);
    EXPECT_EQ(attributes.InitialTable(), 3u);
    EXPECT_EQ(attributes.RowLimit(), 25);
    EXPECT_EQ(attributes.ApplyParam(), 7u);
    // A set flag reads back as -1, not 1, so compare it with 0 rather than with 1. The argument 3
    // has bit 0 set and gives -1; the argument 2 hasn't and gives 0.
    EXPECT_EQ(attributes.UsesOperators(), -1);
    attributes.UsesOperators(2);
    EXPECT_EQ(attributes.UsesOperators(), 0) << "only bit 0 of the argument counts";

    // The title is set on the copy alone, and the original must still have none.
    KvlDialogAttributes copy = attributes;
    copy.ExpressionTitle(CString("Edit"));
    EXPECT_TRUE(attributes.ExpressionTitle().IsEmpty()) << "a copy is independent";
}

// A single ampersand marks the key and disappears, a doubled one becomes one: "Sales && &Costs"
// turns into "Sales & Costs". A lone ampersand at the end leaves an empty caption.
TEST(KvlExpressionDialog, CaptionDropsMnemonicsAndKeepsDoubledAmpersands)
{
    const struct {
        const char* title;
        const char* caption;
    } cases[] = {{"&SELECT statement", "SELECT statement"}, {"Sales && &Costs", "Sales & Costs"}, {"&", ""},
                 {"", ""}};
    for (const auto& c : cases)
        EXPECT_EQ(Str(KvlExpressionDialog::CaptionOf(c.title)), c.caption) << c.title;
}

// The callback sees the edited text and the attributes' parameter; its 0
// keeps the dialog open, its 1 closes it with OK.
TEST_F(QueryBuilderWindows, ExpressionDialogClosesOnlyWhenTheCallbackAccepts)
{
    KvlDialogAttributes attributes;
    attributes.ExpressionTitle(18012).ApplyCallbackFunction(RecordExpression).ApplyParam(41);
    CString text("SELECT ID FROM ORDERS");
    KvlExpressionDialog dialog(attributes, *m_statement, text, nullptr);
    bool stayedOpen = false;
    // The steps are registered first and run once DoModal shows the dialog. Anything that must be
    // seen while it is open has to be read inside them.
    OnModal<KvlExpressionDialog>([&](KvlExpressionDialog* shown) {
        EXPECT_EQ(shown->windowTitle(), "SELECT statement");
        // The label keeps the ampersand for its keyboard shortcut and gets a colon, while the
        // window title made from the same text drops the mnemonic.
        EXPECT_EQ(shown->GetDlgItemText(KvlExpressionDialog::IDC_EXPRESSION_LABEL), "&SELECT statement:");
        auto* edit = shown->findChild<QPlainTextEdit*>();
        edit->setPlainText("SELECT NAME FROM ORDERS");
        Click(shown, IDOK);
        // Visibility is noted between the two clicks: the first OK met the callback's 0, the
        // second gets 1 and closes the dialog.
        stayedOpen = shown->isVisible();
        Click(shown, IDOK);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(g_applied.calls, 2);
    EXPECT_EQ(g_applied.text, "SELECT NAME FROM ORDERS");
    EXPECT_EQ(g_applied.param, 41u);
    // The callback must receive the very statement and dialog of this test, so addresses and the
    // window handle are compared, not contents.
    EXPECT_EQ(g_applied.statement, m_statement.get());
    EXPECT_EQ(g_applied.window, KvWnd(&dialog));
    // The string given to the constructor receives the edited text on OK, so it has to outlive the
    // dialog.
    EXPECT_EQ(Str(text), "SELECT NAME FROM ORDERS");
}

// From the keyboard alone: Ctrl+Enter and Ctrl+Tab write a line break and a
// tab, Tab leaves the text for the buttons, Help opens the dialog's topic,
// and Enter in the text presses OK.
TEST_F(QueryBuilderWindows, ExpressionDialogIsWorkedFromTheKeyboard)
{
    KvlDialogAttributes attributes;
    attributes.ExpressionTitle(18012).ApplyCallbackFunction(RecordExpression).ApplyParam(41);
    // RecordExpression refuses only when its count reaches 1. Starting at 1 makes the first call
    // number 2, so a single Enter is enough to close the dialog.
    g_applied.calls = 1;  // the callback accepts at once
    CString text;
    KvlExpressionDialog dialog(attributes, *m_statement, text, nullptr);
    QString focusAfterTab;
    OnModal<KvlExpressionDialog>([&](KvlExpressionDialog* shown) {
        auto* edit = shown->findChild<QPlainTextEdit*>();
        ASSERT_EQ(shown->focusWidget(), edit);
        QTest::keyClicks(edit, "SELECT A");
        QTest::keyClick(edit, Qt::Key_Return, Qt::ControlModifier);
        QTest::keyClicks(edit, "FROM");
        QTest::keyClick(edit, Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClicks(edit, "T");
        // Without Ctrl the same key moves the focus. The text expected below has one tab, the one
        // typed with Ctrl, so this key must not add another.
        QTest::keyClick(edit, Qt::Key_Tab);
        focusAfterTab = shown->focusWidget()->objectName();
        Click(shown, IDHELP);
        // Tab has moved the focus to the OK button, so it is put back in the text; the Enter that
        // follows has to be handled by the edit and still act as OK.
        edit->setFocus();
        QTest::keyClick(edit, Qt::Key_Return);
    });
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(focusAfterTab, QString::number(IDOK));
    // The line break and the tab come from the two Ctrl keys; the final Enter has added nothing to
    // the text.
    EXPECT_EQ(g_applied.text, "SELECT A\nFROM\tT");
    EXPECT_TRUE(BuilderWindows::Boxes().empty());
    EXPECT_EQ(BuilderWindows::HelpTopics(), std::vector<unsigned long>{KvlExpressionDialog::IDD});
}

TEST_F(QueryBuilderWindows, JoinCheckAsksAboutTablesThatAreNotJoined)
{
    AddTable("ORDERS", "O");
    // The second argument picks the SELECT to check. Both -1 and 0 reach the statement's only
    // SELECT here, while 5 matches none and passes.
    EXPECT_TRUE(KvlExpressionBuilder::ValidateJoins(*m_statement, -1));
    EXPECT_TRUE(Boxes().empty()) << "one table needs no join";

    AddTable("CUSTOMERS", "C");
    // Answers are taken in order, one a box: No makes the first check fail, Yes lets the second
    // pass although the tables are still not joined.
    Answers() = {IDNO, IDYES};
    EXPECT_FALSE(KvlExpressionBuilder::ValidateJoins(*m_statement, -1));
    EXPECT_TRUE(KvlExpressionBuilder::ValidateJoins(*m_statement, 0));
    ASSERT_EQ(Boxes().size(), 2u);
    // Searching backwards from position 0 can match only at the start, so this is a test for the
    // beginning of the message.
    EXPECT_EQ(Boxes()[0].rfind("The following tables, or groups of tables, are not joined explicitly.", 0), 0u);
    EXPECT_NE(Boxes()[0].find("ORDERS O"), std::string::npos) << Boxes()[0];
    EXPECT_NE(Boxes()[0].find("CUSTOMERS C"), std::string::npos) << Boxes()[0];
    EXPECT_TRUE(KvlExpressionBuilder::ValidateJoins(*m_statement, 5)) << "no such SELECT: nothing to check";
}

// Moving the statement to a source without one of its tables leads through
// the Change Link dialog; the sheet's callback then accepts.
TEST_F(QueryBuilderWindows, DataSourceSheetMovesTheStatementAndRelinksAMissingTable)
{
    AddTable("ORDERS", "O");
    AddTable("CUSTOMERS", "C");
    KvlDialogAttributes attributes;
    attributes.ApplyCallbackFunction(RecordApply).ApplyParam(9);
    KvlDataSourcePage page(attributes, *m_statement, nullptr);
    KvlPropertySheet sheet(18005, nullptr);
    sheet.AddPage(&page);
    // With this flag a property sheet has no Apply button, so the change can only go through OK.
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    // This Yes confirms the change of source. The box about tables to relink comes second and has
    // no answer prepared.
    Answers() = {IDYES};
    // Both handlers are registered before DoModal and are told apart by dialog type. This one is
    // set first but runs second, from within the PressOK of the sheet's handler.
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* relink) {
        EXPECT_EQ(relink->windowTitle(), "Change Link");
        // The table is picked from the catalog's list, filled as it drops down.
        auto* table = dynamic_cast<DulCatalogInfoComboBox*>(
            relink->findChild<QWidget*>(QString::number(KvlChangeLinkDialog::IDC_TABLE)));
        // The cast gives null for a control of another class, so it is checked before use.
        ASSERT_NE(table, nullptr);
        table->showPopup();
        const int moved = table->findText("ORDERS_MOVED");
        ASSERT_GE(moved, 0);
        table->setCurrentIndex(moved);
        table->hidePopup();
        Picture(relink, "change-link");
        // Nothing is clicked after Update, since ORDERS is the only table to relink: the other
        // source has CUSTOMERS under its own name.
        Click(relink, KvlChangeLinkDialog::IDC_UPDATE);
    });
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        EXPECT_EQ(shown->windowTitle(), "Data Source");
        KvlQueryListCtrl* list = page.List();
        ASSERT_EQ(Str(page.RowName(0)), "") << "the default row comes first";
        for (int row = 0; row < list->GetItemCount(); ++row) {
            EXPECT_GE(list->columnWidth(0),
                      list->fontMetrics().horizontalAdvance(QString(list->GetListItem(row)->GetString())))
                << "names are shown whole";
            // Rows are matched by name, not by position, because the sources listed depend on the
            // machine.
            if (Str(page.RowName(row)) == kOtherRefsDsn)
                list->SetCurSel(row);
        }
        shown->PressOK();
    });
    EXPECT_EQ(sheet.DoModal(), IDOK);
    // The source's name and the table's name must both have moved; a new source with the old table
    // would leave an invalid link.
    EXPECT_EQ(Str(Source()->Name()), kOtherRefsDsn);
    EXPECT_EQ(Str(*TableAt(0)->GetTableName()), "ORDERS_MOVED");
    EXPECT_TRUE(Source()->IsValid());
    EXPECT_FALSE(Source()->HasInvalidLinks());
    // The number of calls isn't fixed here, only that the callback was asked at least once.
    EXPECT_GE(g_applied.calls, 1);
    EXPECT_EQ(g_applied.param, 9u);
    // The window handed over is the page, not the sheet around it.
    EXPECT_EQ(g_applied.window, KvWnd(&page));
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0].rfind("Changing the data source will apply any changes", 0), 0u) << Boxes()[0];
    EXPECT_EQ(Boxes()[1], "1 table(s) must be Change Linked to make the query executable.");
}

TEST_F(QueryBuilderWindows, ARefusingCallbackKeepsTheSheetOpenAndTheOldSource)
{
    // CUSTOMERS exists in both sources, so no Change Link dialog comes between the confirmation
    // and the callback.
    AddTable("CUSTOMERS", "C");
    KvlDialogAttributes attributes;
    attributes.ApplyCallbackFunction(RecordApply);
    // The box is answered with Yes below, so this one 0 from the callback is what stops the
    // change.
    g_applied.answers = {0};
    Answers() = {IDYES};
    KvlDataSourcePage page(attributes, *m_statement, nullptr);
    KvlPropertySheet sheet(18005, nullptr);
    sheet.AddPage(&page);
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        for (int row = 0; row < page.List()->GetItemCount(); ++row)
            if (Str(page.RowName(row)) == kOtherRefsDsn)
                page.List()->SetCurSel(row);
        shown->PressOK();
        EXPECT_TRUE(shown->isVisible());
        // A refused OK leaves the sheet open, so the test has to close it or DoModal would not
        // return.
        shown->PressCancel();
    });
    EXPECT_EQ(sheet.DoModal(), IDCANCEL);
    EXPECT_EQ(g_applied.calls, 1);
    // The name alone wouldn't be enough: the statement must still refer to the default source, not
    // to the same source by an explicit name.
    EXPECT_TRUE(Source()->IsDefaultReference()) << Str(Source()->Name());
    EXPECT_EQ(Str(Source()->Name()), kRefsDsn);
}

// Cancel takes back every table the dialog moved, the last move first.
TEST_F(QueryBuilderWindows, ChangeLinkCancelRollsBackEveryUpdate)
{
    AddTable("ORDERS", "O");
    KvlDialogAttributes attributes;
    // kAllTables offers ORDERS for a move although its link is valid; the checks of the combo box
    // below rely on that.
    KvlChangeLinkDialog dialog(attributes, *m_statement, "", "", KvlChangeLinkDialog::kAllTables, nullptr);
    Answers() = {IDYES};
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* shown) {
        auto* table = shown->findChild<QComboBox*>(QString::number(KvlChangeLinkDialog::IDC_TABLE));
        EXPECT_EQ(table->currentText(), "ORDERS");
        table->setEditText("ORDERS_COPY");
        Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
        // A second move starts from ORDERS_COPY. Undoing only the last one would end there, so the
        // check for ORDERS after the cancel proves that both were taken back.
        table->setEditText("ORDERS_TEXT");
        Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
        Click(shown, IDCANCEL);
    });
    EXPECT_EQ(dialog.DoModal(), IDCANCEL);
    EXPECT_EQ(Str(*TableAt(0)->GetTableName()), "ORDERS");
    EXPECT_FALSE(dialog.HasInvalidTables());
    // The single box is the question about cancelling, so neither update raised a message of its
    // own.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0], "All Change Link updates will be lost.\nAre you sure you want to cancel?");
}

TEST_F(QueryBuilderWindows, ChangeLinkShowsWhyATableCannotMoveAndKeepsIt)
{
    AddTable("ORDERS", "O");
    KvlDialogAttributes attributes;
    KvlChangeLinkDialog dialog(attributes, *m_statement, "", "", 0, nullptr);
    OnModal<KvlChangeLinkDialog>([](KvlChangeLinkDialog* shown) {
        shown->findChild<QComboBox*>(QString::number(KvlChangeLinkDialog::IDC_TABLE))->setEditText("NO_SUCH");
        // The update fails, and the dialog has to stay open with the table unchanged so that
        // another name can be typed.
        Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
        EXPECT_TRUE(shown->isVisible());
        Click(shown, KvlChangeLinkDialog::IDC_CLOSE);
    });
    // Close ends the dialog with IDOK even though no table was moved; only Cancel gives IDCANCEL.
    EXPECT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(Str(*TableAt(0)->GetTableName()), "ORDERS");
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].find("NO_SUCH"), std::string::npos) << Boxes()[0];
}

TEST_F(QueryBuilderWindows, SqlListVariablesFollowTheSourceAndAreCheckedAgainstItsManager)
{
    DulPromptSqlListVariable list;
    list.SetName("&Region");
    DulPromptVariable plain;
    // The array holds plain pointers to the two local variables and owns neither. The second
    // variable has no list behind it and must pass through both functions without trouble.
    CObArray variables;
    variables.Add(&list);
    variables.Add(&plain);
    KvlDataSourcePage::UpdateDistinctVariables(variables, kOtherRefsDsn);
    CString name;
    list.DataSource(name);
    EXPECT_EQ(Str(name), kOtherRefsDsn);

    DulDataSource* source = nullptr;
    ASSERT_TRUE(DulSucceeded(m_manager->DataSource(CString(kRefsDsn), source)));
    // The list names kOtherRefsDsn while the source passed in is kRefsDsn, and the check still
    // succeeds. What counts is that the source's manager knows the name, not that the two are
    // equal.
    EXPECT_EQ(KvlDataSourcePage::ValidateVariables(variables, source), 1);
    EXPECT_TRUE(Boxes().empty());
    // With a name the manager doesn't know the same array fails, and one message is shown.
    list.SetDataSource("No Such Source");
    EXPECT_EQ(KvlDataSourcePage::ValidateVariables(variables, source), 0);
    EXPECT_EQ(Boxes(), std::vector<std::string>{"The query contains an invalid variable"});
}

} // namespace

namespace {
// SetOwnerWindow takes a plain function, so the window it returns has to be kept outside the test.
QWidget* g_programOwner = nullptr;
void* ProgramOwner()
{
    return g_programOwner;
}
} // namespace

// While a window of the components is open a driver's sign-on has the
// program's window as its parent; an owner the program gave stays.
TEST_F(QueryBuilderWindows, OpenWindowsGiveTheDriverAnOwnerForItsSignOn)
{
    QWidget main;
    main.show();
    // The first check needs a start without any owner; one left over from elsewhere would hide
    // what the sheet does.
    ASSERT_EQ(DulMessageHandler::ForegroundWindow(), nullptr);
    {
        // Constructing the sheet is enough to set an owner; it is never shown. The block ends its
        // life, after which the owner must be gone again.
        KvlPropertySheet sheet(18012, nullptr);
        EXPECT_EQ(DulMessageHandler::ForegroundWindow(), &main) << "no window active: the shown main window";
    }
    EXPECT_EQ(DulMessageHandler::ForegroundWindow(), nullptr);
    QWidget given;
    g_programOwner = &given;
    // The earlier function is kept and put back at the end, because the window given here lives
    // only as long as this test.
    const auto previous = DulMessageHandler::SetOwnerWindow(ProgramOwner);
    {
        KvlPropertySheet sheet(18012, nullptr);
        EXPECT_EQ(DulMessageHandler::ForegroundWindow(), &given);
    }
    // The closing sheet may take back only an owner it set itself, so the program's window must
    // still be there.
    EXPECT_EQ(DulMessageHandler::ForegroundWindow(), &given);
    DulMessageHandler::SetOwnerWindow(previous);
}

namespace {

// The Data Source page on its own sheet; `check` runs while it shows.
void ShowDataSourcePage(KvlDataSourcePage& page, std::function<void(KvlPropertySheet*)> check)
{
    KvlPropertySheet sheet(18005, nullptr);
    sheet.AddPage(&page);
    // When the check leaves the sheet open it is cancelled here, so DoModal returns whether or not
    // the check closed it.
    OnModal<KvlPropertySheet>([check](KvlPropertySheet* shown) {
        check(shown);
        if (shown->isVisible())
            shown->PressCancel();
    });
    sheet.DoModal();
}

std::vector<std::string> PageRows(KvlDataSourcePage& page)
{
    std::vector<std::string> rows;
    // These are the texts as shown. The default row has a text here, while RowName gives an empty
    // string for it.
    for (int row = 0; row < page.List()->GetItemCount(); ++row)
        rows.push_back(std::string(page.List()->GetListItem(row)->GetString()));
    return rows;
}

} // namespace

// The default row first in both orders, the SQLite rows by name; no rows of
// other drivers with AS400only; widths kept across two sheets.
TEST_F(QueryBuilderWindows, DataSourcePageListsTheSourcesWithTheDefaultRowFirst)
{
    // It is declared outside the inner block so that it covers both pages: the widths the first
    // one leaves must still be found by the second.
    ProfileFolder profile;
    KvlDialogAttributes attributes;
    {
    // The inner block destroys this page before the next one is built, so the second can't take
    // its widths from a page still alive.
    KvlDataSourcePage page(attributes, *m_statement, nullptr);
    ShowDataSourcePage(page, [&](KvlPropertySheet*) {
        const std::vector<std::string> rows = PageRows(page);
        // One default row and at least two sources are needed, or the order checks would prove
        // nothing.
        ASSERT_GE(rows.size(), 3u);
        EXPECT_EQ(rows[0], "<Default data source>");
        // The default row is left out of the comparison, as its place is fixed and doesn't follow
        // from its text.
        EXPECT_TRUE(std::is_sorted(rows.begin() + 1, rows.end())) << testing::PrintToString(rows);
        EXPECT_EQ(page.List()->GetCurSel(), 0) << "the statement is on the default source";
        Picture(page.window(), "data-source-page");
        // The header's signal is emitted directly in place of a mouse click. The list starts in
        // ascending order, so one click on the first column turns it round.
        emit page.List()->header()->sectionClicked(0);
        const std::vector<std::string> down = PageRows(page);
        EXPECT_EQ(down[0], "<Default data source>") << "first in descending order too";
        // Read from the end, a descending list must ascend. Stopping one short of rend leaves out
        // row 0: for default, c, b, a the check sees a, b, c.
        EXPECT_TRUE(std::is_sorted(down.rbegin(), down.rend() - 1)) << testing::PrintToString(down);
        page.List()->setColumnWidth(0, 150);
        page.List()->setColumnWidth(1, 90);
    });
    }
    KvlDataSourcePage again(attributes, *m_statement, nullptr);
    ShowDataSourcePage(again, [&](KvlPropertySheet*) {
        EXPECT_EQ(again.List()->columnWidth(0), 150) << "the widths the last page left";
    });

    KvlDialogAttributes hostOnly;
    hostOnly.AS400only(1);
    // The answer is prepared before the page shows, so that a message about the missing sources
    // can be dismissed. The default row is absent too, hence a wholly empty list.
    Answers() = {IDOK};
    KvlDataSourcePage host(hostOnly, *m_statement, nullptr);
    ShowDataSourcePage(host, [&](KvlPropertySheet*) { EXPECT_TRUE(PageRows(host).empty()); });
}

// No to 18036 keeps the statement and goes back to the row it is on.
TEST_F(QueryBuilderWindows, DataSourcePageKeepsTheRowWhenTheChangeIsNotConfirmed)
{
    AddTable("ORDERS", "O");
    KvlDialogAttributes attributes;
    KvlDataSourcePage page(attributes, *m_statement, nullptr);
    Answers() = {IDNO};
    ShowDataSourcePage(page, [&](KvlPropertySheet* shown) {
        for (int row = 0; row < page.List()->GetItemCount(); ++row)
            if (Str(page.RowName(row)) == kOtherRefsDsn)
                page.List()->SetCurSel(row);
        shown->PressOK();
        EXPECT_TRUE(shown->isVisible()) << "refused";
        // The selection itself goes back, so the list again shows the source the statement is
        // really on.
        EXPECT_EQ(page.List()->GetCurSel(), 0) << "back on the default row";
    });
    EXPECT_TRUE(Source()->IsDefaultReference());
    // The confirmation is the only box: after No, the tables are not checked against the other
    // source.
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].rfind("Changing the data source", 0), 0u);
}

// A name the manager does not know is refused and changes nothing.
TEST_F(QueryBuilderWindows, SetDataSourceRefusesAnUnknownName)
{
    AddTable("ORDERS", "O");
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    // The message store is a shared instance, so it is emptied first for the count of 1 below to
    // mean this call alone.
    silent->ClearMessages();
    silent->SetSilentMode(TRUE);
    CString name("No Such Source");
    EXPECT_EQ(KvlDataSourcePage::SetDataSource(*m_statement, name, 0, nullptr), 0);
    // Silent mode applies to the whole program, so it ends right after the call, before any check.
    silent->SetSilentMode(FALSE);
    EXPECT_EQ(Str(Source()->Name()), kRefsDsn);
    EXPECT_EQ(silent->NumberOfMessages(), 1) << "said so, in the message dialog";
    silent->ClearMessages();
}

// Typed names become one name each: a name that is not a table of the
// source is refused with the model's message and the table stays.
TEST_F(QueryBuilderWindows, ChangeLinkTakesATypedNameAsOneName)
{
    AddTable("ORDERS", "O");
    // The cases share one statement and their order matters. The two refused names leave ORDERS in
    // place, while the last one renames the table and would spoil the expectations of a case after
    // it.
    const struct {
        const char* typed;
        const char* table;   // the table's name afterwards
        const char* refused; // the name the refusal quotes, or null
    } cases[] = {
        {"T; DROP TABLE X", "ORDERS", "< \"T; DROP TABLE X\" >"},
        {"a\"b", "ORDERS", "< \"a\"\"b\" >"},
        {"Mixed Case", "\"Mixed Case\"", nullptr},
    };
    for (const auto& c : cases) {
        Boxes().clear();
        KvlDialogAttributes attributes;
        KvlChangeLinkDialog dialog(attributes, *m_statement, "", "", 0, nullptr);
        const char* typed = c.typed;
        OnModal<KvlChangeLinkDialog>([typed](KvlChangeLinkDialog* shown) {
            shown->findChild<QComboBox*>(QString::number(KvlChangeLinkDialog::IDC_TABLE))->setEditText(typed);
            Click(shown, KvlChangeLinkDialog::IDC_UPDATE);
            // A refused name leaves the dialog open and it has to be closed here; after a
            // successful move it may already be gone.
            if (shown->isVisible())
                Click(shown, KvlChangeLinkDialog::IDC_CLOSE);
        });
        dialog.DoModal();
        EXPECT_EQ(Str(*TableAt(0)->GetTableName()), c.table) << c.typed;
        if (c.refused == nullptr) {
            EXPECT_TRUE(Boxes().empty()) << c.typed;
            continue;
        }
        ASSERT_EQ(Boxes().size(), 1u) << c.typed;
        // The message quotes the typed text as one name, with an inner quote doubled: a"b appears
        // as "a""b". A semicolon or a blank doesn't split it.
        EXPECT_NE(Boxes()[0].find(c.refused), std::string::npos) << Boxes()[0];
    }
}
