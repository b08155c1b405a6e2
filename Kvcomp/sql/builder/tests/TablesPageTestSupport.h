// The Tables page in its sheet offscreen over a SQLite source of its own
// ("Tables SQLite": customers, orders and items sharing CUSTNO and ORDERNO,
// tables that share nothing or only a prefixed key, and hostile names).
#pragma once

#include "BuilderTestSupport.h"
#include "TablesPageChecks.h"

#include "KvlDialogAttributes.h"
#include "KvlPropertySheet.h"
#include "KvlTablesPage.h"

#include <DulSqlEngine.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class DulCatalogInfoComboBox;
class KvlTableGrid;

extern const char kTablesDsn[];

class TablesPageTest : public BuilderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the steps on the page inside its sheet (the Data Source page
    // before it when asked), then cancels the sheet.
    void OnPage(const std::function<void(KvlTablesPage&, KvlPropertySheet&)>& steps, bool withDataSource = false);

    // Types the table's name and presses Add.
    static void AddTable(KvlTablesPage& page, const QString& table);
    static DulCatalogInfoComboBox* Combo(KvlTablesPage& page, int id);
    static void Click(QWidget* window, int id);
    // The texts of the join list's entries, "left op right" each.
    static std::vector<std::string> JoinEntries(KvlTablesPage& page);
    // The tables of the FROM clause by alias, in order.
    std::vector<std::string> Tables() const;
    // The conditions of join list `table`, as the model shows them.
    std::vector<std::string> Conditions(int table) const;
    // The rows of the statement through the data engine, and of a text.
    std::string StatementRows();
    std::string QueryRows(const char* sql);
    void SelectColumns(std::initializer_list<const char*> columns);

    KvlDialogAttributes m_attributes;
    std::unique_ptr<ProfileFolder> m_profile;
    std::unique_ptr<DulSqlEngine> m_engine;
};
