// The Columns page offscreen on the host stand-in through the suite's own
// driver, over the sales library (CUSTOMERS, ORDERS, ORDER_LINES): a column
// the host keeps out of DISTINCT, a numeric date of edit code Y, and new
// columns through each assistant the chooser offers on a host with CASE; the
// statement's rows against hand-written queries.
#include "TablesPageHostSuite.h"

#include "AssistantSteps.h"

#include "DulCatalogInfoListCtrl.h"
#include "KvlAddColumnsPage.h"
#include "KvlQueryListCtrl.h"
#include "KvlQuerySheet.h"

#include <DulResultColumn.h>
#include <KvlSqlFormat.h>

#include <QCheckBox>

// REGION kept out of DISTINCT, ORDDATE a numeric date of edit code Y.
void TablesPageHost::MakeSales()
{
    // Shared by the whole process, since the tables can be created only once and a second pass
    // would fail on the CREATE statements.
    static bool made = false;
    if (made)
        return;
    made = true;
    MakeOrders(); // writes the column descriptions this adds to
    // Makes the file that stands for the SALES library; the tables themselves are created through
    // the driver further down.
    WriteHostFile("SALES.db", "SELECT 1");
    WriteHostFile("column_descriptions.sqlite",
                  "INSERT INTO column_descriptions VALUES ('SALES', 'ORDERS', 'ORDDATE', 'Order', 'date', NULL, "
                  "'Y', NULL, NULL, NULL, 'R', 0, NULL, 0, NULL);");
    // The last field of the row is may_distinct. Its 'N' on CUSTOMERS.REGION is what the DISTINCT
    // test relies on.
    WriteHostFile("object_settings.sqlite",
                  "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, "
                  "long_name, row_condition, may_update, visible, may_join, may_distinct);"
                  "INSERT INTO object_settings VALUES ('*PUBLIC', 'SALES', 'CUSTOMERS', 'REGION', NULL, NULL, "
                  "NULL, NULL, NULL, 'N');");
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement))) << Message();
    // The statements below create tables and insert rows, so the connection is switched to read
    // and write before the first of them.
    statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
    for (const char* sql :
         {"CREATE TABLE SALES.CUSTOMERS (CUSTNO INTEGER, NAME VARCHAR(20), REGION CHAR(2))",
          "INSERT INTO SALES.CUSTOMERS VALUES (1, 'Ann', 'N')", "INSERT INTO SALES.CUSTOMERS VALUES (2, 'Bo', 'S')",
          "INSERT INTO SALES.CUSTOMERS VALUES (3, 'Cy', 'N')",
          "CREATE TABLE SALES.ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, STATUS CHAR(1), AMOUNT DECIMAL(7,2), "
          "ORDDATE NUMERIC(8,0))",
          "INSERT INTO SALES.ORDERS VALUES (10, 1, 'O', 5.5, 20240131)",
          "INSERT INTO SALES.ORDERS VALUES (11, 1, 'C', 7.25, 20250301)",
          "INSERT INTO SALES.ORDERS VALUES (12, 2, 'O', 9, 20251215)"}) {
        EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << sql;
        // The one statement handle is used for the whole list, so its cursor is closed before the
        // next text is executed.
        statement->CloseCursor();
    }
    m_source->FreeStatement(statement);
}

// Works in two rounds on the same statement: the Tables page first adds the table, then a new
// sheet opens on its Columns page and runs the steps. The table must be in the statement before
// the second sheet is built, or there would be no columns to offer.
void TablesPageHost::OnColumns(const char* table,
                               const std::function<void(KvlAddColumnsPage&, KvlPropertySheet&)>& steps)
{
    MakeSales();
    m_attributes.ShowColumnPropNamesPage(0);
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "SALES", table); });
    KvlQuerySheet sheet(18005, m_attributes, *m_statement, nullptr);
    sheet.HideApplyButton();
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        auto* page = dynamic_cast<KvlAddColumnsPage*>(shown->GetPage(1));
        ASSERT_NE(page, nullptr);
        shown->SetActivePage(page);
        steps(*page, *shown);
        // Ends the modal loop. The tests run m_statement afterwards, so they count on the columns
        // added by the page staying in the statement despite the Cancel.
        shown->PressCancel();
    });
    sheet.DoModal();
}

namespace {

const char kNotUnderDistinct[] = "The column, REGION, can not be added because Return Distinct Rows Only has been "
                                 "checked and this column can not be used in a DISTINCT statement.";

// Replaces the selection with the named columns. A name that is not in the list is passed over
// without a failure and shows up only in what the page does next.
void Select(KvlAddColumnsPage& page, std::initializer_list<const char*> names)
{
    DulCatalogInfoListCtrl* list = page.ColumnsList();
    // Without this an earlier selection would remain, for instance ORDDATE together with AMOUNT,
    // and the page would judge both columns at once.
    list->clearSelection();
    for (const char* wanted : names)
        for (int row = 0; row < list->GetItemCount(); ++row) {
            CString name;
            list->GetNameAt(row, name);
            if (Str(name) == wanted)
                list->SetSel(row, TRUE);
        }
}

void Press(KvlAddColumnsPage& page, int id)
{
    QTest::mouseClick(page.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

// Turns a result into one comparable string, with a bar between columns and a semicolon after each
// row. Two rows of two columns read as 10|O;11|C; and an empty result gives an empty string. A
// null set gives <failed>.
std::string RowsText(DulResultSet* set)
{
    if (set == nullptr)
        return "<failed>";
    // The set is locked while its rows are read and unlocked once the text has been copied out.
    set->LockResultSet();
    std::string rows;
    // Asks for row after row until one does not exist, so no row count is needed in advance.
    for (long row = 0; set->RowExists(row, 0) == RowExists; ++row) {
        for (short column = 0; column < set->NumberOfColumns(); ++column) {
            CString value;
            int isNull = 0;
            set->GetValueAt(column, row, value, isNull, nullptr, -1);
            rows += (column ? "|" : "") + (isNull ? std::string("NULL") : Str(value));
        }
        rows += ";";
    }
    set->UnlockResultSet();
    return rows;
}

} // namespace

// Runs the statement as the page left it. The set starts as null, so an execution that delivers
// none ends as <failed>, and PromptNothing keeps the run from stopping to ask for variables.
std::string TablesPageHost::AllRows()
{
    DulResultSet* set = nullptr;
    m_engine->ExecuteStatement(m_statement.get(), "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing,
                               nullptr);
    return RowsText(set);
}

// Sends the text straight to the same source without the statement object, which gives the tests
// an independent result to compare with.
std::string TablesPageHost::AllQueryRows(const char* sql)
{
    DulResultSet* set = nullptr;
    m_engine->ExecuteStatement(kCatalogDsn, sql, "T", set, 0, -1, 50, 0, 1, 0);
    return RowsText(set);
}

namespace {

TEST_F(TablesPageHost, ColumnsPageRefusesUnderDistinctAColumnTheHostKeepsOut)
{
    m_statement->SetSelectDistinctRows(0);
    // Both start as the opposite of what is expected, so the checks fail if the steps do not run.
    bool offAfterAdd = true, onAfterRemove = false;
    OnColumns("CUSTOMERS", [&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        auto* box = page.findChild<QCheckBox*>(QString::number(KvlAddColumnsPage::IDC_DISTINCT));
        EXPECT_TRUE(box->isChecked());
        // Both columns go in with one press of Add. NAME must be added and REGION refused with the
        // message, so one refusal does not stop the rest.
        Select(page, {"NAME", "REGION"});
        Press(page, KvlAddColumnsPage::IDC_ADD);
        EXPECT_EQ(page.AddedList()->GetItemCount(), 1) << "the other column is still added";
        // Clears the DISTINCT box, after which REGION can be added. While it is in the list the
        // box must be disabled, or DISTINCT could be turned on over a column the host forbids.
        box->click();
        Select(page, {"REGION"});
        Press(page, KvlAddColumnsPage::IDC_ADD);
        offAfterAdd = box->isEnabled();
        // Takes out the REGION just added, so the box becomes available again and only NAME is
        // left for the query at the end.
        page.OnRemove();
        onAfterRemove = box->isEnabled();
    });
    EXPECT_EQ(BuilderWindows::Boxes(), std::vector<std::string>{kNotUnderDistinct});
    EXPECT_FALSE(offAfterAdd);
    EXPECT_TRUE(onAfterRemove);
    EXPECT_EQ(AllRows(), AllQueryRows("SELECT NAME FROM SALES.CUSTOMERS"));
}

TEST_F(TablesPageHost, ColumnsPageOffersOnlyMinAndMaxOnANumericDateOfEditCodeY)
{
    OnColumns("ORDERS", [&](KvlAddColumnsPage& page, KvlPropertySheet&) {
        Select(page, {"ORDDATE"});
        // The date is stored as a number such as 20240131, so a sum or an average of it would mean
        // nothing, while the largest value is still a date.
        EXPECT_FALSE(page.GetDlgItem(KvlAddColumnsPage::IDC_SUM)->isEnabled());
        EXPECT_FALSE(page.GetDlgItem(KvlAddColumnsPage::IDC_AVG)->isEnabled());
        EXPECT_TRUE(page.GetDlgItem(KvlAddColumnsPage::IDC_MAX)->isEnabled());
        // Selecting an ordinary number brings Sum back, which shows that the buttons follow the
        // current selection.
        Select(page, {"AMOUNT"});
        EXPECT_TRUE(page.GetDlgItem(KvlAddColumnsPage::IDC_SUM)->isEnabled());
        Press(page, KvlAddColumnsPage::IDC_SUM);
    });
    // The sum covers 5.5, 7.25 and 9, so the single row holds 21.75.
    EXPECT_EQ(AllRows(), AllQueryRows("SELECT SUM(AMOUNT) FROM SALES.ORDERS"));
}

// The host offers CASE, so New asks which assistant.
TEST_F(TablesPageHost, ColumnsPageMakesNewColumnsThroughEachAssistantOfTheChooser)
{
    OnColumns("ORDERS", [&](KvlAddColumnsPage& page, KvlPropertySheet& sheet) {
        Select(page, {"ORDERNO"});
        Press(page, KvlAddColumnsPage::IDC_ADD);
        // The chooser's answer and the assistant's steps are both set before OnNewColumn, because
        // that one call shows the two dialogs in turn.
        ChooseAssistant(KvlExpAssistantsDlg::IfThenElse);
        OnAssistant(&sheet, [](KvlPropertySheet* open) { FillCase(open, "AMOUNT > 6", "'big'", "'small'"); });
        page.OnNewColumn();
        ChooseAssistant(KvlExpAssistantsDlg::ValueSubstitution);
        OnAssistant(&sheet, [](KvlPropertySheet* open) {
            FillSubstitution(open, "STATUS", "'O'", "'open'", "'shut'");
        });
        page.OnNewColumn();
        EXPECT_EQ(page.AddedList()->GetItemCount(), 3);
    });
    // Order 10 gives small and open, 11 gives big and shut, 12 gives big and open, so both
    // branches of each CASE are used.
    EXPECT_EQ(AllRows(), AllQueryRows("SELECT ORDERNO, CASE WHEN AMOUNT > 6 THEN 'big' ELSE 'small' END, CASE "
                                      "STATUS WHEN 'O' THEN 'open' ELSE 'shut' END FROM SALES.ORDERS"));
}

} // namespace
