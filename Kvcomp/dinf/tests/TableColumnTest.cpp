// Tables and columns on the demo data source: lists by authority filter,
// items and their columns, a column's manage right, alias updates written into
// held and cache-only lists, and names that try to leave their quotes.
#include "DemoSource.h"

#include <KvlAuthority.h>
#include <KvlColumnListItem.h>
#include <KvlColumnManager.h>
#include <KvlConnection.h>
#include <KvlDisplayColumns.h>
#include <KvlMemberManager.h>
#include <KvlTableListItem.h>
#include <KvlTableManager.h>

#include <KvWindowMessage.h>
#include <QWidget>

#include <fstream>
#include <sstream>
#include <vector>

using namespace KvDinfTest;

namespace {

// Counts the notices of changed rows it receives.
class RowsWindow : public QWidget {
public:
    // Answers each KvWindowMessage with 0 and consumes it, whatever its number, but adds one only
    // for changed rows, since the comparison yields 1 or 0. Other events take the normal QWidget
    // path.
    bool event(QEvent* e) override
    {
        if (auto* m = KvWindowMessage::From(e)) {
            m_rowsChanged += m->Message() == KVL_NOTICE_ROWS_CHANGED;
            m->SetResult(0);
            return true;
        }
        return QWidget::event(e);
    }
    // The cast to QWidget first makes the handle the address of the QWidget part; nothing here
    // uses it as a real CWnd.
    CWnd* Handle() { return reinterpret_cast<CWnd*>(static_cast<QWidget*>(this)); }
    int m_rowsChanged = 0;
};

// Keeps the order of the array, so comparing the result with a vector checks the sorting as well
// as the names.
std::vector<CString> Shown(const KvlListItemArray& items)
{
    std::vector<CString> names;
    for (int i = 0; i < items.GetSize(); ++i) {
        CString name;
        items[i]->GetString(name);
        names.push_back(name);
    }
    return names;
}

// Finds the first exact match, case included, or null. The alias tests search an array they
// already hold for the new name, which shows that its items were changed in place.
KvlListItem* Named(const KvlListItemArray& items, const char* name)
{
    for (int i = 0; i < items.GetSize(); ++i)
        if (items[i]->GetString() == name)
            return items[i];
    return nullptr;
}

// Fills the demo source with the demo tables for each test. The helpers build the list names under
// which the managers keep their results, so a test can fetch a list and then ask the manager
// whether it still holds it. Owner and table are system names such as SALESLIB and CUSTMAST, not
// the shown ones.
class TablesAndColumns : public DemoConnected {
protected:
    void SetUp() override
    {
        DemoConnected::SetUp();
        ASSERT_TRUE(m_source.Attach());
        std::ifstream file(KVDINF_DEMO_TABLES_SQL);
        std::stringstream text;
        text << file.rdbuf();
        std::string script, line;
        // Drops lines that begin with "--" and ends each kept line with a newline, so a last
        // statement without one still ends in the separator searched for below.
        while (std::getline(text, line))
            if (line.rfind("--", 0) != 0)
                script += line + "\n";
        // A statement ends at a semicolon directly before a newline; other semicolons stay inside
        // it. For "A;\nB;\n" the first end is 1 and the next start 3, where B begins. Text after
        // the last separator is not run.
        for (size_t start = 0, end; (end = script.find(";\n", start)) != std::string::npos; start = end + 2)
            Exec(m_source, script.substr(start, end - start).c_str());
        m_source.Release();
    }
    // The default "%" stands for all tables of the owner. A list for one table has a different
    // name and is therefore cached separately.
    CString TableList(const char* owner, const char* table = "%")
    {
        CString name;
        KvlTableManager::GenerateListName(m_source.GetConnectionName(), owner, table, nullptr, name);
        return name;
    }
    CString ColumnList(const char* owner, const char* table, const char* column = "%")
    {
        CString name;
        KvlColumnManager::GenerateListName(m_source.GetConnectionName(), owner, table, column, name);
        return name;
    }
    // Reads with the read filter, so tables the user may not read are absent. A window passed here
    // receives the notices about later changes to the list.
    void Tables(KvlListItemArray& items, const char* owner, const char* table = "%", CWnd* window = nullptr)
    {
        EXPECT_TRUE(KvlTableManager::GetObjectA()->GetListItems(m_source, TableList(owner, table), 0, items,
                                                                KVL_FILTER_READ, window, nullptr));
    }
    KvlConnection* Connection()
    {
        m_source.Attach();
        KvlConnection* connection = m_source.GetConnection();
        m_source.Release();
        return connection;
    }
};

TEST_F(TablesAndColumns, TheRetrieveFilterDecidesWhichTablesAreListed)
{
    struct Case {
        int option;
        std::vector<CString> shown;
    };
    // The filters do not simply widen step by step. Audit is listed under option 0 but not under
    // the read filter, and for January and Order View it is the other way round; Payroll appears
    // only without a filter.
    const Case cases[] = {
        {KVL_FILTER_NONE, {"Audit", "Customers", "January", "O'Neil Accounts", "Order Lines", "Order View", "Payroll"}},
        {KVL_FILTER_READ, {"Customers", "January", "O'Neil Accounts", "Order Lines", "Order View"}},
        {0, {"Audit", "Customers", "O'Neil Accounts", "Order Lines"}},
    };
    KvlTableManager* manager = KvlTableManager::GetObjectA();
    for (const Case& c : cases) {
        manager->SetRetrieveFilterOptions(c.option);
        KvlListItemArray items;
        ASSERT_TRUE(manager->GetListItems(m_source, TableList("SALESLIB"), 1, items, c.option, nullptr, nullptr));
        EXPECT_EQ(Shown(items), c.shown) << "option " << c.option;
    }
    // The filter is no part of the list name, so the three rounds leave a single cached list.
    EXPECT_EQ(manager->GetCachedListCount(), 1);
}

TEST_F(TablesAndColumns, TableItemsShowTheirRow)
{
    // Without a filter the list also holds Payroll, whose excluded state is checked below.
    KvlTableManager::GetObjectA()->SetRetrieveFilterOptions(KVL_FILTER_NONE);
    KvlListItemArray items;
    ASSERT_TRUE(KvlTableManager::GetObjectA()->GetListItems(m_source, TableList("SALESLIB"), 0, items,
                                                            KVL_FILTER_NONE, nullptr, nullptr));
    struct Case {
        const char* shown;
        UINT image;
        const char* privileges;
        const char* tip;
    };
    // The tip is the table's text followed by its system name in brackets. Order Lines has no
    // text, so its tip is the bracketed name alone, without a dash.
    const Case cases[] = {
        {"Customers", 16913, "MANAGE", "Customer master - (CUSTMAST)"},
        {"Order View", 16915, "READ", "Open orders - (ORDVIEW)"},
        {"Order Lines", 16956, "MANAGE", "(ORDLINES)"},
        {"January", 72, "READ", "Orders of January - (ORDJAN)"},
        {"Audit", 16914, "MANAGE", "Changes - (AUDIT)"},
        {"Payroll", 16913, "EXCLUDE", "Salaries - (PAYROLL)"},
    };
    for (const Case& c : cases) {
        // A name that is not found gives null, and the cast keeps it null, so the assertion on the
        // next line still catches it.
        auto* item = static_cast<KvlTableListItem*>(Named(items, c.shown));
        ASSERT_NE(item, nullptr) << c.shown;
        EXPECT_EQ(item->GetResource(), c.image) << c.shown;
        CString privileges, tip;
        item->GetField(KvlTableList::kAuthority, privileges);
        EXPECT_STREQ(privileges, c.privileges) << c.shown;
        item->GetToolTip(tip);
        EXPECT_STREQ(tip, c.tip) << c.shown;
    }
    auto* payroll = static_cast<KvlTableListItem*>(Named(items, "Payroll"));
    EXPECT_TRUE(payroll->IsExcluded());
    EXPECT_FALSE(payroll->IsReadAllowed());
    CString full, system;
    // The full name joins the shown names of library and table, the full system name their system
    // names.
    payroll->GetFullName(full);
    payroll->GetFullSystemName(system);
    EXPECT_STREQ(full, "Sales/Payroll");
    EXPECT_STREQ(system, "SALESLIB/PAYROLL");
}

TEST_F(TablesAndColumns, ATablesColumnsAreItsChildren)
{
    KvlListItemArray tables;
    Tables(tables, "SALESLIB");
    auto* customers = static_cast<KvlTableListItem*>(Named(tables, "Customers"));
    ASSERT_NE(customers, nullptr);
    KvlListItemArray columns;
    ASSERT_TRUE(customers->GetChildren(columns, nullptr, 0, nullptr));
    // Credit Limit allows no read: left out.
    EXPECT_EQ(Shown(columns), (std::vector<CString>{"Customer Number", "Name", "Photo", "Since"}));

    struct Case {
        const char* column;
        const char* tip;
        const char* scale;
    };
    // The tip joins text, type and system name, and leaves out a missing text, as for Name.
    // Columns of character, binary or date type have no scale and show N/A.
    const Case cases[] = {
        {"Customer Number", "Customer number - DECIMAL(7,2) - (CUSTNO)", "0"},
        {"Name", "VARCHAR(10) - (CUSTNAME)", "N/A"},
        {"Photo", "Photo - VARBINARY(200) - (PHOTO)", "N/A"},
        {"Since", "Customer since - DATE - (SINCE)", "N/A"},
    };
    for (const Case& c : cases) {
        auto* column = static_cast<KvlColumnListItem*>(Named(columns, c.column));
        ASSERT_NE(column, nullptr) << c.column;
        CString tip, scale;
        column->GetToolTip(tip);
        EXPECT_STREQ(tip, c.tip);
        column->GetField(KvlColumnList::kScale, scale);
        EXPECT_STREQ(scale, c.scale) << c.column;
    }
    CString system;
    static_cast<KvlColumnListItem*>(columns[0])->GetFullSystemName(system);
    EXPECT_STREQ(system, "SALESLIB/CUSTMAST/CUSTNO");

    KvlDisplayColumnArray headings;
    EXPECT_TRUE(customers->GetChildColumnHeadings(headings));
    EXPECT_EQ(headings.GetSize(), 11);
    // The array holds plain pointers to headings the caller has to delete.
    for (int i = 0; i < headings.GetSize(); ++i)
        delete headings[i];

    // The children are cached by the column manager under the ordinary list name for this table,
    // so the test can look for them there.
    const CString name = ColumnList("SALESLIB", "CUSTMAST");
    ASSERT_NE(KvlColumnManager::GetObjectA()->FindResults(name), nullptr);
    // Frees the cached list behind the children, so the items in columns are not used after this.
    customers->FreeChildren(nullptr, 1);
    EXPECT_EQ(KvlColumnManager::GetObjectA()->FindResults(name), nullptr);

    // A quote in a system name travels through the list name into the SQL.
    KvlListItemArray quoted;
    ASSERT_TRUE(static_cast<KvlTableListItem*>(Named(tables, "O'Neil Accounts"))->GetChildren(quoted, nullptr, 0,
                                                                                               nullptr));
    EXPECT_EQ(Shown(quoted), (std::vector<CString>{"Balance"}));
}

TEST_F(TablesAndColumns, ATablesMembersComeFromTheMemberManager)
{
    ASSERT_TRUE(m_source.Attach());
    // The test builds SP_MEMBERS itself and fills only four of its columns; the others stay NULL.
    // The ORDVIEW row is there to show that members of another table are left out.
    Exec(m_source, "DROP TABLE IF EXISTS SP_MEMBERS");
    Exec(m_source, "CREATE TABLE SP_MEMBERS (QUALIFIER TEXT, SYSTEM_LIB_NAME TEXT, SYSTEM_TABLE_NAME TEXT, MEMBER TEXT,"
                   " MEMBER_TEXT TEXT, OWNER TEXT, \"TABLE\" TEXT, MEMBER_TYPE TEXT, RECORD_COUNT TEXT,"
                   " MEMBER_KV_PRIVS TEXT, CACHE_HANDLE TEXT)");
    Exec(m_source, "INSERT INTO SP_MEMBERS (SYSTEM_LIB_NAME, SYSTEM_TABLE_NAME, MEMBER, MEMBER_KV_PRIVS) VALUES"
                   " ('SALESLIB', 'CUSTMAST', 'CUSTMAST', 'YYNY'), ('SALESLIB', 'CUSTMAST', 'CUST2025', 'YYNY'),"
                   " ('SALESLIB', 'ORDVIEW', 'ORDVIEW', 'YYNY')");
    m_source.Release();
    KvlListItemArray tables, members;
    Tables(tables, "SALESLIB");
    auto* customers = static_cast<KvlTableListItem*>(Named(tables, "Customers"));
    ASSERT_NE(customers, nullptr);
    ASSERT_TRUE(customers->GetMembers(members, nullptr, 0, nullptr));
    // Members keep the order of their rows. Sorted by name, CUST2025 would come first, because a
    // digit sorts before a letter.
    EXPECT_EQ(Shown(members), (std::vector<CString>{"CUSTMAST", "CUST2025"}));
    CString name;
    // The member list is named after the table's system name, CUSTMAST, not after the shown name
    // Customers.
    KvlMemberManager::GenerateListName(m_source.GetConnectionName(), "SALESLIB", "CUSTMAST", "%", name);
    EXPECT_NE(KvlMemberManager::GetObjectA()->FindResults(name), nullptr);
}

// A column carries no manage right of its own here: IsManageAllowed looks its table up in the
// table manager's lists and reads a list when none is cached. The cached lists are counted to show
// when that happens.
TEST_F(TablesAndColumns, AColumnIsManagedAsItsTableIs)
{
    ASSERT_TRUE(m_source.Attach());
    // Adds a column whose table, Ghost, has no row among the tables, for the case where the lookup
    // finds nothing.
    Exec(m_source, "INSERT INTO SP_CACHE_COLUMNS (OWNER, \"TABLE\", \"COLUMN\", System_Lib_Name, SYSTEM_TABLE_NAME,"
                   " SYSTEM_COLUMN_NAME, AUTHORITY) VALUES ('Sales', 'Ghost', 'Spook', 'SALESLIB', 'GHOST', 'SPOOK',"
                   " 'YNNYYNNNNNNNNNNNNNNN')");
    m_source.Release();
    KvlTableManager* tables = KvlTableManager::GetObjectA();
    KvlColumnManager* columns = KvlColumnManager::GetObjectA();
    KvlListItemArray items;
    ASSERT_TRUE(columns->GetListItems(m_source, ColumnList("SALESLIB", "%"), 0, items, KVL_FILTER_READ, nullptr,
                                      nullptr));

    // No table list is cached: the view's own list is read once and kept.
    auto* orderNumber = static_cast<KvlColumnListItem*>(Named(items, "Order Number"));
    ASSERT_NE(orderNumber, nullptr);
    EXPECT_FALSE(orderNumber->IsManageAllowed());  // the view, shown as "Order View", allows read only
    KvlResultData* viewList = tables->FindResults(TableList("SALESLIB", "ORDVIEW"));
    ASSERT_NE(viewList, nullptr);
    EXPECT_FALSE(orderNumber->IsManageAllowed());
    // The second question was answered from the cached list: there is still one list, and its use
    // count has not grown with the repeated lookup.
    EXPECT_EQ(tables->GetCachedListCount(), 1);
    EXPECT_EQ(viewList->GetUseCount(), 1);

    // A table in no list allows manage.
    EXPECT_TRUE(static_cast<KvlColumnListItem*>(Named(items, "Spook"))->IsManageAllowed());

    // With the library's list cached, that one answers.
    KvlListItemArray library;
    Tables(library, "SALESLIB");
    EXPECT_TRUE(static_cast<KvlColumnListItem*>(Named(items, "Customer Number"))->IsManageAllowed());
    // The three are the list for ORDVIEW, the one read for GHOST and the whole library. The
    // question about Customer Number added none.
    EXPECT_EQ(tables->GetCachedListCount(), 3);
}

TEST_F(TablesAndColumns, TableAliasesRewriteHeldAndCacheOnlyLists)
{
    RowsWindow window;
    KvlTableManager* manager = KvlTableManager::GetObjectA();
    // Three situations side by side: a list held with a window, a list of another library that
    // must stay untouched, and a list for one table that is freed before the update.
    KvlListItemArray held, stock, single;
    Tables(held, "SALESLIB", "%", window.Handle());
    Tables(stock, "STOCK");
    // Read and freed: only the sub-file cache keeps it.
    const CString singleName = TableList("SALESLIB", "CUSTMAST");
    Tables(single, "SALESLIB", "CUSTMAST");
    manager->FreeResults(singleName, 1);
    ASSERT_EQ(manager->FindResults(singleName), nullptr);

    manager->UpdateTableAliases(Connection(), "SALESLIB", "CUSTMAST", "Clients", "");
    // The array was filled before the update, so finding the new name in it means that the held
    // rows themselves were rewritten.
    auto* clients = static_cast<KvlTableListItem*>(Named(held, "Clients"));
    ASSERT_NE(clients, nullptr);
    CString text;
    clients->GetField(KvlTableList::kText, text);
    EXPECT_STREQ(text, "Clients");  // no text given: the name stands in
    EXPECT_EQ(window.m_rowsChanged, 1);
    // An alias update is not an edit waiting to be saved, so no row counts as modified.
    EXPECT_EQ(manager->FindResults(TableList("SALESLIB"))->GetModifiedRowCount(), 0);

    KvlListItemArray reopened;
    Tables(reopened, "SALESLIB", "CUSTMAST");
    // The freed list was in no window and not in the manager when the name changed. It comes back
    // with the new name, so the update reached its cached copy as well.
    EXPECT_EQ(Shown(reopened), (std::vector<CString>{"Clients"}));

    // The library's shown name, matched without regard to case.
    manager->UpdateLibraryAliases(Connection(), "saleslib", "Revenue");
    CString full;
    clients->GetFullName(full);
    EXPECT_STREQ(full, "Revenue/Clients");
    // One update sends the window one notice, however many rows of the library it rewrites.
    EXPECT_EQ(window.m_rowsChanged, 2);
    CString stockLibrary;
    stock[0]->GetField(KvlTableList::kLibrary, stockLibrary);
    EXPECT_STREQ(stockLibrary, "STOCK");

    // Nothing matches: no change and no notice.
    manager->UpdateTableAliases(Connection(), "SALESLIB", "NOSUCH", "X", "Y");
    EXPECT_EQ(window.m_rowsChanged, 2);
}

TEST_F(TablesAndColumns, ColumnAliasesRewriteHeldAndCacheOnlyLists)
{
    RowsWindow window;
    KvlColumnManager* manager = KvlColumnManager::GetObjectA();
    const CString all = ColumnList("SALESLIB", "CUSTMAST");
    KvlListItemArray held;
    // The same pattern as for tables: this list stays open with a window, while the one for the
    // single column is freed below and survives only in the cache.
    ASSERT_TRUE(manager->GetListItems(m_source, all, 0, held, KVL_FILTER_READ, window.Handle(), nullptr));
    const CString single = ColumnList("SALESLIB", "CUSTMAST", "CUSTNAME");
    KvlListItemArray items;
    ASSERT_TRUE(manager->GetListItems(m_source, single, 0, items, KVL_FILTER_READ, nullptr, nullptr));
    manager->FreeResults(single, 1);

    manager->UpdateColumnAliases(Connection(), "SALESLIB", "CUSTMAST", "CUSTNAME", "Customer Name", "Billing name");
    auto* renamed = static_cast<KvlColumnListItem*>(Named(held, "Customer Name"));
    ASSERT_NE(renamed, nullptr);
    CString tip;
    renamed->GetToolTip(tip);
    // Both parts change: the item is found by its new name, and the given text replaces the
    // missing one at the front of the tip. Type and system name stay.
    EXPECT_STREQ(tip, "Billing name - VARCHAR(10) - (CUSTNAME)");
    EXPECT_EQ(window.m_rowsChanged, 1);

    KvlListItemArray reopened;
    ASSERT_TRUE(manager->GetListItems(m_source, single, 0, reopened, KVL_FILTER_READ, nullptr, nullptr));
    EXPECT_EQ(Shown(reopened), (std::vector<CString>{"Customer Name"}));

    // Column rows also carry the names of their table and library, so the column manager must be
    // told of those changes too. The calls use system names, which the earlier rename did not
    // touch.
    manager->UpdateTableAliases(Connection(), "SALESLIB", "CUSTMAST", "Clients");
    manager->UpdateLibraryAliases(Connection(), "SALESLIB", "Revenue");
    CString full;
    renamed->GetFullName(full);
    EXPECT_STREQ(full, "Revenue/Clients/Customer Name");
    // One notice each for the column, the table and the library: 1 + 1 + 1.
    EXPECT_EQ(window.m_rowsChanged, 3);
}

TEST_F(TablesAndColumns, NamesCannotLeaveTheirQuotes)
{
    KvlTableManager* manager = KvlTableManager::GetObjectA();
    KvlListItemArray injected;
    // With the apostrophes taken as they are, the condition '1'='1' would let each table through.
    // The call succeeds and finds nothing, because the whole text is compared as one library name.
    ASSERT_TRUE(manager->GetListItems(m_source, TableList("x' OR '1'='1"), 0, injected, KVL_FILTER_NONE, nullptr,
                                      nullptr));
    EXPECT_EQ(injected.GetSize(), 0);

    // A backslash would move the fields of the list name: such a name reads nothing.
    KvlListItemArray split;
    EXPECT_EQ(manager->GetListItems(m_source, TableList("SALES\\LIB"), 0, split, KVL_FILTER_NONE, nullptr, nullptr),
              0);
    // The one cached list is the empty result of the first query; the refused name left none
    // behind.
    EXPECT_EQ(manager->GetCachedListCount(), 1);
    CString sql, validate;
    // The same refusal seen one step earlier: BuildSQL leaves the statement empty for such a name.
    KvlTableList().BuildSQL(TableList("A\\B"), sql, validate);
    EXPECT_TRUE(sql.IsEmpty());

    KvlTableList().BuildSQL(TableList("O'NEIL", "%"), sql, validate);
    // The table pattern comes first in the call and the owner second, with its apostrophe doubled.
    // The validating call is the same with one more argument, left open as %s.
    EXPECT_STREQ(sql, "{CALL SP_CACHE_TABLES('%','O''NEIL',NULL,NULL,NULL)}");
    EXPECT_STREQ(validate, "{CALL SP_CACHE_TABLES('%','O''NEIL',NULL,NULL,NULL,'%s')}");
}

} // namespace
