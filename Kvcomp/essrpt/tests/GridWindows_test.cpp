// Numbers as users type them, the result grid and its combo box, the
// top/bottom, sort, restriction and calculation dialogs, driven offscreen on a run of
// Sample.Basic with two data columns over two column dimensions and a
// calculated column between them.
#include "EssReportMaker.h"
#include "EssSessionFixture.h"
#include "EssUserNumbers.h"
#include "EssWindowScript.h"
#include "EssbaseReportXml.h"
#include "EssbaseResultSet.h"
#include "dialogs/ColumnCombo.h"
#include "dialogs/CalcEditDialog.h"
#include "dialogs/CalculationsDialog.h"
#include "dialogs/CountEdit.h"
#include "dialogs/DataSortDialog.h"
#include "dialogs/RestrictDialog.h"
#include "dialogs/RestrictionDialog.h"
#include "dialogs/ResultGridCtrl.h"
#include "dialogs/TopBottomDialog.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDialog>
#include <QHeaderView>
#include <QLineEdit>
#include <QTreeWidget>
#include <QTest>
#include <QVBoxLayout>

#include <cmath>

namespace {

using namespace EssReportMaker;
using Typed = EssUserNumbers::Typed;

// Blanks around the number pass, a thousands separator does not. Words and hexadecimal forms that
// the C library's own number reading takes, such as "nan", "inf" and "0x10", are refused. Overflow
// has results of its own, by sign, so that the dialog can tell "too large" from "too small", while
// the tiny 4.9e-324 still counts as finite.
TEST(EssUserNumbers, ARestrictionNumberReadsWholeInTheUsersForm)
{
    const struct {
        const char* text;
        const char* symbol;
        Typed typed;
        double value;
    } cases[] = {
        {"1,5", ",", Typed::kFinite, 1.5},          {" -2,25 ", ",", Typed::kFinite, -2.25},
        {"1.5", ".", Typed::kFinite, 1.5},          {"4,9e-324", ",", Typed::kFinite, 4.9e-324},
        {"1.000,5", ",", Typed::kNotANumber, 0},    {"1,5", ".", Typed::kNotANumber, 0},
        {"12abc", ",", Typed::kNotANumber, 0},      {"nan", ".", Typed::kNotANumber, 0},
        {"inf", ".", Typed::kNotANumber, 0},        {"0x10", ".", Typed::kNotANumber, 0},
        {"", ",", Typed::kNotANumber, 0},           {"1e400", ".", Typed::kPositiveInfinity, 0},
        {"-1e400", ".", Typed::kNegativeInfinity, 0},
    };
    for (const auto& c : cases) {
        double value = 0;
        EXPECT_EQ(EssUserNumbers::ReadNumber(c.text, c.symbol, value), c.typed) << c.text;
        if (c.typed == Typed::kFinite) {
            EXPECT_EQ(value, c.value) << c.text;
        }
    }
    // Numbers are written in their short form with the user's symbol and without grouping, so what
    // is shown can be typed back: 1e20 becomes "1e+20".
    EXPECT_EQ(EssUserNumbers::ShowNumber(1.5, ","), "1,5");
    EXPECT_EQ(EssUserNumbers::ShowNumber(1e20, ","), "1e+20");
}

// Only digits with blanks around them pass, so even "+3" is refused. 2147483647 is the largest
// 32-bit int and still reads; 99999999999 does not fit and is refused rather than cut.
TEST(EssUserNumbers, ACountIsAWholeIntegerAboveZero)
{
    const std::pair<const char*, int> cases[] = {{"10", 10}, {" 40000 ", 40000}, {"2147483647", 2147483647},
                                                 {"0", -1},  {"-3", -1},         {"+3", -1},
                                                 {"12abc", -1}, {"abc", -1},     {"99999999999", -1},
                                                 {"", -1},   {"1.5", -1}};
    for (const auto& [text, expected] : cases) {
        // Refused texts expect -1, the start value, so the same comparison also proves that a
        // failed read leaves the caller's count untouched.
        int count = -1;
        EXPECT_EQ(EssUserNumbers::ReadCount(text, count), expected > 0) << text;
        EXPECT_EQ(count, expected) << text;
    }
}

TEST(EssColumnCombo, ThePopupStaysWithinTenPixelsOfTheDialog)
{
    // The dialog spans x from 100 to 400, so the popup may use 90 to 410. The first box has its
    // middle at 250, and a popup 80 wide starts at 250 - 40 = 210. The third would start at 370 -
    // 100 = 270 and end at 470, so it moves back to 410 - 200 = 210. A popup 500 wide is cut to
    // 320, and its height grows from 50 to 50 + 16 = 66.
    const QRect dialog(100, 100, 300, 200);
    const struct {
        QRect box;
        QSize popup;
        QRect placed;
    } cases[] = {
        {{200, 150, 100, 20}, {80, 50}, {210, 170, 80, 50}},   // centred under the box
        {{100, 150, 40, 20}, {200, 50}, {90, 170, 200, 50}},   // held 10 pixels left of the dialog
        {{350, 150, 40, 20}, {200, 50}, {210, 170, 200, 50}},  // ends 10 pixels right of it
        {{200, 150, 100, 20}, {500, 50}, {90, 170, 320, 66}},  // narrowed, a scroll bar's height added
    };
    for (const auto& c : cases)
        EXPECT_EQ(ColumnCombo::PopupPlace(c.box, c.popup, dialog, 16), c.placed) << c.box.x();
}

// Records the grid's messages to its owner.
class GridOwner : public QWidget {
public:
    // Pairs of message number and column, in the order of arrival; the click test relies on that
    // order for the first and the last entry.
    std::vector<std::pair<unsigned, int>> told;

protected:
    bool event(QEvent* event) override
    {
        if (auto* message = KvWindowMessage::From(event)) {
            // WParam carries a pointer to the notification. Only the column number is taken out of
            // it here, so the list doesn't depend on how long the grid keeps the structure.
            told.emplace_back(message->Message(), reinterpret_cast<EssGridNotify*>(message->WParam())->iSubItem);
            message->SetResult(1);
            return true;
        }
        return QWidget::event(event);
    }
};

// Runs a report once per test, so that dialogs and grids have a real result to show. Its data
// columns are Sales and COGS, both for Qtr1, with the calculated Margin between them; the tests
// count on this order when they pick columns by index.
class EssGridWindowsTest : public EssSessionTest {
protected:
    void SetUp() override
    {
        EssSessionTest::SetUp();
        EssWindowApplication();
        ASSERT_TRUE(LoggedInOnSample(m_report));
        m_report.colDimensions.Add(Dimension("Measures", {{"Sales"}, {"COGS"}}));
        m_report.colDimensions.Add(Dimension("Year", {{"Qtr1"}}));
        m_report.rowDimensions.Add(Dimension("Market", {{"East", kEssSelChildren}}));
        EssbaseCalculation margin;
        int at = 0;
        // Formulas number the data columns alone: C2 is COGS here, although COGS is the third
        // column once Margin stands between the two. The 2 is the highest column the formula may
        // name.
        ASSERT_TRUE(margin.SetFormula("C1 - C2", 2, at, nullptr, true));
        margin.SetName("Margin");
        margin.SetPosition(1);
        m_report.calculations.Add(margin);
        CString message;
        // The run hands its result set over through m_result, and TearDown gives it back with
        // Release.
        ASSERT_EQ(m_report.Run(true, m_result, message), 1) << message;
        ASSERT_EQ(m_result->GetColumnCount(), 4);
    }
    void TearDown() override
    {
        // TearDown also runs after an assertion in SetUp has failed, and then there may be no
        // result to release.
        if (m_result != nullptr)
            m_result->Release();
    }

    // The heading comes first and then the cells from top to bottom. A cell without an item reads
    // as an empty text, so it compares equal to a blank one.
    static QStringList Column(const QTableWidget& grid, int column)
    {
        QStringList texts{grid.horizontalHeaderItem(column)->text()};
        for (int row = 0; row < grid.rowCount(); ++row)
            texts << (grid.item(row, column) != nullptr ? grid.item(row, column)->text() : QString());
        return texts;
    }

    // The context must be declared before the report, which is constructed from it: members are
    // built in the order of their declaration and destroyed in reverse.
    EssRptContext m_context{nullptr};
    EssbaseReport m_report{m_context};
    EssbaseResultSet* m_result = nullptr;
};

// With the last argument true the columns are numbered as in the report, so COGS is C3. With false
// only data columns are shown and numbered among themselves, so COGS is C2, the number a formula
// uses for it.
TEST_F(EssGridWindowsTest, TheGridShowsEveryColumnOrTheDataColumnsNumberedWithoutGaps)
{
    ResultGridCtrl all;
    all.Fill("C", *m_result, true);
    ASSERT_EQ(all.ColumnCount(), 3);
    EXPECT_EQ(Column(all, 0), (QStringList{"C1", "Sales", "Qtr1"}));
    EXPECT_EQ(Column(all, 1), (QStringList{"C2", "Margin", ""})) << "a calculation's name only";
    EXPECT_EQ(Column(all, 2), (QStringList{"C3", "COGS", "Qtr1"}));

    ResultGridCtrl data;
    data.Fill("C", *m_result, false);
    ASSERT_EQ(data.ColumnCount(), 2);
    EXPECT_EQ(Column(data, 1), (QStringList{"C2", "COGS", "Qtr1"}));

    // Removing a column leaves the headings of the others alone: C2 and C3 keep their numbers
    // though they now stand at 0 and 1. A heading therefore names the report's column, not the
    // place in the grid.
    all.RemoveColumn(0);
    ASSERT_EQ(all.ColumnCount(), 2);
    EXPECT_EQ(Column(all, 0), (QStringList{"C2", "Margin", ""}));
    EXPECT_EQ(Column(all, 1), (QStringList{"C3", "COGS", "Qtr1"}));
}

// The grid sits in a window of its own class of owner, which records what it is told. The clicks
// go to the viewports, because that is where Qt's item views and headings take mouse events.
TEST_F(EssGridWindowsTest, ClicksOnCellsAndHeadingsTellTheOwner)
{
    GridOwner owner;
    auto* grid = new ResultGridCtrl(&owner);
    (new QVBoxLayout(&owner))->addWidget(grid);
    grid->Fill("C", *m_result, true);
    owner.resize(400, 200);
    owner.show();
    // Cell and heading positions are only settled once the window has been laid out and shown, so
    // the clicks must wait for this.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&owner));
    const QRect cell = grid->visualRect(grid->model()->index(0, 2));
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
    // Five pixels into the section hits the heading itself and stays clear of its edge, where a
    // press would start resizing.
    const int heading = grid->horizontalHeader()->sectionViewportPosition(1) + 5;
    QTest::mouseClick(grid->horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(heading, 5));
    EXPECT_EQ(grid->GetSelectedColumn(), 1);
    ASSERT_FALSE(owner.told.empty());
    // The single click on the cell must come first and the heading click last. The message of the
    // double click is searched for in between, since the test doesn't fix how many messages a
    // double click brings in all.
    EXPECT_EQ(owner.told.front(), std::make_pair(1523u, 2));
    EXPECT_NE(std::find(owner.told.begin(), owner.told.end(), std::make_pair(1522u, 2)), owner.told.end());
    EXPECT_EQ(owner.told.back(), std::make_pair(1523u, 1));
}

// Checks on a real screen layout what the placement test checks with bare numbers, and then that a
// click in the popup both chooses the column and closes it.
TEST_F(EssGridWindowsTest, TheComboDropsDownAGridNearItsDialog)
{
    QDialog dialog;
    auto* combo = new ColumnCombo(&dialog);
    combo->setAccessibleName("column");
    (new QVBoxLayout(&dialog))->addWidget(combo);
    combo->Fill("C", m_result, true);
    EXPECT_EQ(combo->count(), 3);
    EXPECT_EQ(combo->itemText(1), "Margin");
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
    combo->showPopup();
    // The popup grid exists only while it is dropped down; the combo returns null again after the
    // choice, which the last line waits for.
    ResultGridCtrl* popup = combo->Popup();
    ASSERT_NE(popup, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(popup));
    EXPECT_GE(popup->geometry().left(), dialog.frameGeometry().left() - 10);
    EXPECT_LE(popup->geometry().right(), dialog.frameGeometry().right() + 10);
    const QRect cell = popup->visualRect(popup->model()->index(0, 2));
    QTest::mouseClick(popup->viewport(), Qt::LeftButton, {}, cell.center());
    EXPECT_EQ(combo->currentIndex(), 2);
    // The popup need not be gone when the click returns, so the test lets events run until it is.
    EXPECT_TRUE(QTest::qWaitFor([combo] { return combo->Popup() == nullptr; }));
}

// For each bad text the script turns the top side on, types the text and presses OK, answers the
// message, and then cancels the dialog, which has stayed open. The stored 40000 must survive all
// this.
TEST_F(EssGridWindowsTest, TopBottomCountsMustReadWholeWhileTheirSideIsOn)
{
    m_report.topBottom.column = 1;
    m_report.topBottom.topCount = 40000;
    for (const char* count : {"0", "12abc", "abc", "99999999999"}) {
        SCOPED_TRACE(count);
        // The script must exist before the dialog is shown: showing it blocks until it closes, and
        // the steps run from within that wait.
        EssWindowScript script(
            {[count](QWidget* window) {
                 EXPECT_EQ(Control<CountEdit>(window, TopBottomDialog::IDC_TOP_COUNT)->Text(), "40000");
                 Control<QAbstractButton>(window, TopBottomDialog::IDC_TOP)->click();
                 Control<CountEdit>(window, TopBottomDialog::IDC_TOP_COUNT)->SetText(count);
                 // OK brings up the message box, itself modal, so this is the last action of the
                 // step: the next step may run before the click returns.
                 Control<QAbstractButton>(window, IDOK)->click();
             },
             Box("Top and bottom rows need a column, and a whole count of at least 1 for each side that is on."),
             [](QWidget* window) { Control<QAbstractButton>(window, IDCANCEL)->click(); }});
        EXPECT_EQ(m_report.ShowTopBottom(nullptr), 0);
        // The script's click turns the side over rather than setting it, so each round has to
        // start with the side off.
        m_report.topBottom.top = false;
        EXPECT_EQ(m_report.topBottom.topCount, 40000) << "an unread count is not stored";
    }
}

// The combo counts from 0 over all columns, the report from 1: index 2, COGS, is stored as column
// 3. The group list has an entry ahead of the groups, so "Market" at index 1 is stored as group 0.
// Sort and ranking share that group, hence the check on orderBy.
TEST_F(EssGridWindowsTest, TopBottomStoresItsSidesColumnAndGroupForTheSortToo)
{
    m_report.topBottom.topCount = 40000;
    EssWindowScript script({[](QWidget* window) {
        EXPECT_FALSE(Control<QWidget>(window, TopBottomDialog::IDC_TOP_COUNT)->isEnabled());
        Control<QAbstractButton>(window, TopBottomDialog::IDC_TOP)->click();
        EXPECT_TRUE(Control<QWidget>(window, TopBottomDialog::IDC_TOP_COUNT)->isEnabled());
        Control<QComboBox>(window, TopBottomDialog::IDC_COLUMN)->setCurrentIndex(2);
        auto* group = Control<QComboBox>(window, TopBottomDialog::IDC_GROUP);
        EXPECT_EQ(group->itemText(1), "Market");
        group->setCurrentIndex(1);
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    ASSERT_EQ(m_report.ShowTopBottom(nullptr), 1);
    EXPECT_TRUE(m_report.topBottom.top);
    EXPECT_EQ(m_report.topBottom.topCount, 40000) << "a stored count above the arrows' range stays";
    EXPECT_EQ(m_report.topBottom.column, 3);
    EXPECT_EQ(m_report.topBottom.rowGroup, 0);
    EXPECT_EQ(m_report.orderBy.rowGroup, 0);

    // The side was left on by the first script, so this click turns it off. Its count is then not
    // read at all, and even "abc" does not hold up OK.
    EssWindowScript off({[](QWidget* window) {
        Control<QAbstractButton>(window, TopBottomDialog::IDC_TOP)->click();
        Control<CountEdit>(window, TopBottomDialog::IDC_TOP_COUNT)->SetText("abc");
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    EXPECT_EQ(m_report.ShowTopBottom(nullptr), 1) << "with both sides off any values pass";
    EXPECT_FALSE(m_report.topBottom.top);
}

// The user's decimal symbol is the comma while it lives.
class GermanNumbers {
public:
    // The default locale belongs to the whole process. Resetting it in the destructor also covers
    // a test that leaves early through a failed assertion, so later tests find the C locale again.
    GermanNumbers() { QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany)); }
    ~GermanNumbers() { QLocale::setDefault(QLocale::c()); }
};

// Columns count from 0 over the data columns, so 0 is Sales and 1 is COGS. As the restriction list
// shows them, comparison 0 is ">", 4 is "=" and 6 is "is missing", where the value plays no part;
// operator 0 is AND and 1 is OR.
EssbaseRestriction Condition(int left, int comparison, double value, int logicalOperator = 0)
{
    EssbaseRestriction restriction;
    restriction.leftColumn = left;
    restriction.comparison = comparison;
    restriction.rightValue = value;
    restriction.logicalOperator = logicalOperator;
    return restriction;
}

EssWindowScript::Step TypeNumber(const char* text)
{
    // The step keeps the pointer and not a copy of the text, so the text must live until the step
    // has run; the callers pass literals.
    return [text](QWidget* window) {
        Control<QLineEdit>(window, RestrictionDialog::IDC_NUMBER)->setText(text);
        Control<QAbstractButton>(window, IDOK)->click();
    };
}

EssWindowScript::Step Cancel()
{
    return [](QWidget* window) { Control<QAbstractButton>(window, IDCANCEL)->click(); };
}

// For each refused text the dialog first gets an empty field and then the text itself. Both times
// it must stay open with the right message, and after Cancel the restriction still holds 2.5. The
// last part shows that blanks around " 1,5 " do no harm.
TEST_F(EssGridWindowsTest, ARestrictionNumberMustReadWholeInTheUsersForm)
{
    GermanNumbers german;
    const std::pair<const char*, const char*> refused[] = {
        {"1.000,5", "Type a number, with the decimal symbol of your settings and no thousands separators."},
        {"12abc", "Type a number, with the decimal symbol of your settings and no thousands separators."},
        {"nan", "Type a number, with the decimal symbol of your settings and no thousands separators."},
        {"1e400", "The number is too large."},
        {"-1e400", "The number is too small."}};
    EssbaseRestriction restriction = Condition(0, 0, 2.5);
    for (const auto& [typed, message] : refused) {
        SCOPED_TRACE(typed);
        // A step waits for another window than the one before it acted on, so steps for the dialog
        // and steps for its message boxes have to alternate.
        EssWindowScript script({[](QWidget* window) {
                                    EXPECT_EQ(Control<QLineEdit>(window, RestrictionDialog::IDC_NUMBER)->text(),
                                              "2,5");
                                    // A step is a plain function and can be called within another.
                                    // Here it empties the field and presses OK, which must bring
                                    // the first message.
                                    TypeNumber("")(window);
                                },
                                Box("Type a number, with the decimal symbol of your settings and no thousands "
                                    "separators."),
                                TypeNumber(typed), Box(message), Cancel()});
        RestrictionDialog dialog(m_result, restriction, nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(restriction.rightValue, 2.5);
    }
    EssWindowScript script({TypeNumber(" 1,5 ")});
    RestrictionDialog dialog(m_result, restriction, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(restriction.rightValue, 1.5);
}

// The first OK finds no column at all. The second finds COGS on the left but nothing on the right.
// With a prompt on the right no second column is needed, and the dialog makes up a variable
// itself.
TEST_F(EssGridWindowsTest, ARestrictionNeedsItsColumnsAndAPromptGetsItsDefaultVariable)
{
    EssbaseRestriction restriction;
    EssWindowScript script({[](QWidget* window) { Control<QAbstractButton>(window, IDOK)->click(); },
                            Box("Choose the columns to compare."),
                            [](QWidget* window) {
                                Control<QComboBox>(window, RestrictionDialog::IDC_LEFT)->setCurrentIndex(1);
                                Control<QAbstractButton>(window, RestrictionDialog::IDC_BY_COLUMN)->click();
                                // Only the field of the chosen kind can be edited, so turning to a
                                // column enables the right-hand column and disables the number.
                                EXPECT_TRUE(Control<QWidget>(window, RestrictionDialog::IDC_RIGHT)->isEnabled());
                                EXPECT_FALSE(Control<QWidget>(window, RestrictionDialog::IDC_NUMBER)->isEnabled());
                                Control<QAbstractButton>(window, IDOK)->click();
                            },
                            Box("Choose the columns to compare."),
                            [](QWidget* window) {
                                Control<QAbstractButton>(window, RestrictionDialog::IDC_BY_PROMPT)->click();
                                Control<QAbstractButton>(window, IDOK)->click();
                            }});
    RestrictionDialog dialog(m_result, restriction, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(restriction.leftColumn, 1);
    EXPECT_EQ(restriction.rightKind, EssbaseRestriction::kVariable);
    ASSERT_NE(restriction.GetVariable(), nullptr);
    // The variable is named after the left column: "COGS Qtr1" loses its blank and gets "&" in
    // front. The prompt's text keeps the blank and spells out the comparison.
    EXPECT_EQ(std::string(restriction.GetPromptDisplayText()), "&COGSQtr1") << "a variable's name holds no blanks";
    EXPECT_EQ(std::string(restriction.GetVariable()->PromptText()),
              "Enter the value for COGS Qtr1 is greater than:");

    EssWindowScript missing({[](QWidget* window) {
        // Index 6 tests for a missing value and has no right-hand side, so the choices for it are
        // disabled. On OK the variable from the round before must be dropped, or the report would
        // go on asking for it.
        Control<QComboBox>(window, RestrictionDialog::IDC_COMPARISON)->setCurrentIndex(6);
        for (int id : {RestrictionDialog::IDC_BY_NUMBER, RestrictionDialog::IDC_BY_PROMPT, RestrictionDialog::IDC_PROMPT})
            EXPECT_FALSE(Control<QWidget>(window, id)->isEnabled()) << id;
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    RestrictionDialog again(m_result, restriction, nullptr);
    ASSERT_EQ(again.DoModal(), IDOK);
    EXPECT_EQ(restriction.comparison, 6);
    EXPECT_EQ(restriction.GetVariable(), nullptr) << "a missing-value test takes no variable";
}

// Gives each row as operator and condition with a bar between them, so that an empty operator in
// the first row shows up in the comparison.
QStringList Rows(QWidget* window)
{
    auto* list = Control<QTreeWidget>(window, RestrictDialog::IDC_LIST);
    QStringList rows;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        rows << (list->topLevelItem(i)->text(0) + "|" + list->topLevelItem(i)->text(1));
    return rows;
}

// The first row never shows its operator, but the operator stays stored. After the drag the COGS
// row's OR is hidden and the old first row shows its AND; once COGS is deleted, that AND is hidden
// again. The second remaining row keeps the OR it got from the toggle.
TEST_F(EssGridWindowsTest, TheRestrictionListDeletesTogglesAndReorders)
{
    GermanNumbers german;
    m_report.restrictions.Add(Condition(0, 0, 1.5));
    m_report.restrictions.Add(Condition(1, 6, 0, 1));
    m_report.restrictions.Add(Condition(0, 4, 7));
    EssWindowScript script({[](QWidget* window) {
        EXPECT_EQ(Rows(window), (QStringList{"|Sales Qtr1 > 1,5", "OR|COGS Qtr1 is missing ", "AND|Sales Qtr1 = 7"}));
        auto* list = Control<QTreeWidget>(window, RestrictDialog::IDC_LIST);
        // The old selection is cleared first so that the buttons act on this one row only.
        const auto pick = [list](int row) {
            list->clearSelection();
            list->setCurrentItem(list->topLevelItem(row));
        };
        pick(2);
        auto* toggle = Control<QAbstractButton>(window, RestrictDialog::IDC_TOGGLE);
        EXPECT_EQ(toggle->text(), "Change to &OR");
        toggle->click();
        EXPECT_EQ(Rows(window).at(2), "OR|Sales Qtr1 = 7");
        // The second row dragged to the top: the old first row now shows its operator.
        pick(1);
        auto* dialog = dynamic_cast<RestrictDialog*>(window);
        // The drop is called directly instead of being played with the mouse. Row 0 with no parent
        // index means in front of the first row, and the row that moves is the one picked before.
        dialog->Drop(list, 0, QModelIndex());
        EXPECT_EQ(Rows(window), (QStringList{"|COGS Qtr1 is missing ", "AND|Sales Qtr1 > 1,5", "OR|Sales Qtr1 = 7"}));
        pick(0);
        Control<QAbstractButton>(window, RestrictDialog::IDC_DELETE)->click();
        EXPECT_EQ(Rows(window), (QStringList{"|Sales Qtr1 > 1,5", "OR|Sales Qtr1 = 7"}));
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    ASSERT_EQ(m_report.ShowRestrict(nullptr), 1);
    ASSERT_EQ(m_report.restrictions.GetSize(), 2);
    EXPECT_EQ(m_report.restrictions[1].logicalOperator, 1);
}

// The refusal comes when New is pressed, before any restriction dialog opens: the step after the
// press already meets the message box.
TEST_F(EssGridWindowsTest, ATenthRestrictionIsRefused)
{
    for (int i = 0; i < RestrictDialog::kMostRestrictions; ++i)
        m_report.restrictions.Add(Condition(0, 0, i));
    EssWindowScript script({[](QWidget* window) {
                                Control<QAbstractButton>(window, RestrictDialog::IDC_NEW)->click();
                            },
                            Box("A report takes at most nine restrictions."), Cancel()});
    EXPECT_EQ(m_report.ShowRestrict(nullptr), 0);
    EXPECT_EQ(m_report.restrictions.GetSize(), RestrictDialog::kMostRestrictions);
}

// New opens the restriction dialog over the list, and its OK leads back to the list with the row
// added. The prompt's variable is checked among the report's variables after the list has been
// confirmed too.
TEST_F(EssGridWindowsTest, ANewRestrictionIsAddedAndItsPromptJoinsTheReportsVariables)
{
    EssWindowScript script({[](QWidget* window) {
                                Control<QAbstractButton>(window, RestrictDialog::IDC_NEW)->click();
                            },
                            [](QWidget* window) {
                                Control<QComboBox>(window, RestrictionDialog::IDC_LEFT)->setCurrentIndex(0);
                                Control<QAbstractButton>(window, RestrictionDialog::IDC_BY_PROMPT)->click();
                                Control<QAbstractButton>(window, IDOK)->click();
                            },
                            [](QWidget* window) {
                                EXPECT_EQ(Rows(window), QStringList{"|Sales Qtr1 > &SalesQtr1"});
                                Control<QAbstractButton>(window, IDOK)->click();
                            }});
    ASSERT_EQ(m_report.ShowRestrict(nullptr), 1);
    ASSERT_EQ(m_report.PromptVariables().GetSize(), 1);
}

QStringList Keys(QWidget* window)
{
    auto* dialog = dynamic_cast<DataSortDialog*>(window);
    QStringList keys;
    for (int shown = 0; shown < dialog->Keys()->ColumnCount(); ++shown) {
        // Dragging a heading changes only where it is shown, not its logical index. The keys are
        // therefore read in the order shown, which is the order of sorting, and then looked up by
        // logical index.
        const int key = dialog->Keys()->horizontalHeader()->logicalIndex(shown);
        keys << dialog->Keys()->horizontalHeaderItem(key)->text() + (dialog->IsAscending(key) ? " asc" : " desc");
    }
    return keys;
}

// Starts from two keys, with columns counted from 1, and ends with C3 descending alone. Remove
// acts on the key chosen by the heading click, C1, which stays chosen while it moves to second
// place.
TEST_F(EssGridWindowsTest, SortKeysAreMadeToggledReorderedAndRemoved)
{
    m_report.orderBy.columns = {{1, true}, {3, false}};
    EssWindowScript script({[](QWidget* window) {
        auto* dialog = dynamic_cast<DataSortDialog*>(window);
        EXPECT_EQ(Keys(window), (QStringList{"C1 asc", "C3 desc"}));
        EXPECT_FALSE(Control<QWidget>(window, DataSortDialog::IDC_REMOVE)->isEnabled());
        // A heading click turns its key round.
        QHeaderView* headings = dialog->Keys()->horizontalHeader();
        QTest::mouseClick(headings->viewport(), Qt::LeftButton, {}, QPoint(headings->sectionViewportPosition(0) + 5, 5));
        EXPECT_EQ(Keys(window), (QStringList{"C1 desc", "C3 desc"}));
        EXPECT_TRUE(Control<QWidget>(window, DataSortDialog::IDC_REMOVE)->isEnabled());
        // Only the direction the key does not have is on offer: after the click C1 is descending,
        // so Ascending is enabled and Descending is not.
        EXPECT_TRUE(Control<QWidget>(window, DataSortDialog::IDC_ASCENDING)->isEnabled());
        EXPECT_FALSE(Control<QWidget>(window, DataSortDialog::IDC_DESCENDING)->isEnabled());
        // Moving the section by call has the same effect as dragging the heading: section 1 goes
        // to place 0, and C3 becomes the first key.
        headings->moveSection(1, 0);
        EXPECT_EQ(Keys(window), (QStringList{"C3 desc", "C1 desc"}));
        Control<QAbstractButton>(window, DataSortDialog::IDC_REMOVE)->click();
        EXPECT_EQ(Keys(window), QStringList{"C3 desc"});
        Control<QComboBox>(window, DataSortDialog::IDC_GROUP)->setCurrentIndex(1);
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    ASSERT_EQ(m_report.ShowDataSort(nullptr), 1);
    ASSERT_EQ(m_report.orderBy.columns.size(), 1u);
    EXPECT_EQ(m_report.orderBy.columns[0].column, 3);
    EXPECT_FALSE(m_report.orderBy.columns[0].ascending);
    EXPECT_EQ(m_report.orderBy.rowGroup, 0);
    EXPECT_EQ(m_report.topBottom.rowGroup, 0) << "one group for sort and ranking";
}

// Tries the rule from both sides: first Margin is the key and Sales is to join it, then Sales is
// the key and Margin is to join. Both are refused, and the key that was there first remains.
TEST_F(EssGridWindowsTest, ACalculatedColumnIsOnlyEverTheOneSortKey)
{
    const std::string alone = "A calculated column can only be the one sort key.";
    EssWindowScript script({[](QWidget* window) {
                                auto* dialog = dynamic_cast<DataSortDialog*>(window);
                                const QRect cell = dialog->Columns()->visualRect(dialog->Columns()->model()->index(0, 1));
                                // Column 1 of this grid is Margin, and the double click makes it a
                                // key without a button; the new key starts as descending.
                                QTest::mouseDClick(dialog->Columns()->viewport(), Qt::LeftButton, {}, cell.center());
                                EXPECT_EQ(Keys(window), QStringList{"C2 desc"});
                                dialog->Columns()->SelectColumn(0);
                                Control<QAbstractButton>(window, DataSortDialog::IDC_ASCENDING)->click();
                            },
                            Box(alone),
                            [](QWidget* window) {
                                EXPECT_EQ(Keys(window), QStringList{"C2 desc"});
                                Control<QAbstractButton>(window, IDOK)->click();
                            }});
    ASSERT_EQ(m_report.ShowDataSort(nullptr), 1);
    ASSERT_EQ(m_report.orderBy.columns.size(), 1u);
    EXPECT_EQ(m_report.orderBy.columns[0].column, 2);

    m_report.orderBy.columns = {{1, true}};
    EssWindowScript second({[](QWidget* window) {
                                auto* dialog = dynamic_cast<DataSortDialog*>(window);
                                dialog->Columns()->SelectColumn(1);
                                Control<QAbstractButton>(window, DataSortDialog::IDC_DESCENDING)->click();
                            },
                            Box(alone), Cancel()});
    EXPECT_EQ(m_report.ShowDataSort(nullptr), 0);
}

// Entry 0 of the list is not Market, which is entry 1 and stored as 0. Since there are no sort
// keys, OK does not take this choice over, and the group the ranking shares stays as it was.
TEST_F(EssGridWindowsTest, WithoutSortKeysOkKeepsTheGroup)
{
    m_report.orderBy.rowGroup = 0;
    EssWindowScript script({[](QWidget* window) {
        Control<QComboBox>(window, DataSortDialog::IDC_GROUP)->setCurrentIndex(0);
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    ASSERT_EQ(m_report.ShowDataSort(nullptr), 1);
    EXPECT_TRUE(m_report.orderBy.columns.empty());
    EXPECT_EQ(m_report.orderBy.rowGroup, 0);
}

EssWindowScript::Step Calculation(const char* name, const char* formula)
{
    return [name, formula](QWidget* window) {
        // Makes sure that the press before has really opened the edit dialog. A failed assertion
        // leaves only this step, not the test around it.
        ASSERT_NE(dynamic_cast<CalcEditDialog*>(window), nullptr);
        Control<QLineEdit>(window, CalcEditDialog::IDC_NAME)->setText(name);
        Control<QLineEdit>(window, CalcEditDialog::IDC_FORMULA)->setText(formula);
        Control<QAbstractButton>(window, IDOK)->click();
    };
}

EssWindowScript::Step Press(int id)
{
    return [id](QWidget* window) { Control<QAbstractButton>(window, id)->click(); };
}

QStringList Names(QWidget* window)
{
    auto* list = Control<QTreeWidget>(window, CalculationsDialog::IDC_LIST);
    QStringList names;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        names << list->topLevelItem(i)->text(0);
    return names;
}

// Asking for the next handle uses one up, so Ratio gets counter + 1, Sum counter + 2 and Again
// counter + 3. Handles of deleted calculations are not given out a second time.
TEST_F(EssGridWindowsTest, NewCalculationsTakeConsecutiveHandlesAndDeletingTheLastDisablesEditing)
{
    const int counter = m_result->GetNextHandle();
    EssWindowScript script({Press(CalculationsDialog::IDC_NEW), Calculation("Ratio", "C1 / C2"),
                            Press(CalculationsDialog::IDC_NEW), Calculation("Sum <&\"", "C1 + C2"),
                            [](QWidget* window) {
                                EXPECT_EQ(Names(window), (QStringList{"Margin", "Ratio", "Sum <&\""}));
                                // No row is chosen between the presses, so each deletion has to
                                // leave another row current for the next one. The third empties
                                // the list, and Edit and Delete must then be disabled until a
                                // calculation is added.
                                for (int i = 0; i < 3; ++i)
                                    Control<QAbstractButton>(window, CalculationsDialog::IDC_DELETE)->click();
                                EXPECT_TRUE(Names(window).isEmpty());
                                EXPECT_FALSE(Control<QWidget>(window, CalculationsDialog::IDC_EDIT)->isEnabled());
                                EXPECT_FALSE(Control<QWidget>(window, CalculationsDialog::IDC_DELETE)->isEnabled());
                                Control<QAbstractButton>(window, CalculationsDialog::IDC_NEW)->click();
                            },
                            Calculation("Again", "C2"), [](QWidget* window) {
                                EXPECT_TRUE(Control<QWidget>(window, CalculationsDialog::IDC_EDIT)->isEnabled());
                                Control<QAbstractButton>(window, IDOK)->click();
                            }});
    // The deletions reach the report's list at once; what was added last stays.
    ASSERT_EQ(m_report.ShowCalculations(nullptr), 1);
    ASSERT_EQ(m_report.calculations.GetSize(), 1);
    EXPECT_EQ(std::string(m_report.calculations[0].GetName()), "Again");
    EXPECT_EQ(m_report.calculations[0].GetHandle(), counter + 3) << "Ratio and Sum took the two before";
}

// Buttons and grid add their piece to the formula and give the focus back to it, so that the user
// can go on typing. Without a chosen column the insert button adds nothing.
TEST_F(EssGridWindowsTest, AFormulaIsPutTogetherWithTheGridAndTheButtons)
{
    EssbaseCalculation calculation;
    EssWindowScript script({[](QWidget* window) {
        auto* formula = Control<QLineEdit>(window, CalcEditDialog::IDC_FORMULA);
        EXPECT_EQ(window->focusWidget(), formula);
        Control<QAbstractButton>(window, CalcEditDialog::IDC_INSERT_COLUMN)->click();
        EXPECT_EQ(formula->text(), "") << "no column chosen";
        auto* grid = Control<ResultGridCtrl>(window, CalcEditDialog::IDC_COLUMNS);
        EXPECT_EQ(grid->ColumnCount(), 2) << "data columns only";
        for (int id : {CalcEditDialog::IDC_OPEN}) Control<QAbstractButton>(window, id)->click();
        grid->SelectColumn(1);
        Control<QAbstractButton>(window, CalcEditDialog::IDC_INSERT_COLUMN)->click();
        Control<QAbstractButton>(window, CalcEditDialog::IDC_TIMES)->click();
        const QRect cell = grid->visualRect(grid->model()->index(0, 0));
        QTest::mouseDClick(grid->viewport(), Qt::LeftButton, {}, cell.center());
        for (int id : {CalcEditDialog::IDC_CLOSE, CalcEditDialog::IDC_DIVIDE, CalcEditDialog::IDC_MINUS,
                       CalcEditDialog::IDC_PLUS})
            Control<QAbstractButton>(window, id)->click();
        // The operators bring a blank on either side, so two in a row leave two blanks between
        // them. Such a text doesn't compile, which is why a whole formula is set before OK.
        EXPECT_EQ(formula->text(), "(C2 * C1) /  -  + ");
        EXPECT_EQ(window->focusWidget(), formula);
        formula->setText("(C2 * C1) / 2");
        Control<QLineEdit>(window, CalcEditDialog::IDC_NAME)->setText("Share");
        // The stored position is one less than the index in the list: index 2 gives position 1.
        Control<QComboBox>(window, CalcEditDialog::IDC_POSITION)->setCurrentIndex(2);
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    CalcEditDialog dialog(m_result, calculation, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(std::string(calculation.GetName()), "Share");
    EXPECT_EQ(calculation.GetPosition(), 1);
    EXPECT_EQ(std::string(calculation.GetText("C")), "(C2 * C1) / 2");
}

// After the message the caret stands where reading stopped: at 5, the start of "C0", or at 8, the
// end of "(C1 + C2", where the closing parenthesis was expected. The missing name is reported
// first, before the formula is looked at.
TEST_F(EssGridWindowsTest, AFormulaThatDoesNotReadShowsWhereItStops)
{
    const struct {
        const char* formula;
        const char* message;
        int caret;
    } cases[] = {
        {"C1 + C0", "The report has no such column.", 5},
        {"C1 + 1e400", "The number is too large.", 5},
        {"(C1 + C2", "A parenthesis is not closed.", 8},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.formula);
        EssbaseCalculation calculation;
        // The step fills this by reference while DoModal runs, so it can be checked only after the
        // dialog has closed; -1 would show that the step never ran.
        int caret = -1;
        EssWindowScript script({[](QWidget* window) { Control<QAbstractButton>(window, IDOK)->click(); },
                                Box("Give the calculation a name."), Calculation("Broken", c.formula), Box(c.message),
                                [&caret](QWidget* window) {
                                    caret = Control<QLineEdit>(window, CalcEditDialog::IDC_FORMULA)->cursorPosition();
                                    Control<QAbstractButton>(window, IDCANCEL)->click();
                                }});
        CalcEditDialog dialog(m_result, calculation, nullptr);
        EXPECT_EQ(dialog.DoModal(), IDCANCEL);
        EXPECT_EQ(caret, c.caret);
        EXPECT_EQ(std::string(calculation.GetName()), "") << "Cancel leaves the calculation as it was";
    }
}

// The drop row counts gaps before the move: for the first row, 0 and 1 are the gaps on its two
// sides and change nothing. A row of -1 stands for a drop below the last row and moves Margin to
// the end.
TEST_F(EssGridWindowsTest, CalculationsAreReorderedByDropping)
{
    for (const char* name : {"Two", "Three"}) {
        EssbaseCalculation more;
        more.SetName(name);
        m_report.calculations.Add(more);
    }
    EssWindowScript script({[](QWidget* window) {
        auto* dialog = dynamic_cast<CalculationsDialog*>(window);
        auto* list = Control<QTreeWidget>(window, CalculationsDialog::IDC_LIST);
        list->setCurrentItem(list->topLevelItem(0));
        dialog->Drop(list, 0, QModelIndex());
        dialog->Drop(list, 1, QModelIndex());
        EXPECT_EQ(Names(window), (QStringList{"Margin", "Two", "Three"})) << "on itself or just below: no change";
        dialog->Drop(list, -1, QModelIndex());
        EXPECT_EQ(Names(window), (QStringList{"Two", "Three", "Margin"}));
        // The list is now Two, Three, Margin, so index 1 is Three, and gap 0 puts it in front of
        // Two.
        list->setCurrentItem(list->topLevelItem(1));
        dialog->Drop(list, 0, QModelIndex());
        EXPECT_EQ(Names(window), (QStringList{"Three", "Two", "Margin"}));
        Control<QAbstractButton>(window, IDOK)->click();
    }});
    ASSERT_EQ(m_report.ShowCalculations(nullptr), 1);
    EXPECT_EQ(std::string(m_report.calculations[2].GetName()), "Margin");
}

// The characters <, & and the quotation mark have a meaning of their own in XML and must be
// escaped on writing and restored on reading. The name goes through the dialog first, so the test
// also shows that the dialog takes it as plain text.
TEST_F(EssGridWindowsTest, ACalculationNamedWithMarkupIsSavedAndReadBackWhole)
{
    EssbaseCalculation calculation;
    EssWindowScript script({Calculation("Sum <&\" x", "C1 + C2")});
    CalcEditDialog dialog(m_result, calculation, nullptr);
    ASSERT_EQ(dialog.DoModal(), IDOK);
    m_report.calculations.Add(calculation);
    EssbaseReportXml writer;
    const CString saved = writer.WriteDocument(m_report);
    EssbaseReport read(m_context);
    EssbaseReportXml reader;
    CString message;
    ASSERT_TRUE(reader.ReadDocument(saved, saved.GetLength(), read, message)) << message;
    // Margin from SetUp comes first, so the calculation added here is the second one read back.
    ASSERT_EQ(read.calculations.GetSize(), 2);
    EXPECT_EQ(std::string(read.calculations[1].GetName()), "Sum <&\" x");
}

} // namespace
