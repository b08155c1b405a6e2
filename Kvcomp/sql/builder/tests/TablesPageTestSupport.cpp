/*
 * Runs the Tables page against a SQLite database and turns what it did into text that a test can
 * compare. The database is filled once per program, while the manager, statement and engine are
 * new for each test. A test acts on the page through OnPage, and the page writes its tables and
 * joins into m_statement. That statement outlives the page, so its tables, conditions and rows can
 * be read afterwards. Its rows and those of a hand-written query are put into text by the same
 * function, which makes them directly comparable.
 */
#include "TablesPageTestSupport.h"

#include "EngineOdbcFixture.h"

#include "DulCatalogInfoComboBox.h"
#include "KvlDataSourcePage.h"
#include "KvlMultiStringListItem.h"
#include "KvlQueryListCtrl.h"
#include "KvlTableGrid.h"

#include <DulSqlEngine.h>
#include <DulTableAlias.h>

#include <QPushButton>
#include <QtTest/QTest>

#include <filesystem>

const char kTablesDsn[] = "Tables SQLite";

namespace {

// 5 + 140 + 6 = 151 characters in mixed case, so a name that is cut or changed in case no longer
// finds its table.
const std::string kLongName = "Long_" + std::string(140, 'x') + "_Mixed";

const std::vector<std::string>& TableScript()
{
    // The rows leave gaps on both sides: customer 3 has no order, order 13 names a customer 9 who
    // does not exist, and order 11 has no item. An inner join of CUSTOMERS and ORDERS thus gives
    // orders 10, 11 and 12. AB and CB are two letters long, so nothing is left of them once a
    // two-letter prefix is taken off. A doubled quote inside a quoted name stands for one quote,
    // and ORDER and SELECT are keywords that work as names only in quotes.
    static const std::vector<std::string> script = {
        "CREATE TABLE CUSTOMERS (CUSTNO INTEGER, NAME VARCHAR(20))",
        "INSERT INTO CUSTOMERS VALUES (1, 'Ann'), (2, 'Bo'), (3, 'Cy')",
        "CREATE TABLE ORDERS (ORDERNO INTEGER, CUSTNO INTEGER, AMOUNT INTEGER)",
        "INSERT INTO ORDERS VALUES (10, 1, 5), (11, 1, 7), (12, 2, 9), (13, 9, 1)",
        "CREATE TABLE ITEMS (ORDERNO INTEGER, ITEM VARCHAR(10), QTY INTEGER)",
        "INSERT INTO ITEMS VALUES (10, 'pen', 2), (12, 'ink', 1), (13, 'cap', 4)",
        "CREATE TABLE NOTES (REMARK VARCHAR(20))",
        "INSERT INTO NOTES VALUES ('x')",
        "CREATE TABLE F0101 (ABAN8 INTEGER, ABALPH VARCHAR(20))",
        "INSERT INTO F0101 VALUES (1, 'One'), (2, 'Two')",
        "CREATE TABLE F0301 (AIAN8 INTEGER, AIAC01 VARCHAR(3))",
        "INSERT INTO F0301 VALUES (2, 'B')",
        "CREATE TABLE SHORTA (AB INTEGER)",
        "CREATE TABLE SHORTB (CB INTEGER)",
        "CREATE TABLE \"we\"\"ird 'x' Tab\" (CUSTNO INTEGER, \"Note \"\"Q\"\"\" VARCHAR(10))",
        "INSERT INTO \"we\"\"ird 'x' Tab\" VALUES (2, 'w')",
        "CREATE TABLE \"ORDER\" (\"SELECT\" INTEGER, CUSTNO INTEGER)",
        "INSERT INTO \"ORDER\" VALUES (5, 1)",
        "CREATE TABLE \"" + kLongName + "\" (CUSTNO INTEGER, \"Mixed Col\" INTEGER)",
        "INSERT INTO \"" + kLongName + "\" VALUES (3, 33)",
    };
    return script;
}

} // namespace

void TablesPageTest::SetUp()
{
    BuilderTest::SetUp();
    static bool made = false;
    if (!made) {
        // A file left by an earlier run would already hold the tables, and the CREATE TABLE
        // statements would fail.
        std::filesystem::remove(EngineTest::Folder() + "/tables.db");
        EngineTest::AddSqliteDataSource(kTablesDsn, "tables.db");
        for (const std::string& sql : TableScript())
            RefsExec(sql, kTablesDsn);
        made = true;
    }
    m_profile = std::make_unique<ProfileFolder>();
    // A manager of its own, which knows the source added above.
    m_statement.reset();
    // Points into the statement just released, so it is cleared until it can be set to the new one
    // below. The statement itself goes before the manager is replaced, because it was built on the
    // old one.
    m_select = nullptr;
    m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
    ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kTablesDsn, 0)));
    m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
    m_select = &m_statement->SubQueryAt(0);
    m_engine = std::make_unique<DulSqlEngine>(m_manager.get());
    m_attributes = KvlDialogAttributes();
}

// The engine was built on the manager, so it is released before the base class clears up.
void TablesPageTest::TearDown()
{
    m_engine.reset();
    m_profile.reset();
    BuilderTest::TearDown();
}

// With withDataSource the data source page comes first in the sheet, for tests that move between
// the two. Both pages work on the same statement and attributes, so the Tables page sees what the
// other one changed.
void TablesPageTest::OnPage(const std::function<void(KvlTablesPage&, KvlPropertySheet&)>& steps, bool withDataSource)
{
    KvlDataSourcePage source(m_attributes, *m_statement, nullptr);
    KvlTablesPage page(m_attributes, *m_statement, nullptr);
    KvlPropertySheet sheet("Query", nullptr);
    sheet.m_psh.dwFlags |= PSH_NOAPPLYNOW;
    if (withDataSource)
        sheet.AddPage(&source);
    sheet.AddPage(&page);
    // Has to be in place before DoModal, which blocks until the steps have run and Cancel is
    // pressed.
    OnModal<KvlPropertySheet>([&](KvlPropertySheet* shown) {
        steps(page, *shown);
        shown->PressCancel();
    });
    sheet.DoModal();
}

// Sets the table field alone; what the other fields hold stays as it is.
void TablesPageTest::AddTable(KvlTablesPage& page, const QString& table)
{
    Combo(page, KvlTablesPage::IDC_TABLE)->setEditText(table);
    Click(&page, KvlTablesPage::IDC_ADD);
}

DulCatalogInfoComboBox* TablesPageTest::Combo(KvlTablesPage& page, int id)
{
    return dynamic_cast<DulCatalogInfoComboBox*>(page.GetDlgItem(id));
}

void TablesPageTest::Click(QWidget* window, int id)
{
    // Buttons carry their control id in decimal as their object name.
    QTest::mouseClick(window->findChild<QPushButton*>(QString::number(id)), Qt::LeftButton);
}

// One entry per row of the join list, its first three texts separated by blanks. The cast is
// unchecked and relies on the rows being multi-string items.
std::vector<std::string> TablesPageTest::JoinEntries(KvlTablesPage& page)
{
    std::vector<std::string> entries;
    KvlQueryListCtrl* list = page.JoinList();
    for (int row = 0; row < list->GetItemCount(); ++row) {
        auto* item = static_cast<KvlMultiStringListItem*>(list->GetListItem(row));
        entries.push_back(Str(item->GetString(0)) + " " + Str(item->GetString(1)) + " " + Str(item->GetString(2)));
    }
    return entries;
}

std::vector<std::string> TablesPageTest::Tables() const
{
    std::vector<std::string> tables;
    const DulFromClause& from = *m_statement->SubQueryAt(0).GetFromClause();
    for (int i = 0; i < from.GetNumberOfTables(); ++i)
        tables.push_back(Str((*from.GetTableAt(i))->Alias()));
    return tables;
}

std::vector<std::string> TablesPageTest::Conditions(int table) const
{
    return JoinConditions(*m_statement, table);
}

void TablesPageTest::SelectColumns(std::initializer_list<const char*> columns)
{
    for (const char* column : columns) {
        DulSqlError& error =
            m_statement->AddSelectItem(column, DulSelectClause::NoFunction, 0, nullptr, -1, 0, 0);
        // A failed ASSERT leaves only this function: the columns before it stay selected, and the
        // calling test goes on.
        ASSERT_FALSE(error.HasError()) << column << ": " << MessageOf(error);
    }
}

std::string TablesPageTest::StatementRows()
{
    DulResultSet* set = nullptr;
    const DataEngineReturnStatus status =
        m_engine->ExecuteStatement(m_statement.get(), "T", set, 0, -1, 50, 0, 1, DulVariableManager::PromptNothing,
                                   nullptr);
    // A failure gives the engine's message in place of rows, so a failed comparison shows the
    // reason.
    if (!DulSucceeded(status) || set == nullptr) {
        CString message;
        m_engine->SqlEngineError().Message(message);
        return "<failed: " + Str(message) + ">";
    }
    // The set stays locked while its rows are read and is unlocked before returning on this path.
    set->LockResultSet();
    const std::string rows = RowsOf(*set);
    set->UnlockResultSet();
    return rows;
}

std::string TablesPageTest::QueryRows(const char* sql)
{
    DulResultSet* set = nullptr;
    // Names the data source itself, so the query does not depend on what the page did to the
    // statement.
    const DataEngineReturnStatus status = m_engine->ExecuteStatement(kTablesDsn, sql, "T", set, 0, -1, 50, 0, 1, 0);
    if (!DulSucceeded(status) || set == nullptr)
        return "<failed>";
    set->LockResultSet();
    const std::string rows = RowsOf(*set);
    set->UnlockResultSet();
    return rows;
}
