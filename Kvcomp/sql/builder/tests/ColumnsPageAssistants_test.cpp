// The Columns page's expression columns offscreen on SQLite: Edit opens the
// assistant that fits the column (a user's heading kept), New goes through
// the assistant the user picks, and the host's properties callback gets its
// record; the statement's rows against hand-written queries.
#include "AssistantSteps.h"
#include "ColumnsPageTestSupport.h"

#include "KvlExpressionPage.h"
#include "KvlMultiStringListItem.h"
#include "KvlQueryListCtrl.h"

#include <DulResultColumn.h>
#include <DulSelectStatement.h>
#include <KvlSelectItem.h>

#include <QPlainTextEdit>
#include <QtTest/QTest>

namespace {

// Completes the general expression's sheet. If another kind of page is active, the failure is
// recorded and the sheet is cancelled, because a sheet left open would keep its modal loop waiting
// and hang the test.
void TypeExpression(KvlPropertySheet* sheet, const char* text)
{
    auto* page = dynamic_cast<KvlExpressionPage*>(sheet->GetActivePage());
    if (page == nullptr) {
        ADD_FAILURE() << "the general expression's page opens";
        sheet->PressCancel();
        return;
    }
    // Replaces the whole expression, so the caller passes the full new text and not an addition.
    page->findChild<QPlainTextEdit*>()->setPlainText(text);
    sheet->PressOK();
}

// The callback is a plain function and cannot capture anything, so it leaves a copy of its record
// here for the test to read after the page has closed.
KvlColumnPropertiesRecord g_record{};

// The page passes the record's address as an integer. The record is copied at once so that the
// test does not depend on how long the original lives.
int RenameColumn(DulSelectStatement& statement, unsigned long param, CWnd*)
{
    g_record = *reinterpret_cast<const KvlColumnPropertiesRecord*>(param);
    statement.SelectItemAt(g_record.row)->SetName("Renamed");
    return 1;
}

} // namespace

class ColumnsPageAssistants : public ColumnsPageTest {
protected:
    void SetUp() override
    {
        ColumnsPageTest::SetUp();
        m_attributes.ShowColumnPropNamesPage(0);
        AddTables({{"ORDERS", "O"}});
    }
    // ASSERT returns only from this helper, so after a failure here the calling test carries on
    // and reports its own failures too.
    void Select(std::initializer_list<const char*> columns)
    {
        for (const char* column : columns)
            ASSERT_FALSE(m_statement->AddSelectItem(column, DulSelectClause::TextUnchanged, 0, nullptr, -1, 0, 0)
                             .HasError())
                << column;
    }
    std::string Heading(int i) const { return Str(m_statement->SelectItemAt(i)->ColumnHeading()); }
};

// The three columns are a plain column, a CASE with a condition and a CASE on a value, and each is
// expected to open a different assistant. The steps for an assistant are set before OnEdit, which
// does not return until it closes.
TEST_F(ColumnsPageAssistants, EditOpensTheAssistantOfTheColumnAndKeepsAUsersHeading)
{
    Select({"O.AMOUNT", "CASE WHEN O.AMOUNT > 6 THEN 'big' ELSE 'small' END",
            "CASE O.STATUS WHEN 'O' THEN 'open' ELSE 'closed' END"});
    m_statement->SelectItemAt(0)->SetColumnHeading("Mine");
    // Marks the heading as the user's own. Editing the expression must then leave Mine in place
    // instead of making a new heading.
    m_statement->SelectItemAt(0)->FormatInfo().SetGeneratedHeading(0);
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet& sheet) {
        page.AddedList()->SetCurSel(0);
        OnAssistant(&sheet, [](KvlPropertySheet* open) { TypeExpression(open, "O.AMOUNT * 2"); });
        page.OnEdit();
        page.AddedList()->SetCurSel(1);
        OnAssistant(&sheet, [](KvlPropertySheet* open) { FillCase(open, "O.AMOUNT > 8", "'huge'", "'less'"); });
        page.OnEdit();
        page.AddedList()->SetCurSel(2);
        // Only the replacement for 'O' is given. The null arguments leave the other fields alone,
        // so the query below still expects STATUS, 'O' and 'closed'.
        OnAssistant(&sheet,
                    [](KvlPropertySheet* open) { FillSubstitution(open, nullptr, nullptr, "'opened'", nullptr); });
        page.OnEdit();
        EXPECT_EQ(page.AddedList()->GetCurSel(), 2);
    });
    EXPECT_EQ(Heading(0), "Mine");
    // The amounts are 5.5, 7.25 and 9, so only the last is above the new limit of 8 and gives
    // 'huge'. With the old limit of 6, 7.25 would have counted as well.
    EXPECT_EQ(StatementRows(),
              QueryRows("SELECT AMOUNT * 2, CASE WHEN AMOUNT > 8 THEN 'huge' ELSE 'less' END, CASE STATUS WHEN 'O' "
                        "THEN 'opened' ELSE 'closed' END FROM ORDERS"));
}

// SQLite's driver does not announce CASE, so New opens the general
// expression without asking.
TEST_F(ColumnsPageAssistants, NewColumnsComeThroughTheGeneralExpressionWhereTheSourceLacksCase)
{
    Select({"O.ORDERNO", "O.STATUS"});
    OnPage([&](KvlAddColumnsPage& page, KvlPropertySheet& sheet) {
        page.AddedList()->SetCurSel(0);
        OnAssistant(&sheet, [](KvlPropertySheet* open) { TypeExpression(open, "O.AMOUNT + 1"); });
        page.OnNewColumn();
        // The new column goes in after the selected row 0 and becomes the selected one, which is
        // why AMOUNT + 1 stands between ORDERNO and STATUS in the result.
        EXPECT_EQ(page.AddedList()->GetCurSel(), 1);
        EXPECT_EQ(page.AddedList()->GetItemCount(), 3);
    });
    EXPECT_EQ(StatementRows(), QueryRows("SELECT ORDERNO, AMOUNT + 1, STATUS FROM ORDERS"));
}

TEST_F(ColumnsPageAssistants, PropertiesHandsTheCallbackItsDataAndTheSelectedRow)
{
    Select({"O.ORDERNO", "O.STATUS"});
    std::string shown;
    OnPage(
        [&](KvlAddColumnsPage& page, KvlPropertySheet&) {
            page.AddedList()->SetCurSel(1);
            page.AddedList()->setFocus();
            // Alt+Enter is the list's shortcut for properties. It goes through the list's own key
            // handling, so the list is given the focus first.
            QTest::keyClick(page.AddedList(), Qt::Key_Return, Qt::AltModifier);
            auto* item = static_cast<KvlMultiStringListItem*>(page.AddedList()->GetListItem(1));
            // The strings are read right after the key press, so this also checks that the row was
            // refreshed with the name the callback set.
            shown = Str(item->GetString(0)) + "|" + Str(item->GetString(1));
        },
        RenameColumn);
    // 42 is the value OnPage gives the page along with the callback.
    EXPECT_EQ(g_record.callbackData, 42u);
    EXPECT_EQ(g_record.row, 1);
    EXPECT_EQ(shown, "[STATUS]|Renamed");
}
