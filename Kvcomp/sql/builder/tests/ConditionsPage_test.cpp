// The Conditions page offscreen on SQLite through unixODBC: the lines of the
// WHERE and HAVING clauses, the one range of lines selected, AND and OR with
// the join notice, NOT on a line and on a group, grouping, moves that a group
// refuses, removes, and the statement's rows after the changes against
// hand-written queries.
#include "TablesPageTestSupport.h"

#include "ConditionsPageSteps.h"
#include "KvlConditionsDialog.h"
#include "KvlExpressionDialog.h"

#include <DulVariable.h>
#include <DulVariableManager.h>
#include <KvQtString.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QAction>
#include <QtTest/QTest>

#include <functional>

namespace {

using Lines = ConditionsPageSteps::Lines;

// Compared character for character with the box the page raises, so the two spaces after the full
// stop belong to the text.
const char kJoinNotice[] =
    "The condition < %1 > is a join condition.  To view or edit it, use the Join Tables dialog.";

// Builds the exact box text for a condition. Two conditions go in as one string joined by a comma
// and a space, as the test with two join conditions does.
std::string Notice(const std::string& text)
{
    std::string notice = kJoinNotice;
    // The 2 is the length of the marker "%1". The marker has to stay in kJoinNotice: without it
    // find gives npos and replace throws.
    notice.replace(notice.find("%1"), 2, text);
    return notice;
}

// Joins the statement, data and message boxes of one base with the page steps of the other. A test
// loads a statement, works on the page inside OnConditions, and checks the clauses and rows once
// that call has returned, because the page writes back when its sheet is left with OK.
class ConditionsPageTest : public TablesPageTest, public ConditionsPageSteps {
protected:
    using ConditionsPageSteps::Click;

    // Sets the text and then validates it, so that the page opens on a statement without errors. A
    // failed ASSERT leaves just this helper; the test itself runs on with the failure recorded.
    void Load(const char* sql)
    {
        ASSERT_FALSE(m_statement->SetText(sql)->HasError()) << sql;
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    }

    // Supplies the fixture's attributes and statement to the static version. This overload hides
    // that one, which is why the call inside is qualified. Each call builds a new page, so a
    // second call in one test shows what the first wrote into the statement.
    void OnConditions(const std::function<void(KvlConditionsPage&)>& steps,
                      KvlConditionsPage::PropertiesCallback callback = nullptr)
    {
        ConditionsPageSteps::OnConditions(m_attributes, *m_statement, steps, callback);
    }

    // Reads one clause of the first subquery: true picks HAVING, false WHERE. The text comes
    // without its keyword, for example "O.ORDERNO > 0".
    std::string Clause(bool having) const
    {
        CString text;
        KvlSubQuery& query = m_statement->SubQueryAt(0);
        (having ? query.HavingClause() : query.WhereClause()).GetText(text);
        return Str(text);
    }

    std::string Where() const
    {
        CString text;
        m_statement->SubQueryAt(0).WhereClause().GetText(text);
        return Str(text);
    }

    // Rows and Expected both sort, since the queries have no ORDER BY and the two sides may return
    // the same rows in a different order.
    std::string Rows() { return Sorted(StatementRows()); }
    std::string Expected(const char* sql) { return Sorted(QueryRows(sql)); }
};

// With no lines there is nothing for a command to act on, so the line buttons and the bar's line
// commands have to be disabled. Properties is a different case: without a callback its button is
// absent from the bar, not merely disabled.
TEST_F(ConditionsPageTest, AnEmptyListOffersNoCommandOnLines)
{
    Load("SELECT O.ORDERNO FROM ORDERS O");
    OnConditions([](KvlConditionsPage& page) {
        EXPECT_TRUE(Shown(page).empty());
        for (int id : {KvlConditionsPage::IDC_EDIT, KvlConditionsPage::IDC_AND, KvlConditionsPage::IDC_NOT,
                       KvlConditionsPage::IDC_GROUP})
            EXPECT_FALSE(Button(page, id)->isEnabled()) << id;
        for (unsigned command : {KvlDlgToolBar::kRemove, KvlDlgToolBar::kMoveUp, KvlDlgToolBar::kMoveDown})
            EXPECT_FALSE(BarButton(page, command)->isEnabled()) << command;
        EXPECT_EQ(BarButton(page, KvlDlgToolBar::kProperties), nullptr) << "no callback, no Properties";
    });
}

TEST_F(ConditionsPageTest, ListsWhereThenHavingAndKeepsOneRangeSelected)
{
    Load("SELECT O.CUSTNO, SUM(O.AMOUNT) FROM ORDERS O WHERE O.AMOUNT > 1 AND O.CUSTNO < 9 OR O.ORDERNO = 10 "
         "AND O.ORDERNO <> 99 GROUP BY O.CUSTNO HAVING SUM(O.AMOUNT) > 2");
    OnConditions([](KvlConditionsPage& page) {
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND CUSTNO < 9", "OR ORDERNO = 10", "AND ORDERNO <> 99",
                                      "AND SUM( AMOUNT ) > 2"}));
        SelectLines(page, 0, 2);
        EXPECT_EQ(Selected(page), (std::vector<int>{0, 1, 2}));
        ClickLine(page, 3, Qt::ControlModifier);
        EXPECT_EQ(Selected(page), (std::vector<int>{0, 1, 2, 3})) << "adjacent: the range grows";
        SelectLines(page, 1, 2);
        ClickLine(page, 4, Qt::ControlModifier);
        EXPECT_EQ(Selected(page), (std::vector<int>{4})) << "apart: the new line alone";
        EXPECT_EQ(page.FirstSelected(), 4);
        ClickLine(page, 2, Qt::ShiftModifier);
        EXPECT_EQ(page.LastSelected() - page.FirstSelected(), 2) << "shift keeps one range";

        // Each row gives a selection, the label of the And/Or button, and whether Edit, And/Or,
        // Not and Group are enabled. The label names the conjunction a press would switch to, so a
        // line with AND reads Or. Edit, And/Or and Not need a single line here, while Group needs
        // several lines from one clause.
        const struct {
            int first, last;
            const char* andLabel;
            bool edit, andOn, notOn, groupOn;
        } cases[] = {
            {0, 0, "&Or", true, false, true, false},   // the first line has no conjunction
            {2, 2, "&And", true, true, true, false},   // OR reads And
            {1, 1, "&Or", true, true, true, false},
            {0, 3, "&Or", false, false, false, true},  // a range of WHERE lines
            {3, 4, "&Or", false, false, false, false}, // across WHERE and HAVING
        };
        for (const auto& c : cases) {
            SelectLines(page, c.first, c.last);
            // The label is checked for disabled buttons too: for a range the table expects "&Or"
            // even though the button cannot be pressed.
            EXPECT_EQ(Button(page, KvlConditionsPage::IDC_AND)->text().toStdString(), c.andLabel) << c.first;
            EXPECT_EQ(Button(page, KvlConditionsPage::IDC_EDIT)->isEnabled(), c.edit) << c.first;
            EXPECT_EQ(Button(page, KvlConditionsPage::IDC_AND)->isEnabled(), c.andOn) << c.first;
            EXPECT_EQ(Button(page, KvlConditionsPage::IDC_NOT)->isEnabled(), c.notOn) << c.first;
            EXPECT_EQ(Button(page, KvlConditionsPage::IDC_GROUP)->isEnabled(), c.groupOn) << c.first;
        }
    });
}

TEST_F(ConditionsPageTest, AndOrNotAndGroupsChangeTheRowsFound)
{
    // The three ANDed conditions find no order at the start, so rows that appear later come from
    // the changes made on the page.
    Load("SELECT O.ORDERNO FROM ORDERS O WHERE O.AMOUNT > 6 AND O.CUSTNO = 1 AND O.ORDERNO = 13");
    EXPECT_EQ(Rows(), "");
    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 2, 2);
        Click(page, KvlConditionsPage::IDC_AND);
        EXPECT_EQ(Shown(page)[2], "OR ORDERNO = 13");
        EXPECT_EQ(Button(page, KvlConditionsPage::IDC_AND)->text().toStdString(), "&And");
        EXPECT_TRUE(page.IsModified());
        // AND binds tighter than OR, so without the group the clause would mean (AMOUNT > 6 AND
        // CUSTNO = 1) OR ORDERNO = 13. The parentheses make AMOUNT > 6 apply to both alternatives.
        SelectLines(page, 1, 2);
        Click(page, KvlConditionsPage::IDC_GROUP);
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6", "AND ( CUSTNO = 1", "OR ORDERNO = 13 )"}));
        // The range stays selected after grouping and the same button now offers the reverse, so a
        // second press would ungroup these lines.
        EXPECT_EQ(Button(page, KvlConditionsPage::IDC_GROUP)->text().toStdString(), "Un&group");
        EXPECT_EQ(Selected(page), (std::vector<int>{1, 2}));
    });
    EXPECT_EQ(Where(), "O.AMOUNT > 6 AND( O.CUSTNO = 1 OR O.ORDERNO = 13 )");
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO FROM ORDERS WHERE AMOUNT > 6 AND (CUSTNO = 1 OR ORDERNO = 13)"));
    // Two empty results would also compare equal, so this makes sure that the comparison above was
    // made on real rows.
    EXPECT_NE(Rows(), "");

    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 1, 2);
        Click(page, KvlConditionsPage::IDC_NOT);
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6", "AND NOT ( CUSTNO = 1", "OR ORDERNO = 13 )"}));
        SelectLines(page, 0, 0);
        Click(page, KvlConditionsPage::IDC_NOT);
        EXPECT_EQ(Shown(page)[0], "NOT AMOUNT > 6");
    });
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO FROM ORDERS WHERE NOT AMOUNT > 6 AND NOT (CUSTNO = 1 OR ORDERNO = 13)"));

    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 1, 2);
        // The selection is already a group, so this press asks to ungroup it. The page refuses
        // with a box, leaves the lines as they were and does not count as modified.
        Click(page, KvlConditionsPage::IDC_GROUP);
        // Without its parentheses the NOT would cover only the first line.
        EXPECT_EQ(Boxes(), (Lines{"The parentheses of a group under NOT cannot be removed: NOT would then cover "
                                  "only its first condition. Remove the NOT first."}));
        EXPECT_EQ(Shown(page), (Lines{"NOT AMOUNT > 6", "AND NOT ( CUSTNO = 1", "OR ORDERNO = 13 )"}));
        EXPECT_FALSE(page.IsModified());
    });
}

TEST_F(ConditionsPageTest, MovesStayOnTheirSideOfAGroup)
{
    Load("SELECT O.ORDERNO FROM ORDERS O WHERE O.AMOUNT > 1 AND (O.CUSTNO = 1 OR O.CUSTNO = 2) AND O.ORDERNO < 13");
    OnConditions([](KvlConditionsPage& page) {
        const struct {
            int line;
            bool up, down;
        } cases[] = {{0, false, false}, {1, false, true}, {2, true, false}, {3, false, false}};
        for (const auto& c : cases) {
            SelectLines(page, c.line, c.line);
            EXPECT_EQ(BarButton(page, KvlDlgToolBar::kMoveUp)->isEnabled(), c.up) << c.line;
            EXPECT_EQ(BarButton(page, KvlDlgToolBar::kMoveDown)->isEnabled(), c.down) << c.line;
        }
        const Lines before = Shown(page);
        SelectLines(page, 0, 0);
        // The handlers are called directly because the bar's buttons are disabled here and
        // ClickBar would fail on them. The page has to refuse the move by itself.
        page.OnMoveDown();
        page.OnMoveUp();
        EXPECT_EQ(Shown(page), before) << "the first line does not enter the group";
        SelectLines(page, 1, 1);
        ClickBar(page, KvlDlgToolBar::kMoveDown);
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND ( CUSTNO = 2", "OR CUSTNO = 1 )", "AND ORDERNO < 13"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{2}));
    });
    // Swapping the two sides of an OR does not change its meaning, so the query in the old order
    // has to find the same rows.
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO FROM ORDERS WHERE AMOUNT > 1 AND (CUSTNO = 1 OR CUSTNO = 2) "
                               "AND ORDERNO < 13"));
}

TEST_F(ConditionsPageTest, RemovesSelectTheLineThatTakesTheirPlace)
{
    Load("SELECT O.ORDERNO FROM ORDERS O WHERE O.AMOUNT > 1 AND O.CUSTNO = 1 AND O.ORDERNO < 13");
    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 2, 2);
        ClickBar(page, KvlDlgToolBar::kRemove);
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND CUSTNO = 1"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{1})) << "the new last line";
        SelectLines(page, 0, 1);
        // The Delete key takes the same path for a range as the bar does for a line, and here it
        // empties the list.
        QTest::keyClick(page.ConditionList(), Qt::Key_Delete);
        EXPECT_TRUE(Shown(page).empty());
        EXPECT_TRUE(Selected(page).empty());
        // An empty list also reports 0 as its first selected line, so FirstSelected alone does not
        // tell whether anything is selected.
        EXPECT_EQ(page.FirstSelected(), 0);
    });
    // With its last condition gone the clause is empty, and the statement has to run as if it
    // never had a WHERE.
    EXPECT_EQ(Where(), "");
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO FROM ORDERS"));
}

TEST_F(ConditionsPageTest, AndOnAConditionOverTwoTablesAnnouncesTheJoin)
{
    // Under OR the comparison of O.CUSTNO with C.CUSTNO is an ordinary condition and has a line.
    // Once it is ANDed it counts as a join, which this page does not list, so the page asks before
    // making the change.
    Load("SELECT O.ORDERNO FROM ORDERS O, CUSTOMERS C WHERE O.AMOUNT > 6 OR O.CUSTNO = C.CUSTNO");
    const std::string notice = Notice("O.CUSTNO = C.CUSTNO");
    OnConditions([&](KvlConditionsPage& page) {
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6", "OR O.CUSTNO = C.CUSTNO"}));
        SelectLines(page, 1, 1);
        // The answer has to be queued before the click, because the box opens and closes while the
        // click is being handled.
        Answers() = {IDCANCEL};
        Click(page, KvlConditionsPage::IDC_AND);
        EXPECT_EQ(Boxes(), (Lines{notice}));
        EXPECT_EQ(Shown(page)[1], "OR O.CUSTNO = C.CUSTNO") << "Cancel keeps OR";
        EXPECT_FALSE(page.IsModified());
        // Boxes keeps earlier messages, so it is emptied for the next comparison to see just the
        // second notice.
        Boxes().clear();
        Answers() = {IDOK};
        Click(page, KvlConditionsPage::IDC_AND);
        EXPECT_EQ(Boxes(), (Lines{notice}));
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6"})) << "the join leaves the list";
    });
    // The line has left the list but not the statement: the rows still have to be those of the two
    // tables joined on CUSTNO.
    EXPECT_EQ(Rows(), Expected("SELECT O.ORDERNO FROM ORDERS O, CUSTOMERS C WHERE O.AMOUNT > 6 AND "
                               "O.CUSTNO = C.CUSTNO"));
}

TEST_F(ConditionsPageTest, TheNoticeNamesBothJoinConditionsThatAndJoins)
{
    Load("SELECT O.ORDERNO FROM ORDERS O, CUSTOMERS C WHERE O.AMOUNT > 0 AND O.CUSTNO = C.CUSTNO OR "
         "O.ORDERNO = C.CUSTNO");
    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 2, 2);
        Answers() = {IDCANCEL};
        Click(page, KvlConditionsPage::IDC_AND);
    });
    // The model shows an ANDed comparison of two tables as a condition when
    // an OR follows it; the notice names it with the one being joined.
    ASSERT_FALSE(Boxes().empty());
    // The recorded boxes are still there after the sheet has closed. The ASSERT above keeps this
    // index from reading an empty list.
    EXPECT_EQ(Boxes()[0], Notice("O.CUSTNO = C.CUSTNO, O.ORDERNO = C.CUSTNO"));
}

TEST_F(ConditionsPageTest, NotRemovedFromAComparisonOfTwoTablesAnnouncesTheJoin)
{
    // A negated comparison is not a join, so it has a line even though it is ANDed. Taking the NOT
    // away would turn it into one, and the page gives the same notice as for And; Cancel leaves
    // the NOT in place.
    Load("SELECT O.ORDERNO FROM ORDERS O, CUSTOMERS C WHERE O.AMOUNT > 0 AND NOT O.CUSTNO = C.CUSTNO");
    OnConditions([](KvlConditionsPage& page) {
        ASSERT_EQ(Shown(page), (Lines{"AMOUNT > 0", "AND NOT O.CUSTNO = C.CUSTNO"}));
        SelectLines(page, 1, 1);
        Answers() = {IDCANCEL};
        Click(page, KvlConditionsPage::IDC_NOT);
        EXPECT_EQ(Boxes(), (Lines{Notice("O.CUSTNO = C.CUSTNO")}));
        EXPECT_EQ(Shown(page)[1], "AND NOT O.CUSTNO = C.CUSTNO");
    });
}

// RecordProperties leaves what it was given in these two variables for the test to read. A line of
// -1 means that it has not been called.
int gPropertiesLine = -1;
std::string gPropertiesWhere;

// Reads the WHERE clause during the call. Reading it after the sheet has closed would prove
// nothing, since OK writes the clauses back anyway.
int RecordProperties(DulSelectStatement& statement, unsigned long line, CWnd*)
{
    gPropertiesLine = static_cast<int>(line);
    CString where;
    statement.SubQueryAt(0).WhereClause().GetText(where);
    gPropertiesWhere = Str(where);
    return 1;
}

TEST_F(ConditionsPageTest, PropertiesGetsTheSelectedLineAndTheWrittenClauses)
{
    Load("SELECT O.ORDERNO FROM ORDERS O WHERE O.AMOUNT > 1 AND O.CUSTNO = 1");
    OnConditions(
        [](KvlConditionsPage& page) {
            ASSERT_NE(BarButton(page, KvlDlgToolBar::kProperties), nullptr);
            SelectLines(page, 1, 1);
            // Changes AND to OR on the page, so that the statement and the page differ unless the
            // page writes its clauses before calling back.
            Click(page, KvlConditionsPage::IDC_AND);
            // Resets the record, so that the 1 found below can come just from the double click.
            gPropertiesLine = -1;
            QListWidget* list = page.ConditionList();
            const QPoint line = list->visualItemRect(list->item(1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
            EXPECT_EQ(gPropertiesLine, 1);
            EXPECT_EQ(gPropertiesWhere, "O.AMOUNT > 1 OR O.CUSTNO = 1") << "the callback sees the page's change";
        },
        RecordProperties);
}

TEST_F(ConditionsPageTest, AddPutsTheConditionAfterTheSelectedLineAndSelectsIt)
{
    // Entry 0 of the tables combo lists the result columns, so rows 0, 1 and 2 are ORDERNO, CUSTNO
    // and AMOUNT in the order of this SELECT.
    Load("SELECT O.ORDERNO, O.CUSTNO, O.AMOUNT FROM ORDERS O");
    OnConditions([](KvlConditionsPage& page) {
        EXPECT_FALSE(Button(page, KvlConditionsPage::IDC_ADD)->isEnabled()) << "no value yet";
        AddCondition(page, 0, 2, ">", "1");
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{0}));
        EXPECT_TRUE(page.IsModified());
        EXPECT_EQ(page.Builder().ValueCombo(0).currentText(), "") << "the values are cleared";
        EXPECT_FALSE(Button(page, KvlConditionsPage::IDC_ADD)->isEnabled());
        AddCondition(page, 0, 0, "<>", "13");
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND ORDERNO <> 13"})) << "after line 0, the last";
        SelectLines(page, 0, 0);
        ClickLine(page, 0, Qt::ControlModifier);
        AddCondition(page, 0, 1, "IS NULL", "");
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND ORDERNO <> 13", "AND CUSTNO IS NULL"}))
            << "nothing selected: appended";
        EXPECT_EQ(page.Builder().OperatorsCombo().currentIndex(), 0) << "a null test gives the operator back";
        SelectLines(page, 1, 1);
        AddCondition(page, 0, 1, "=", "2");
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND ORDERNO <> 13", "AND CUSTNO = 2", "AND CUSTNO IS NULL"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{2}));
        SelectLines(page, 0, 0);
        AddCondition(page, 0, 0, "<", "20");
        EXPECT_EQ(Shown(page)[1], "AND ORDERNO < 20") << "after line 0, not at the end";
        EXPECT_EQ(Selected(page), (std::vector<int>{1}));
        SelectLines(page, 4, 4);
        Click(page, KvlConditionsPage::IDC_AND);
    });
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO, CUSTNO, AMOUNT FROM ORDERS WHERE AMOUNT > 1 AND ORDERNO < 20 "
                               "AND ORDERNO <> 13 AND CUSTNO = 2 OR CUSTNO IS NULL"));
    EXPECT_NE(Rows(), "");
}

TEST_F(ConditionsPageTest, ASumConditionLandsInHaving)
{
    Load("SELECT O.CUSTNO, SUM(O.AMOUNT) FROM ORDERS O WHERE O.ORDERNO > 0 GROUP BY O.CUSTNO");
    OnConditions([](KvlConditionsPage& page) {
        // Row 1 of the result columns is SUM(O.AMOUNT). A condition on a sum cannot stand in
        // WHERE, so it has to go to HAVING, whose lines come after those of WHERE.
        AddCondition(page, 0, 1, ">", "6");
        EXPECT_EQ(Shown(page), (Lines{"ORDERNO > 0", "AND SUM( AMOUNT ) > 6"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{1}));
    });
    EXPECT_EQ(Clause(true), "SUM( O.AMOUNT ) > 6");
    EXPECT_EQ(Clause(false), "O.ORDERNO > 0");
    EXPECT_EQ(Rows(), Expected("SELECT CUSTNO, SUM(AMOUNT) FROM ORDERS WHERE ORDERNO > 0 GROUP BY CUSTNO "
                               "HAVING SUM(AMOUNT) > 6"));
}

TEST_F(ConditionsPageTest, AConditionThatBecomesAJoinIsAddedOnce)
{
    Load("SELECT O.ORDERNO, C.NAME FROM ORDERS O, CUSTOMERS C");
    OnConditions([](KvlConditionsPage& page) {
        // Entry 1 is the first table, ORDERS, and its row 1 is CUSTNO. Comparing it with a column
        // of the other table makes the new condition a join as soon as it is added.
        AddCondition(page, 1, 1, "=", "C.CUSTNO"); // ORDERS.CUSTNO
        ASSERT_EQ(Boxes(), (Lines{Notice("O.CUSTNO = C.CUSTNO")}));
        EXPECT_TRUE(Shown(page).empty()) << "the Tables page shows it";
        EXPECT_TRUE(page.IsModified());
        EXPECT_EQ(page.Builder().ValueCombo(0).currentText(), "");
        AddCondition(page, 1, 2, ">", "6");
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{0}));
    });
    // A single entry here shows that the join condition was stored once, although Add also had to
    // go through the notice.
    EXPECT_EQ(Conditions(1), (Lines{"O.CUSTNO = C.CUSTNO"})) << Where();
    EXPECT_EQ(Rows(), Expected("SELECT O.ORDERNO, C.NAME FROM ORDERS O, CUSTOMERS C WHERE O.CUSTNO = C.CUSTNO "
                               "AND O.AMOUNT > 6"));
    EXPECT_NE(Rows(), "");
}

TEST_F(ConditionsPageTest, ExpressionAddsTypedTextAndSelectsItsLine)
{
    Load("SELECT O.ORDERNO, O.AMOUNT FROM ORDERS O WHERE O.CUSTNO = 1 AND O.ORDERNO > 0");
    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 0, 0);
        ClickLine(page, 0, Qt::ControlModifier);
        PickColumn(page.Builder(), 0, 1);
        PickOperator(page.Builder(), "BETWEEN");
        // The steps for the dialog are set up before the click, because the click does not return
        // until the modal dialog has closed. The dialog opens with the column and operator chosen
        // in the builder, and setPlainText replaces that start with the full condition.
        OnModal<KvlExpressionDialog>([](KvlExpressionDialog* dialog) {
            auto* edit = dialog->findChild<QPlainTextEdit*>();
            EXPECT_EQ(edit->toPlainText(), "O.AMOUNT BETWEEN ");
            edit->setPlainText("O.AMOUNT BETWEEN 5 AND 8");
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
        });
        Click(page, KvlConditionsPage::IDC_EXPRESSION);
        EXPECT_EQ(Shown(page), (Lines{"CUSTNO = 1", "AND ORDERNO > 0", "AND AMOUNT BETWEEN 5 AND 8"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{2}));
        EXPECT_TRUE(page.IsModified());
    });
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO, AMOUNT FROM ORDERS WHERE CUSTNO = 1 AND ORDERNO > 0 "
                               "AND AMOUNT BETWEEN 5 AND 8"));
}

// Which dialog a modal window is, and whether the test cancelled it.
std::string gOpened;

// Has to be called before the click that opens the dialog. It records the dialog's kind by its
// class and then cancels it, so the line being edited stays unchanged.
void NoteAndCancel()
{
    OnModal<QDialog>([](QDialog* dialog) {
        gOpened = dynamic_cast<KvlConditionsDialog*>(dialog) != nullptr   ? "conditions"
                  : dynamic_cast<KvlExpressionDialog*>(dialog) != nullptr ? "expression"
                                                                          : "other";
        dialog->reject();
    });
}

TEST_F(ConditionsPageTest, EditOpensTheDialogThatCanShowTheLine)
{
    Load("SELECT O.ORDERNO, O.CUSTNO FROM ORDERS O WHERE O.CUSTNO = 1 AND O.AMOUNT BETWEEN 1 AND 9 "
         "AND O.ORDERNO IN (10, 12) AND O.ORDERNO IN (SELECT I.ORDERNO FROM ITEMS I) "
         "AND EXISTS (SELECT I2.ORDERNO FROM ITEMS I2 WHERE I2.QTY > 3) AND O.AMOUNT + 1 > 2");
    OnConditions([](KvlConditionsPage& page) {
        const struct {
            int line;
            const char* opened;
        } cases[] = {
            {0, "conditions"}, {1, "conditions"}, {2, "conditions"}, {3, "expression"},
            {4, "expression"}, {5, "expression"}, // an expression on the left
        };
        const Lines before = Shown(page);
        for (const auto& c : cases) {
            SelectLines(page, c.line, c.line);
            // Emptied for each line, so that a click that opens nothing shows up as an empty
            // string and not as the kind of the previous dialog.
            gOpened.clear();
            NoteAndCancel();
            Click(page, KvlConditionsPage::IDC_EDIT);
            EXPECT_EQ(gOpened, c.opened) << before[c.line];
        }
        EXPECT_EQ(Shown(page), before) << "cancelled: nothing changed";
        EXPECT_FALSE(page.IsModified());

        // Without a properties callback a double click edits.
        OnModal<KvlConditionsDialog>([](KvlConditionsDialog* dialog) {
            // The dialog has to open with the value of the line, here the 1 of CUSTNO = 1, before
            // it is changed to 2.
            KvlConditionBuilder& builder = dialog->Builder();
            EXPECT_EQ(builder.ValueCombo(0).currentText(), "1");
            builder.ValueCombo(0).setEditText("2");
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
        });
        QListWidget* list = page.ConditionList();
        const QPoint line = list->visualItemRect(list->item(0)).center();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
        EXPECT_EQ(Shown(page)[0], "CUSTNO = 2");
        EXPECT_EQ(Selected(page), (std::vector<int>{0}));
        EXPECT_TRUE(page.IsModified());

        SelectLines(page, 4, 4);
        OnModal<KvlExpressionDialog>([](KvlExpressionDialog* dialog) {
            auto* edit = dialog->findChild<QPlainTextEdit*>();
            edit->setPlainText("EXISTS (SELECT I2.ORDERNO FROM ITEMS I2 WHERE I2.QTY > 1)");
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
        });
        Click(page, KvlConditionsPage::IDC_EDIT);
        EXPECT_EQ(Selected(page), (std::vector<int>{4}));
    });
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO, CUSTNO FROM ORDERS O WHERE CUSTNO = 2 AND AMOUNT BETWEEN 1 AND 9 "
                               "AND ORDERNO IN (10, 12) AND ORDERNO IN (SELECT ORDERNO FROM ITEMS) "
                               "AND EXISTS (SELECT ORDERNO FROM ITEMS WHERE QTY > 1) AND AMOUNT + 1 > 2"));
}

TEST_F(ConditionsPageTest, AVariableOfAnotherValueTypeMayTakeTheConditionsType)
{
    // Both variables start out holding one value, while BETWEEN needs a range and IN a list, so
    // each Add below brings up the question about the value type.
    auto* range = new DulVariable("&&AMT", SqlInteger, OneValue);
    auto* list = new DulVariable("&&NOS", SqlInteger, OneValue);
    m_globals->AddVariable(range);
    m_globals->AddVariable(list);
    m_attributes.UsesVariables(1);
    Load("SELECT O.ORDERNO, O.AMOUNT FROM ORDERS O");
    OnConditions([](KvlConditionsPage& page) {
        Answers() = {IDYES};
        // One variable typed as the first value stands for both ends of the range, so the line
        // shows &&AMT twice and the second value is left empty.
        AddCondition(page, 0, 1, "BETWEEN", "&&AMT");
        Answers() = {IDNO};
        AddCondition(page, 0, 0, "IN", "&&NOS");
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT BETWEEN &&AMT AND &&AMT", "AND ORDERNO IN( &&NOS )"}));
    });
    const std::string mismatch = "The value type on the variable does not match the condition you have selected.  "
                                 "Do you want to change the variable's value type to match the condition?";
    EXPECT_EQ(Boxes(), (Lines{mismatch, mismatch}));
    EXPECT_EQ(range->GetValueType(), RangeOfValues) << "Yes";
    EXPECT_EQ(list->GetValueType(), OneValue) << "No";
    // The variable changed to a range supplies both ends, 5 and 8. The other kept its single
    // value, so its IN list holds just 11.
    range->SetValue("5");
    range->SetValue2("8");
    list->SetValue("11");
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO, AMOUNT FROM ORDERS WHERE AMOUNT BETWEEN 5 AND 8 AND ORDERNO IN (11)"));
    EXPECT_NE(Rows(), "");
}

TEST_F(ConditionsPageTest, AValueComboDropsDownWithTheColumnsValues)
{
    Load("SELECT O.ORDERNO, O.CUSTNO FROM ORDERS O");
    OnConditions([](KvlConditionsPage& page) {
        PickColumn(page.Builder(), 0, 1);
        PickOperator(page.Builder(), "=");
        ASSERT_TRUE(page.Builder().CombosShown());
        DulOwnerDrawComboBox& values = page.Builder().ValueCombo(0);
        // Opening the popup is the step under test: the list has to hold the distinct CUSTNO
        // values of the table by then.
        values.showPopup();
        QStringList entries;
        for (int entry = 0; entry < values.count(); ++entry)
            entries << values.itemText(entry);
        values.hidePopup();
        // Sorts a copy, so the check does not depend on the order of the combo, and findText below
        // still gives the entry's own index.
        entries.sort();
        EXPECT_EQ(entries, (QStringList{"1", "2", "9"}));
        const int two = values.findText("2");
        values.setCurrentIndex(two);
        // setCurrentIndex does not emit activated, which Qt keeps for a choice by the user, so the
        // signal is sent by hand.
        emit values.activated(two);
        Click(page, KvlConditionsPage::IDC_ADD);
        EXPECT_EQ(Shown(page), (Lines{"CUSTNO = 2"}));
    });
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO, CUSTNO FROM ORDERS WHERE CUSTNO = 2"));
}

} // namespace
