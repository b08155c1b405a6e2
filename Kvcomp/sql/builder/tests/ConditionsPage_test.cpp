// The Conditions page offscreen on SQLite through unixODBC: the lines of the
// WHERE and HAVING clauses, the one range of lines selected, AND and OR with
// the join notice, NOT on a line and on a group, grouping, moves that a group
// refuses, removes, and the statement's rows after the changes against
// hand-written queries.
#include "TablesPageTestSupport.h"

#include "KvlConditionsPage.h"

#include <KvQtString.h>

#include <QListWidget>
#include <QPushButton>
#include <QAction>
#include <QtTest/QTest>

#include <functional>

namespace {

using Lines = std::vector<std::string>;

const char kJoinNotice[] =
    "The condition < %1 > is a join condition.  To view or edit it, use the Join Tables dialog.";

std::string Notice(const std::string& text)
{
    std::string notice = kJoinNotice;
    notice.replace(notice.find("%1"), 2, text);
    return notice;
}

class ConditionsPageTest : public TablesPageTest {
protected:
    void Load(const char* sql)
    {
        ASSERT_FALSE(m_statement->SetText(sql)->HasError()) << sql;
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
    }

    // Runs the steps on the page in its sheet, then leaves with OK so that
    // the page writes its conditions back.
    void OnConditions(const std::function<void(KvlConditionsPage&)>& steps,
                      KvlConditionsPage::PropertiesCallback callback = nullptr)
    {
        KvlConditionsPage page(m_attributes, *m_statement, callback);
        KvlPropertySheet sheet("Query", nullptr);
        sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
        sheet.AddPage(&page);
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
            steps(page);
            shown->PressOK();
        });
        sheet.DoModal();
    }

    static Lines Shown(KvlConditionsPage& page)
    {
        Lines lines;
        for (int row = 0; row < page.ConditionList()->count(); ++row)
            lines.push_back(page.ConditionList()->item(row)->text().toStdString());
        return lines;
    }

    static std::vector<int> Selected(KvlConditionsPage& page)
    {
        std::vector<int> rows;
        for (int row = 0; row < page.ConditionList()->count(); ++row)
            if (page.ConditionList()->item(row)->isSelected())
                rows.push_back(row);
        return rows;
    }

    static void ClickLine(KvlConditionsPage& page, int line, Qt::KeyboardModifiers keys = Qt::NoModifier)
    {
        QListWidget* list = page.ConditionList();
        QTest::mouseClick(list->viewport(), Qt::LeftButton, keys, list->visualItemRect(list->item(line)).center());
    }

    static void SelectLines(KvlConditionsPage& page, int first, int last)
    {
        ClickLine(page, first);
        if (last != first)
            ClickLine(page, last, Qt::ShiftModifier);
    }

    static QPushButton* Button(KvlConditionsPage& page, int id)
    {
        return page.findChild<QPushButton*>(QString::number(id));
    }

    static void Click(KvlConditionsPage& page, int id)
    {
        ASSERT_TRUE(Button(page, id)->isEnabled()) << id;
        QTest::mouseClick(Button(page, id), Qt::LeftButton);
    }

    // The bar's button once the bar has asked the page for its state.
    static QAction* BarButton(KvlConditionsPage& page, unsigned command)
    {
        page.Bar().UpdateBar();
        QCoreApplication::sendPostedEvents();
        for (QAction* action : page.Bar().actions())
            if (action->data().toUInt() == command)
                return action;
        return nullptr;
    }

    static void ClickBar(KvlConditionsPage& page, unsigned command)
    {
        QAction* action = BarButton(page, command);
        ASSERT_NE(action, nullptr) << command;
        ASSERT_TRUE(action->isEnabled()) << command;
        QTest::mouseClick(page.Bar().widgetForAction(action), Qt::LeftButton);
    }

    std::string Where() const
    {
        CString text;
        m_statement->SubQueryAt(0).WhereClause().GetText(text);
        return Str(text);
    }

    std::string Rows() { return Sorted(StatementRows()); }
    std::string Expected(const char* sql) { return Sorted(QueryRows(sql)); }

    static std::string Sorted(const std::string& rows)
    {
        std::vector<std::string> parts;
        size_t start = 0;
        for (size_t end; (end = rows.find(';', start)) != std::string::npos; start = end + 1)
            parts.push_back(rows.substr(start, end - start));
        std::sort(parts.begin(), parts.end());
        std::string sorted;
        for (const std::string& part : parts)
            sorted += part + ";";
        return sorted;
    }
};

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

        const struct {
            int first, last;
            const char* andLabel;
            bool edit, andOn, notOn, groupOn;
        } cases[] = {
            {0, 0, "&Or", true, false, true, false},   // the first line has no conjunction
            {2, 2, "A&nd", true, true, true, false},   // OR reads And
            {1, 1, "&Or", true, true, true, false},
            {0, 3, "&Or", false, false, false, true},  // a range of WHERE lines
            {3, 4, "&Or", false, false, false, false}, // across WHERE and HAVING
        };
        for (const auto& c : cases) {
            SelectLines(page, c.first, c.last);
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
    Load("SELECT O.ORDERNO FROM ORDERS O WHERE O.AMOUNT > 6 AND O.CUSTNO = 1 AND O.ORDERNO = 13");
    EXPECT_EQ(Rows(), "");
    OnConditions([](KvlConditionsPage& page) {
        SelectLines(page, 2, 2);
        Click(page, KvlConditionsPage::IDC_AND);
        EXPECT_EQ(Shown(page)[2], "OR ORDERNO = 13");
        EXPECT_EQ(Button(page, KvlConditionsPage::IDC_AND)->text().toStdString(), "A&nd");
        EXPECT_TRUE(page.IsModified());
        SelectLines(page, 1, 2);
        Click(page, KvlConditionsPage::IDC_GROUP);
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6", "AND ( CUSTNO = 1", "OR ORDERNO = 13 )"}));
        EXPECT_EQ(Button(page, KvlConditionsPage::IDC_GROUP)->text().toStdString(), "Un&group");
        EXPECT_EQ(Selected(page), (std::vector<int>{1, 2}));
    });
    EXPECT_EQ(Where(), "O.AMOUNT > 6 AND( O.CUSTNO = 1 OR O.ORDERNO = 13 )");
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO FROM ORDERS WHERE AMOUNT > 6 AND (CUSTNO = 1 OR ORDERNO = 13)"));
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
        Click(page, KvlConditionsPage::IDC_GROUP);
        // The group's NOT stays with its first line.
        EXPECT_EQ(Shown(page), (Lines{"NOT AMOUNT > 6", "AND NOT CUSTNO = 1", "OR ORDERNO = 13"}));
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
        page.OnMoveDown();
        page.OnMoveUp();
        EXPECT_EQ(Shown(page), before) << "the first line does not enter the group";
        SelectLines(page, 1, 1);
        ClickBar(page, KvlDlgToolBar::kMoveDown);
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 1", "AND ( CUSTNO = 2", "OR CUSTNO = 1 )", "AND ORDERNO < 13"}));
        EXPECT_EQ(Selected(page), (std::vector<int>{2}));
    });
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
        QTest::keyClick(page.ConditionList(), Qt::Key_Delete);
        EXPECT_TRUE(Shown(page).empty());
        EXPECT_TRUE(Selected(page).empty());
        EXPECT_EQ(page.FirstSelected(), 0);
    });
    EXPECT_EQ(Where(), "");
    EXPECT_EQ(Rows(), Expected("SELECT ORDERNO FROM ORDERS"));
}

TEST_F(ConditionsPageTest, AndOnAConditionOverTwoTablesAnnouncesTheJoin)
{
    Load("SELECT O.ORDERNO FROM ORDERS O, CUSTOMERS C WHERE O.AMOUNT > 6 OR O.CUSTNO = C.CUSTNO");
    const std::string notice = Notice("O.CUSTNO = C.CUSTNO");
    OnConditions([&](KvlConditionsPage& page) {
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6", "OR O.CUSTNO = C.CUSTNO"}));
        SelectLines(page, 1, 1);
        Answers() = {IDCANCEL};
        Click(page, KvlConditionsPage::IDC_AND);
        EXPECT_EQ(Boxes(), (Lines{notice}));
        EXPECT_EQ(Shown(page)[1], "OR O.CUSTNO = C.CUSTNO") << "Cancel keeps OR";
        EXPECT_FALSE(page.IsModified());
        Boxes().clear();
        Answers() = {IDOK};
        Click(page, KvlConditionsPage::IDC_AND);
        EXPECT_EQ(Boxes(), (Lines{notice}));
        EXPECT_EQ(Shown(page), (Lines{"AMOUNT > 6"})) << "the join leaves the list";
    });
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
    EXPECT_EQ(Boxes()[0], Notice("O.CUSTNO = C.CUSTNO, O.ORDERNO = C.CUSTNO"));
}

TEST_F(ConditionsPageTest, NotRemovedFromAComparisonOfTwoTablesAnnouncesTheJoin)
{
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

int gPropertiesLine = -1;

int RecordProperties(DulSelectStatement&, unsigned long line, CWnd*)
{
    gPropertiesLine = static_cast<int>(line);
    return 1;
}

TEST_F(ConditionsPageTest, PropertiesGetsTheSelectedLineAndTheWrittenClauses)
{
    Load("SELECT O.ORDERNO FROM ORDERS O WHERE O.AMOUNT > 1 AND O.CUSTNO = 1");
    OnConditions(
        [](KvlConditionsPage& page) {
            ASSERT_NE(BarButton(page, KvlDlgToolBar::kProperties), nullptr);
            SelectLines(page, 1, 1);
            Click(page, KvlConditionsPage::IDC_AND);
            gPropertiesLine = -1;
            QListWidget* list = page.ConditionList();
            const QPoint line = list->visualItemRect(list->item(1)).center();
            QTest::mouseClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
            QTest::mouseDClick(list->viewport(), Qt::LeftButton, Qt::NoModifier, line);
            EXPECT_EQ(gPropertiesLine, 1);
        },
        RecordProperties);
}

} // namespace
