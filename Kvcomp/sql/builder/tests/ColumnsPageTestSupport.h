// The Columns page in the transfer editor's sheet offscreen over a SQLite
// sales source of its own ("Sales SQLite": CUSTOMERS, ORDERS and
// ORDER_LINES, with a column for each aggregate class and names that need
// quotes).
#pragma once

#include "BuilderTestSupport.h"

#include "KvlAddColumnsPage.h"
#include "KvlDialogAttributes.h"
#include "KvlQuerySheet.h"

#include <DulSqlEngine.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

extern const char kSalesDsn[];

class ColumnsPageTest : public BuilderTest {
protected:
    void SetUp() override;
    void TearDown() override;

    // Runs the steps on the Columns page inside the transfer editor's sheet,
    // with the tables already in the FROM clause, then cancels the sheet.
    void OnPage(const std::function<void(KvlAddColumnsPage&, KvlPropertySheet&)>& steps,
                KvlAddColumnsPage::PropertiesCallback callback = nullptr);
    void AddTables(std::initializer_list<std::pair<const char*, const char*>> tables);

    // Selects the named catalog columns of the chosen table (their rows in
    // the list's order), nothing else.
    static void SelectCatalog(KvlAddColumnsPage& page, std::initializer_list<const char*> names);
    static void Click(KvlAddColumnsPage& page, int id);
    // The SQL texts of the select list, and the Added list's definitions.
    std::vector<std::string> Columns() const;
    static std::vector<std::string> Definitions(KvlAddColumnsPage& page);
    // The statement's rows through the data engine, and a text's.
    std::string StatementRows();
    std::string QueryRows(const char* sql);

    KvlDialogAttributes m_attributes;
    std::unique_ptr<ProfileFolder> m_profile;
    std::unique_ptr<DulSqlEngine> m_engine;
};
