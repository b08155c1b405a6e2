// The general-expression assistant's sheet (the Expression page and the
// Names page) and the Joins dialog opened by the Tables page, offscreen
// over the Tables page's SQLite source; the statements they build run
// against a hand-written query.
#include "JoinsDialogColumns.h"
#include "TablesPageTestSupport.h"

#include "DulGeneralExpression.h"
#include "DulSelectDataSource.h"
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
#include "KvlValuePage.h"

#include <DulSubstitution.h>

#include <DulDataSource.h>
#include <DulFormatInfo.h>
#include <DulJoinList.h>
#include <DulString.h>
#include <KvQtString.h>

#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QtTest/QTest>

namespace {

std::vector<std::string> g_putColumns;

// Puts the expression into the select list at the item the Names page
// edits (the complement of a negative ApplyParam).
int PutColumn(DulSelectStatement& statement, unsigned long param, CWnd*)
{
    const auto* record = reinterpret_cast<const KvlExpressionApplyRecord*>(param);
    g_putColumns.emplace_back(static_cast<const char*>(*record->text));
    const long wanted = static_cast<long>(record->attributesParam);
    const int item = static_cast<int>(wanted < 0 ? ~wanted : wanted);
    DulSqlError error;
    if (item < statement.SubQueryAt(0).SelectClause().GetNumberOfColumns())
        statement.ReplaceResultColumnAt(item, *record->text, error);
    else
        error = statement.AddSelectItem(*record->text, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0);
    return error.HasError() ? 0 : 1;
}

QLineEdit* NameLine(QWidget* page, int id)
{
    return page->findChild<QLineEdit*>(QString::number(id));
}

class ExpressionPages : public TablesPageTest {
protected:
    void SetUp() override
    {
        TablesPageTest::SetUp();
        g_putColumns.clear();
    }
    // The statement of the text, checked against the catalog.
    void Statement(const char* sql)
    {
        ASSERT_FALSE(m_statement->SetText(sql)->HasError()) << sql;
        ASSERT_FALSE(m_statement->Validate(0)->HasError()) << MessageOf(*m_statement->GetSqlError());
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
        Picture(sheet, "expression-page");
        sheet->PressNext();
        auto* names = dynamic_cast<KvlGeneralColumnsPage*>(sheet->GetActivePage());
        ASSERT_NE(names, nullptr) << "the Names page follows";
        EXPECT_EQ(names->findChild<QPlainTextEdit*>()->toPlainText(), "O.AMOUNT * 1.1");
        const struct {
            const char* name;
            const char* system;
        } refused[] = {{"", "GROSS"}, {"GROSS", ""}, {"ORDERNO", "GROSS"}, {"GROSS", "CUSTNO"}};
        for (const auto& r : refused) {
            NameLine(names, KvlGeneralColumnsPage::IDC_NAME)->setText(r.name);
            NameLine(names, KvlGeneralColumnsPage::IDC_SYSTEM_NAME)->setText(r.system);
            Boxes().clear();
            sheet->PressFinish();
            EXPECT_EQ(sheet->GetActivePage(), names) << r.name << "/" << r.system;
            refusals.push_back(Boxes().empty() ? "" : Boxes()[0]);
        }
        NameLine(names, KvlGeneralColumnsPage::IDC_NAME)->setText("GROSS");
        NameLine(names, KvlGeneralColumnsPage::IDC_SYSTEM_NAME)->setText("GROSS");
        NameLine(names, KvlGeneralColumnsPage::IDC_HEADING1)->setText(" Gross ");
        NameLine(names, KvlGeneralColumnsPage::IDC_HEADING2)->setText("");
        NameLine(names, KvlGeneralColumnsPage::IDC_HEADING3)->setText("amount");
        Picture(sheet, "names-page");
        sheet->PressFinish();
    });
    EXPECT_NE(expression.Edit(m_attributes, *m_statement, nullptr, 0), IDCANCEL);
    EXPECT_EQ(refusals, (std::vector<std::string>{
                            "You must specify a column name.", "You must specify a system name.",
                            "The column name 'ORDERNO'  has been assigned to another column.\n  Please use a "
                            "different name.",
                            "The system name 'CUSTNO' has been assigned to another column.\n  Please use a "
                            "different name."}));
    ASSERT_FALSE(g_putColumns.empty());
    EXPECT_EQ(g_putColumns.back(), "O.AMOUNT * 1.1");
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
            EXPECT_FALSE(NameLine(&names, KvlGeneralColumnsPage::IDC_HEADING1)->isVisible());
            NameLine(&names, KvlGeneralColumnsPage::IDC_NAME)->setText(item == 0 ? "NUMBER" : "DOUBLED");
            shown->PressOK();
        });
        EXPECT_EQ(sheet.DoModal(), IDOK);
    }
    EXPECT_EQ(Str((*m_statement->GetSelectItemAt(0))->ColumnHeading()), "Order number");
    EXPECT_EQ(Str((*m_statement->GetSelectItemAt(1))->Name()), "DOUBLED");
}

// New on the Tables page over a left outer join: the Joins dialog offers
// the two tables and "=", takes OK only with a column on each side, and the
// condition it stores keeps the customers without orders.
TEST_F(ExpressionPages, NewBuildsAConditionOfTheOuterJoinInTheJoinsDialog)
{
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) {
        AddTable(page, "CUSTOMERS");
        AddTable(page, "ORDERS");
        KvlSubQuery& query = m_statement->SubQueryAt(0);
        while (query.JoinListAt(1)->GetNumberOfJoins() > 0)
            query.JoinListAt(1)->DeleteJoinAt(0);
        query.FromClause().SetJoinType(DulJoinList::LeftOuterJoin, 1);
        page.Grid()->SelectRow(0);
        page.Grid()->SelectRow(1);
        OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* dialog) {
            KvlJoinBuilder& builder = dialog->Builder();
            EXPECT_EQ(dialog->windowTitle(), "Add Join Table Conditions");
            EXPECT_EQ(builder.FromTables().count(), 2);
            EXPECT_EQ(builder.FromTables().currentIndex(), 0);
            EXPECT_EQ(builder.ToTables().currentIndex(), 1);
            CString op;
            builder.Operators().GetText(builder.Operators().currentRow(), op);
            EXPECT_EQ(Str(op), "=");
            QPushButton* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
            EXPECT_FALSE(ok->isEnabled()) << "no column chosen";
            PickJoinColumn(builder.FromColumns(), "CUSTNO");
            EXPECT_FALSE(ok->isEnabled()) << "one side only";
            PickJoinColumn(builder.ToColumns(), "CUSTNO");
            EXPECT_TRUE(ok->isEnabled());
            builder.Operators().clearSelection();
            EXPECT_FALSE(ok->isEnabled()) << "no operator";
            builder.SelectOperator("=");
            Picture(dialog, "joins-dialog");
            QTest::mouseClick(ok, Qt::LeftButton);
        });
        Click(&page, KvlTablesPage::IDC_NEW_JOIN);
        EXPECT_EQ(Conditions(1), std::vector<std::string>{"CUSTOMERS.CUSTNO = ORDERS.CUSTNO"});
        EXPECT_TRUE(page.IsModified());
        SelectColumns({"CUSTOMERS.NAME", "ORDERS.ORDERNO"});
        const std::string rows = Sorted(StatementRows());
        EXPECT_EQ(rows, Sorted(QueryRows("SELECT C.NAME, O.ORDERNO FROM CUSTOMERS C LEFT OUTER JOIN ORDERS O "
                                         "ON C.CUSTNO = O.CUSTNO")));
        EXPECT_NE(rows.find("Cy|NULL"), std::string::npos) << rows;
    });
}

// Catalog columns whose names need quotes: each condition the dialog writes
// holds one quoted name per side, shows again when edited, and runs.
TEST_F(ExpressionPages, TheJoinsDialogQuotesTheNamesItWrites)
{
    const std::string longName(128, 'k');
    RefsExec("DROP TABLE IF EXISTS HOSTILE", kTablesDsn);
    RefsExec("CREATE TABLE HOSTILE (\" LEAD\" INTEGER, \"Q\"\"UOTE\" INTEGER, \"" + longName +
                 "\" INTEGER, \"MiXed\" INTEGER)",
             kTablesDsn);
    RefsExec("INSERT INTO HOSTILE VALUES (1, 2, 3, 4), (5, 6, 7, 8)", kTablesDsn);
    Statement("SELECT A.\"MiXed\", B.\"MiXed\" FROM HOSTILE A INNER JOIN HOSTILE B ON A.\"MiXed\" = B.\"MiXed\"");
    m_statement->SubQueryAt(0).JoinListAt(1)->DeleteJoinAt(0);
    const struct {
        std::string column;
        std::string condition;
    } cases[] = {
        {" LEAD", "A.\" LEAD\" = B.\" LEAD\""},
        {"Q\"UOTE", "A.\"Q\"\"UOTE\" = B.\"Q\"\"UOTE\""},
        // SQLite reads a plain name in any case: no quotes needed.
        {longName, "A." + longName + " = B." + longName},
        {"MiXed", "A.\"MiXed\" = B.\"MiXed\""},
    };
    KvlJoinTarget target{-1, 1};
    m_attributes.ApplyParam(reinterpret_cast<unsigned long>(&target));
    for (const auto& c : cases) {
        KvlJoinsDialog add(m_attributes, *m_statement, -1, nullptr);
        OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* dialog) {
            PickJoinColumn(dialog->Builder().FromColumns(), c.column);
            PickJoinColumn(dialog->Builder().ToColumns(), c.column);
            QTest::mouseClick(dialog->findChild<QPushButton*>(QString::number(IDOK)), Qt::LeftButton);
            if (dialog->isVisible())
                dialog->reject();
        });
        EXPECT_EQ(add.DoModal(), IDOK) << c.column;
        ASSERT_EQ(Conditions(1).size(), 1u) << c.column;
        EXPECT_EQ(Conditions(1)[0], c.condition);
        EXPECT_EQ(Sorted(StatementRows()), "4|4;8|8;") << c.condition;

        // Edited, the condition shows its columns again.
        target.join = 0;
        std::string left, right;
        KvlJoinsDialog edit(m_attributes, *m_statement, 0, nullptr);
        OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* dialog) {
            left = ShownJoinColumn(dialog->Builder().FromColumns());
            right = ShownJoinColumn(dialog->Builder().ToColumns());
            dialog->reject();
        });
        EXPECT_EQ(edit.DoModal(), IDCANCEL);
        EXPECT_EQ(left, c.column);
        EXPECT_EQ(right, c.column);
        target.join = -1;
        m_statement->SubQueryAt(0).JoinListAt(1)->DeleteJoinAt(0);
    }
    EXPECT_TRUE(Boxes().empty()) << Boxes()[0];
}

// An operand whose column the catalog does not list, or whose table the
// FROM clause does not hold, leaves its side without a selection and is
// named in the message; OK waits for a choice.
TEST_F(ExpressionPages, AnOperandTheCatalogLacksLeavesItsSideEmpty)
{
    Statement("SELECT C.NAME FROM CUSTOMERS C INNER JOIN ORDERS O ON O.CUSTNO = C.CUSTNO");
    KvlJoinTarget target{0, 1};
    m_attributes.ApplyParam(reinterpret_cast<unsigned long>(&target));
    KvlJoinsDialog edit(m_attributes, *m_statement, 0, nullptr);
    struct Seen {
        std::string column;
        int table;
        bool ok;
    };
    std::vector<Seen> seen;
    OnModal<KvlJoinsDialog>([&](KvlJoinsDialog* dialog) {
        KvlJoinBuilder& builder = dialog->Builder();
        auto* ok = dialog->findChild<QPushButton*>(QString::number(IDOK));
        seen.push_back({ShownJoinColumn(builder.FromColumns()), builder.FromTables().currentIndex(), ok->isEnabled()});
        for (const char* operand : {"O.NOPE", "Z.CUSTNO"}) {
            builder.SetupColumn(DulString(operand), builder.FromColumns(), builder.FromTables());
            seen.push_back({ShownJoinColumn(builder.FromColumns()), builder.FromTables().currentIndex(), builder.EnableOK() != 0});
        }
        dialog->reject();
    });
    EXPECT_EQ(edit.DoModal(), IDCANCEL);
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0].column, "CUSTNO") << "the stored condition shows";
    EXPECT_TRUE(seen[0].ok);
    EXPECT_EQ(seen[1].column, "");
    EXPECT_EQ(seen[1].table, 1);
    EXPECT_FALSE(seen[1].ok);
    EXPECT_EQ(seen[2].column, "");
    EXPECT_EQ(seen[2].table, -1) << "no table of the FROM clause";
    EXPECT_FALSE(seen[2].ok);
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(Boxes()[0], "The column, NOPE, cannot be found in the table, O.  The column does not exist, is not "
                          "allowed in a join, or you are not authorized to it.");
    EXPECT_EQ(Boxes()[1].rfind("The column, CUSTNO, cannot be found in the table, Z.", 0), 0u) << Boxes()[1];
}

// The value page stores the value with SQL's separators; a value the
// substitution refuses keeps the page with the model's message, and an
// empty one keeps it without a word.
TEST_F(ExpressionPages, TheValuePageKeepsAValueTheModelRefuses)
{
    AddTables({{"ORDERS", "O"}});
    DulSubstitution substitution(CString(""));
    m_attributes.ExpressionTitle("Value E&xpression");
    KvlValuePage value(m_attributes, *m_statement, substitution, 2, nullptr, 0);
    KvlPropertySheet sheet("Value Substitution Assistant", nullptr);
    sheet.AddPage(&value);
    std::vector<bool> left;
    std::string stored;
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        auto* edit = value.findChild<QPlainTextEdit*>();
        edit->setPlainText("");
        left.push_back(value.OnKillActive() != 0);
        edit->setPlainText("O.NOPE");
        left.push_back(value.OnKillActive() != 0);
        edit->setPlainText("O.AMOUNT + 1");
        left.push_back(value.OnKillActive() != 0);
        CString text;
        substitution.GetValue(text);
        stored = Str(text);
        Picture(shown, "value-page");
        shown->PressCancel();
    });
    sheet.DoModal();
    EXPECT_EQ(left, (std::vector<bool>{false, false, true}));
    ASSERT_EQ(Boxes().size(), 1u) << "only the refused column speaks";
    EXPECT_NE(Boxes()[0].find("NOPE"), std::string::npos) << Boxes()[0];
    EXPECT_EQ(stored, "O.AMOUNT + 1");
}

}  // namespace
