// The expression windows' date column on a host stand-in through the suite's
// own driver: a numeric column with edit code Y becomes the DATE form, in the
// profile's layout, and its rows are those of a hand-written query.
#include "ExpressionDialogSteps.h"
#include "TablesPageHostSuite.h"

#include "DulIfThenElse.h"
#include "KvlExpressionBuilder.h"

#include <DulCatalogInfo.h>
#include <DulSelectClause.h>

// Checks that a numeric date column with edit code Y turns into a Date( ) expression, and that its
// rows equal those of SQL written by hand. MakeOrders seeds the tables and column descriptions, so
// each test calls it before adding a table to the statement. One test gets the expression straight
// from the builder through DateColumn, another by picking the column in the dialog, and the last
// covers a decimal column in a CASE condition. The layout comes from the profile value "Date8",
// which SetDate8 overwrites without putting the old value back.
void TablesPageHost::MakeOrders()
{
    static bool made = false;
    if (made)
        return;
    // Set before the work, so a setup that stops at the ASSERT below is not tried again by a later
    // test in the same process.
    made = true;
    // Only ORDDATE is described, once for each table; the seventh value of each row is its edit
    // code.
    WriteHostFile(
        "column_descriptions.sqlite",
        "CREATE TABLE IF NOT EXISTS column_descriptions (library, table_name, column_name, heading1, heading2, "
        "heading3, edit_code, edit_word, lower_limit, upper_limit, justify, display_decimals, edit_routine, "
        "list_available, join_literal);"
        "INSERT INTO column_descriptions VALUES ('TESTER', 'ORDERS', 'ORDDATE', 'Order', 'date', NULL, 'Y', NULL, "
        "NULL, NULL, 'R', 0, NULL, 1, NULL),"
        "('TESTER', 'ORDDMY', 'ORDDATE', 'Order', 'date', NULL, 'Y', NULL, NULL, NULL, 'R', 0, NULL, 1, NULL);");
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement))) << Message();
    statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
    for (const char* sql : {"CREATE TABLE TESTER.ORDERS (ORDERNO INTEGER, ORDDATE NUMERIC(8,0), AMT DECIMAL(7,2))",
                            "INSERT INTO TESTER.ORDERS VALUES (1, 20240131, 10.5)",
                            "INSERT INTO TESTER.ORDERS VALUES (2, 20251215, 20.25)",
                            // The same dates day first.
                            "CREATE TABLE TESTER.ORDDMY (ORDERNO INTEGER, ORDDATE NUMERIC(8,0))",
                            "INSERT INTO TESTER.ORDDMY VALUES (1, 31012024)",
                            "INSERT INTO TESTER.ORDDMY VALUES (2, 15122025)"}) {
        // A failing statement is reported with its SQL but does not end the loop, so the statement
        // handle is still freed below.
        EXPECT_EQ(statement->ExecuteDirect(sql, 0), Success) << sql;
        statement->CloseCursor();
    }
    m_source->FreeStatement(statement);
}

namespace {

// The ORDDATE column as the column list inserts it, qualified by correlation.
std::string DateColumn(DulOdbcDataSource* source, const char* correlation)
{
    DulCatalogInfo* columns = nullptr;
    // Each failure returns its own bracketed marker, so the caller's comparison shows which step
    // went wrong.
    if (!DulSucceeded(source->CatalogInformation(kNoName, DulString("TESTER"), DulString("ORDERS"), TableTypeNone,
                                                 kNoName, DulString("%"), "", columns, 0, -1, 50, 0, nullptr)))
        return "<no catalog>";
    long row = 0;
    if (columns == nullptr || columns->Find("ORDDATE", 11007, row) != 1)
        return "<no column>";
    CString column = CString(correlation) + ".ORDDATE";
    // Rewrites the text in place: "O.ORDDATE" becomes "Date( O.ORDDATE, YYYYMMDD )".
    if (!KvlExpressionBuilder::MakeDateColumn(column, columns, row))
        return "<not a date>";
    return Str(column);
}

void SetDate8(const char* value)
{
    // The Global profile is current only for the write; the previous one is kept so that it can be
    // restored.
    const CString previous = KvlExpressionBuilder::ChangeProfile("Global");
    KvProfile::WriteString("Default Date Formats", "Date8", value);
    KvlExpressionBuilder::RestoreProfile(previous);
}

TEST_F(TablesPageHost, AnEditCodeYColumnIsReadAsADate)
{
    MakeOrders();
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", "ORDERS"); });
    const DulFromClause* from = m_statement->GetFromClause(0);
    ASSERT_NE(from, nullptr);
    ASSERT_EQ(from->GetNumberOfTables(), 1);
    const CString correlation = (*from->GetTableAt(0))->Alias();

    const std::string column = DateColumn(m_source, correlation);
    EXPECT_EQ(column, "Date( " + Str(correlation) + ".ORDDATE, YYYYMMDD )");
    ASSERT_FALSE(
        m_statement->AddSelectItem(column.c_str(), DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    EXPECT_EQ(Sorted(StatementRows()), "2024-01-31;2025-12-15;");
    // DIGITS turns 20240131 into a string, which is cut into 2024, 01 and 31 and joined with
    // hyphens. Both sides are sorted because neither query has an ORDER BY.
    EXPECT_EQ(Sorted(StatementRows()),
              Sorted(QueryRows("SELECT DATE( SUBSTR( DIGITS( DECIMAL( ORDDATE, 8 ) ), 1, 4 ) CONCAT '-' CONCAT "
                               "SUBSTR( DIGITS( DECIMAL( ORDDATE, 8 ) ), 5, 2 ) CONCAT '-' CONCAT "
                               "SUBSTR( DIGITS( DECIMAL( ORDDATE, 8 ) ), 7, 2 ) ) FROM TESTER.ORDERS")));

    // The profile's layout, and only a layout keyword of the DATE form.
    const std::string tooLong(200, 'Y');
    // Only the first value is a known layout. Extra SQL after a keyword, an empty value and 200
    // letters Y all fall back to YYYYMMDD, so none of that text reaches the expression.
    for (const auto& [value, format] : {std::pair{"DDMMYYYY", "DDMMYYYY"}, std::pair{"YYYYMMDD ) OR (1=1", "YYYYMMDD"},
                                        std::pair{"", "YYYYMMDD"}, std::pair{tooLong.c_str(), "YYYYMMDD"}}) {
        SetDate8(value);
        // Only the text is compared here; the rows of ORDERS are year first and would not fit
        // DDMMYYYY.
        EXPECT_EQ(DateColumn(m_source, "O"), std::string("Date( O.ORDDATE, ") + format + " )") << value;
    }
}

// Picked in the Expression dialog's column list, the date column comes in
// the layout "Date8" names and its rows are those of a hand-written query.
TEST_F(TablesPageHost, TheColumnListAddsTheDateColumnThatRunsInTheProfilesLayout)
{
    MakeOrders();
    const char digits[] = "SUBSTR( DIGITS( DECIMAL( ORDDATE, 8 ) ), ";
    // Both tables hold the same two dates, so one expected result serves both cases. In 31012024
    // the year starts at digit 5, the month at 3 and the day at 1.
    const struct {
        const char* table;
        const char* date8;
        const char* format;
        std::string query;
    } cases[] = {
        {"ORDERS", "", "YYYYMMDD",
         std::string("SELECT DATE( ") + digits + "1, 4 ) CONCAT '-' CONCAT " + digits + "5, 2 ) CONCAT '-' CONCAT " +
             digits + "7, 2 ) ) FROM TESTER.ORDERS"},
        {"ORDDMY", "DDMMYYYY", "DDMMYYYY",
         std::string("SELECT DATE( ") + digits + "5, 4 ) CONCAT '-' CONCAT " + digits + "3, 2 ) CONCAT '-' CONCAT " +
             digits + "1, 2 ) ) FROM TESTER.ORDDMY"},
    };
    for (const auto& c : cases) {
        // A new statement for each case keeps the earlier table and select item out, so table
        // entry 1 is the table just added.
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", c.table); });
        SetDate8(c.date8);
        CString text;
        std::string added;
        EXPECT_EQ(ExpressionSteps::Run(m_attributes, *m_statement, text,
                                       [&](KvlExpressionDialog* shown) {
                                           ExpressionSteps::PickColumn(shown, 1, "ORDDATE");
                                           ExpressionSteps::PressAdd(shown);
                                           // Read before OK is clicked, while the dialog is still
                                           // open.
                                           added = ExpressionSteps::Text(shown);
                                           QTest::mouseClick(ExpressionSteps::Button(shown, IDOK), Qt::LeftButton);
                                       }),
                  IDOK)
            << c.table;
        // Add leaves a blank after the expression, so the expected text ends with one.
        EXPECT_EQ(added, std::string("Date( ") + c.table + ".ORDDATE, " + c.format + " ) ");
        ASSERT_FALSE(m_statement->AddSelectItem(text, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError())
            << Str(text);
        EXPECT_EQ(Sorted(StatementRows()), "2024-01-31;2025-12-15;") << c.table;
        EXPECT_EQ(Sorted(StatementRows()), Sorted(QueryRows(c.query.c_str()))) << c.table;
    }
}

// The catalog gives AMT as a decimal: the condition keeps its number, and
// the one table's column needs no correlation name.
TEST_F(TablesPageHost, AConditionOnADecimalColumnKeepsItsNumber)
{
    MakeOrders();
    OnPage([&](KvlTablesPage& page, KvlPropertySheet&) { Add(page, "TESTER", "ORDERS"); });
    const DulFromClause* from = m_statement->GetFromClause(0);
    ASSERT_NE(from, nullptr);
    const std::string correlation = Str((*from->GetTableAt(0))->Alias());
    // The limit of 15 lies between the two amounts: 10.5 gives SMALL and 20.25 gives BIG.
    DulIfThenElse assistant(CString(("CASE WHEN " + correlation + ".AMT > 15 THEN 'BIG' ELSE 'SMALL' END").c_str()));
    int index = 0;
    DulCaseAssistant::CaseLocation location = DulCaseAssistant::ExpressionLocation;
    // The FROM clause is passed in so that the column can be resolved; the text is read back only
    // afterwards, without its qualifier.
    ASSERT_FALSE(assistant.Validate(from, index, location)->HasError());
    CString text;
    assistant.GetText(text);
    EXPECT_EQ(Str(text), "CASE WHEN AMT > 15 THEN 'BIG' ELSE 'SMALL' END");
    ASSERT_FALSE(m_statement->AddSelectItem(text, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0).HasError());
    EXPECT_EQ(Sorted(StatementRows()), "BIG;SMALL;");
}

} // namespace
