// The general-expression assistant's sheet (the Expression page and the
// Names page) and the Joins dialog opened by the Tables page, offscreen
// over the Tables page's SQLite source; the statements they build run
// against a hand-written query.
#include "TablesPageTestSupport.h"

#include "DulCatalogInfoListCtrl.h"
#include "DulGeneralExpression.h"
#include "DulSelectComboBox.h"
#include "KvlExpressionDialog.h"
#include "KvlExpressionPage.h"
#include "KvlGeneralColumnsPage.h"
#include "KvlJoinBuilder.h"
#include "KvlJoinsDialog.h"
#include "KvlOwnerDrawListBox.h"
#include "KvlQueryListCtrl.h"
#include "KvlSelectItem.h"
#include "KvlTableGrid.h"

#include <DulFormatInfo.h>
#include <DulJoinList.h>
#include <DulString.h>
#include <KvQtString.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

std::vector<std::string> g_applied;

// Puts the expression into the select list at the item the Names page
// edits (the complement of a negative ApplyParam).
int PutColumn(DulSelectStatement& statement, unsigned long param, CWnd*)
{
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
    g_applied.emplace_back(static_cast<const char*>(*record->text));
    const long wanted = static_cast<long>(record->attributesParam);
    const int item = static_cast<int>(wanted < 0 ? ~wanted : wanted);
    DulSqlError error;
    if (item < statement.SubQueryAt(0).SelectClause().GetNumberOfColumns())
        statement.ReplaceResultColumnAt(item, *record->text, error);
    else
        error = statement.AddSelectItem(*record->text, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0);
    return error.HasError() ? 0 : 1;
}

QLineEdit* Line(QWidget* page, int id)
{
    return page->findChild<QLineEdit*>(QString::number(id));
}

class ExpressionPages : public TablesPageTest {
protected:
    void SetUp() override
    {
        TablesPageTest::SetUp();
        g_applied.clear();
    }
    void AddTables(std::initializer_list<std::pair<const char*, const char*>> tables)
    {
        for (const auto& [table, alias] : tables)
            BuilderTest::AddTable(table, alias);
    }
    // The select item's name, system name, description and heading.
    std::string Item(int i) const
    {
        const KvlSelectItem* item = m_statement->GetSelectItemAt(i);
        CString heading = (*item)->ColumnHeading();
        heading.Replace(DulFormatInfo::kHeaderNewLine, "/");
        return Str((*item)->Name()) + "|" + Str((*item)->SystemName()) + "|" + Str((*item)->Description()) + "|" +
               Str(heading);
    }
};

// A computed column written on the Expression page and named on the Names
// page: the callback puts it at the item ApplyParam -3 names, the names
// page refuses empty and taken names, and the statement's rows are the
// hand-written query's.
TEST_F(ExpressionPages, AComputedColumnIsWrittenAndNamedInTheAssistantsSheet)
{
    AddTables({{"ORDERS", "O"}});
    SelectColumns({"O.ORDERNO", "O.CUSTNO"});
    m_attributes.ShowColumnPropNamesPage(1).ShowColumnSystemInformation(1).ExpressionTitle(18021);
    m_attributes.ApplyCallbackFunction(PutColumn).ApplyParam(static_cast<unsigned long>(-3L));
    DulGeneralExpression expression(CString(""));
    std::vector<std::string> refusals;
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* sheet) {
        auto* page = dynamic_cast<KvlExpressionPage*>(sheet->GetActivePage());
        ASSERT_NE(page, nullptr);
        page->findChild<QPlainTextEdit*>()->setPlainText("O.AMOUNT * 1.1");
        sheet->PressNext();
        auto* names = dynamic_cast<KvlGeneralColumnsPage*>(sheet->GetActivePage());
        ASSERT_NE(names, nullptr) << "the Names page follows";
        EXPECT_EQ(names->findChild<QPlainTextEdit*>()->toPlainText(), "O.AMOUNT * 1.1");
        const struct {
            const char* name;
            const char* system;
        } refused[] = {{"", "GROSS"}, {"GROSS", ""}, {"ORDERNO", "GROSS"}, {"GROSS", "CUSTNO"}};
        for (const auto& r : refused) {
            Line(names, KvlGeneralColumnsPage::IDC_NAME)->setText(r.name);
            Line(names, KvlGeneralColumnsPage::IDC_SYSTEM_NAME)->setText(r.system);
            Boxes().clear();
            sheet->PressFinish();
            EXPECT_EQ(sheet->GetActivePage(), names) << r.name << "/" << r.system;
            refusals.push_back(Boxes().empty() ? "" : Boxes()[0]);
        }
        Line(names, KvlGeneralColumnsPage::IDC_NAME)->setText("GROSS");
        Line(names, KvlGeneralColumnsPage::IDC_SYSTEM_NAME)->setText("GROSS");
        Line(names, KvlGeneralColumnsPage::IDC_HEADING1)->setText(" Gross ");
        Line(names, KvlGeneralColumnsPage::IDC_HEADING2)->setText("");
        Line(names, KvlGeneralColumnsPage::IDC_HEADING3)->setText("amount");
        sheet->PressFinish();
    });
    EXPECT_NE(expression.Edit(m_attributes, *m_statement, nullptr, 0), IDCANCEL);
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "You must specify a column name.", "You must specify a system name.",
                            "The column name 'ORDERNO'  has been assigned to another column.\n  Please use a "
                            "different name.",
                            "The system name 'CUSTNO' has been assigned to another column.\n  Please use a "
                            "different name."}));
    ASSERT_FALSE(g_applied.empty());
    EXPECT_EQ(g_applied.back(), "O.AMOUNT * 1.1");
    EXPECT_EQ(Item(2), "GROSS|GROSS||Gross/amount");
    EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows("SELECT ORDERNO, CUSTNO, AMOUNT * 1.1 FROM ORDERS")));
}

// A name that is one quoted name is kept; anything else is quoted as one
// token, so it cannot turn into an expression or a keyword.
TEST_F(ExpressionPages, ANameIsStoredAsOneName)
{
    const std::string wide = [] {
        std::string text;
        for (int i = 0; i < 28; ++i)
            text += "\xc3\xa9";
        return text;
    }();
    const struct {
        std::string typed;
        std::string stored;
    } cases[] = {
        {"\"Gross\"", "\"Gross\""},      {"a\"b", "\"a\"\"b\""}, {"\"x\" + \"y\"", "\"\"\"x\"\" + \"\"y\"\"\""},
        {"GROSS", "GROSS"},              {"two words", "\"two words\""},
        // Letters beyond ASCII read as one name as they stand.
        {wide, wide},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Str(KvlGeneralColumnsPage::StoredName(c.typed.c_str(), *m_statement)), c.stored) << c.typed;
}

// With the heading fields hidden, a heading the user set stays and a
// generated one is made again from the new name.
TEST_F(ExpressionPages, HiddenHeadingsKeepAHeadingTheUserSet)
{
    AddTables({{"ORDERS", "O"}});
    SelectColumns({"O.ORDERNO", "O.AMOUNT * 2"});
    KvlSelectItem* set = m_statement->GetSelectItemAt(0);
    (*set)->SetColumnHeading("Order number");
    (*set)->FormatInfo().SetGeneratedHeading(0);
    m_attributes.ShowColumnSystemInformation(0);
    for (int item : {0, 1}) {
        (*m_statement->GetSelectItemAt(item))->SetSystemName("S" + CString(char('0' + item)));
        m_attributes.ApplyParam(static_cast<unsigned long>(item));
        DulGeneralExpression expression(CString("O.ORDERNO"));
        KvlPropertySheet sheet("Names", nullptr);
        KvlGeneralColumnsPage names(m_attributes, *m_statement, expression, nullptr);
        sheet.AddPage(&names);
        OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
            EXPECT_FALSE(Line(&names, KvlGeneralColumnsPage::IDC_HEADING1)->isVisible());
            Line(&names, KvlGeneralColumnsPage::IDC_NAME)->setText(item == 0 ? "NUMBER" : "DOUBLED");
            shown->PressOK();
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    EXPECT_EQ(Str((*m_statement->GetSelectItemAt(0))->ColumnHeading()), "Order number");
    EXPECT_EQ(Str((*m_statement->GetSelectItemAt(1))->Name()), "DOUBLED");
}

}  // namespace
