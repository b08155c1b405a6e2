/*
 * Builds a small sales database in SQLite and runs the Columns page over it for the tests that
 * derive from this fixture. The data is made once per process, while each test gets its own
 * manager, statement and engine. A test adds its tables, then hands its steps to OnPage, which
 * shows the page modally and cancels the sheet when they are done. What the page changed stays in
 * the statement, so StatementRows can execute it afterwards and be compared with QueryRows, which
 * runs hand-written SQL on the same source.
 */
#include "ColumnsPageTestSupport.h"

#include "EngineOdbcFixture.h"

#include "DulCatalogInfoListCtrl.h"
#include "KvlMultiStringListItem.h"
#include "KvlQueryListCtrl.h"

#include <DulResultColumn.h>
#include <DulSelectStatement.h>
#include <DulTableAlias.h>
#include <DulTableReference.h>
#include <KvlSqlFormat.h>

#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>

const char kSalesDsn[] = "Sales SQLite";

namespace {

const std::vector<std::string>& SalesScript()
{
    // The data covers edge cases: a BLOB column, a column name that begins with a space, and one
    // containing a quote, written doubled in SQL. Customer 3 has no orders and order 11 has no
    // lines, so inner and outer joins give different rows.
    static const std::vector<std::string> script = {
        "CREATE TABLE CUSTOMERS (CUSTNO INTEGER, NAME VARCHAR(20), REGION CHAR(2))",
        "INSERT INTO CUSTOMERS VALUES (1, 'Ann', 'N'), (2, 'Bo', 'S'), (3, 'Cy', 'N')",
        "CREATE TABLE ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, STATUS CHAR(1), AMOUNT DOUBLE, "
        "PHOTO BLOB, PAID BIT)",
        "INSERT INTO ORDERS VALUES (10, 1, 'O', 5.5, NULL, 1), (11, 1, 'C', 7.25, NULL, 0), "
        "(12, 2, 'O', 9, NULL, 1)",
        "CREATE TABLE ORDER_LINES (ORDERNO INTEGER, LINENO SMALLINT, ITEM VARCHAR(10), QTY SMALLINT, "
        "\" LEAD\" INTEGER, \"we\"\"ird\" INTEGER)",
        "INSERT INTO ORDER_LINES VALUES (10, 1, 'pen', 2, 7, 8), (10, 2, 'ink', 1, 7, 9), (12, 1, 'cap', 4, 6, 1)",
    };
    return script;
}

} // namespace

void ColumnsPageTest::SetUp()
{
    // Runs first because the statement built below uses m_globals, and because the manager and
    // statement it leaves are replaced here.
    BuilderTest::SetUp();
    static bool made = false;
    if (!made) {
        // Removes the database of an earlier run, on which CREATE TABLE would fail. It is no error
        // if the file does not exist.
        std::filesystem::remove(EngineTest::Folder() + "/sales.db");
        EngineTest::AddSqliteDataSource(kSalesDsn, "sales.db");
        for (const std::string& sql : SalesScript())
            RefsExec(sql, kSalesDsn);
        made = true;
    }
    m_profile = std::make_unique<ProfileFolder>();
    // The old statement holds a pointer to the old manager, so it is destroyed before the manager
    // is replaced. m_select points into that statement and is cleared along with it.
    m_statement.reset();
    m_select = nullptr;
    m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kSalesDsn, 0)));
    m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
    m_select = &m_statement->SubQueryAt(0);
    m_engine = std::make_unique<DulSqlEngine>(m_manager.get());
    // Starts from the default attributes. A derived fixture changes them after calling this SetUp,
    // since anything set earlier would be lost here.
    m_attributes = KvlDialogAttributes();
}

void ColumnsPageTest::TearDown()
{
    // The engine was built on a raw pointer to the manager, so it is released before the base
    // takes down the rest.
    m_engine.reset();
    m_profile.reset();
    BuilderTest::TearDown();
}

void ColumnsPageTest::AddTables(std::initializer_list<std::pair<const char*, const char*>> tables)
{
    for (const auto& [table, alias] : tables)
        BuilderTest::AddTable(table, alias);
}

void ColumnsPageTest::OnPage(const std::function<void(KvlAddColumnsPage&, KvlPropertySheet&)>& steps,
                             KvlAddColumnsPage::PropertiesCallback callback)
{
    // With a properties callback the page stands alone in a sheet; without
    // one it is the transfer editor's own page.
    KvlQuerySheet query(18005, m_attributes, *m_statement, nullptr);
    // Both sheets are built in either case and only one is shown. The page made here is added to a
    // sheet only when there is a callback.
    KvlPropertySheet alone("Query", nullptr);
    KvlAddColumnsPage page(m_attributes, *m_statement, callback, 42);
    KvlPropertySheet& sheet = callback != nullptr ? alone : query;
    if (callback != nullptr)
        alone.AddPage(&page);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        // The query sheet builds its own pages, so without a callback the Columns page is fetched
        // by its index, 1, and checked for its type.
        auto* columns = callback != nullptr ? &page : dynamic_cast<KvlAddColumnsPage*>(shown->GetPage(1));
        ASSERT_NE(columns, nullptr);
        shown->SetActivePage(columns);
        steps(*columns, *shown);
        shown->PressCancel();
    });
    sheet.DoModal();
}

// Selects by comparing names, so a test does not depend on the order in which the catalog lists
// the columns. The old selection is dropped first.
void ColumnsPageTest::SelectCatalog(KvlAddColumnsPage& page, std::initializer_list<const char*> names)
{
    DulCatalogInfoListCtrl* list = page.ColumnsList();
    list->clearSelection();
    for (const char* wanted : names) {
        for (int row = 0; row < list->GetItemCount(); ++row) {
            CString name;
            list->GetNameAt(row, name);
            if (Str(name) == wanted)
                list->SetSel(row, TRUE);
        }
    }
}

void ColumnsPageTest::Click(KvlAddColumnsPage& page, int id)
{
    QTest::mouseClick(page.findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

// Gives the select list in statement order, as the text the dialogs use for their lists, so a test
// can check the columns without executing anything.
std::vector<std::string> ColumnsPageTest::Columns() const
{
    std::vector<std::string> columns;
    const DulSelectClause& select = m_statement->SubQueryAt(0).SelectClause();
    for (int i = 0; i < select.GetNumberOfColumns(); ++i) {
        CString text;
        DulSqlError error;
        select.GetColumnAt(i)->GetSqlText(KvlSqlFormat(OrvelDialogListFormat), text, error);
        columns.push_back(Str(text));
    }
    return columns;
}

// Reads what the page displays, not the statement. String 2 of a row is its definition; 0 and 1
// hold the column and its name.
std::vector<std::string> ColumnsPageTest::Definitions(KvlAddColumnsPage& page)
{
    std::vector<std::string> definitions;
    KvlQueryListCtrl* list = page.AddedList();
    for (int row = 0; row < list->GetItemCount(); ++row)
        definitions.push_back(Str(static_cast<KvlMultiStringListItem*>(list->GetListItem(row))->GetString(2)));
    return definitions;
}

std::string ColumnsPageTest::StatementRows()
{
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus status =
        m_engine->ExecuteStatement(m_statement.get(), "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing,
                                   nullptr);
    // Both the status and the set are checked before the set is used. The engine's message goes
    // into the returned text, so a failed comparison shows the reason.
    if (!DulSucceeded(status) || set == nullptr) {
        CString message;
        m_engine->SqlEngineError().Message(message);
        return "<failed: " + Str(message) + ">";
    }
    set->LockResultSet();
    // The rows are copied into a string while the set is locked, so nothing refers to the set
    // after the unlock.
    const std::string rows = RowsOf(*set);
    set->UnlockResultSet();
    return rows;
}

// Names the data source directly and bypasses m_statement, so a mistake in the SQL the statement
// generates cannot affect the expected rows.
std::string ColumnsPageTest::QueryRows(const char* sql)
{
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus status = m_engine->ExecuteStatement(kSalesDsn, sql, "T", set, 0, -1, 50, 0, 1, 0);
    if (!DulSucceeded(status) || set == nullptr)
        return "<failed>";
    set->LockResultSet();
    const std::string rows = RowsOf(*set);
    set->UnlockResultSet();
    return rows;
}
