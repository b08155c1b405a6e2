// Arbitrary text through the driver's SQL front end with the catalog's
// statement rewriting installed: names resolved, select-all lists expanded,
// row conditions added to every query block, sub-selects included, and the
// join and DISTINCT rules. It must hold whatever arrives, without a crash, a
// leak or a read of a node the rewriting freed.
#include "ast.h"
#include "sqlpsr.h"
#include "sqlrewrite.h"

#include <cstddef>
#include <cstdint>
#include <strings.h>
#include <vector>

namespace {

using sqlrewrite::CatalogColumn;
using sqlrewrite::CatalogTable;

struct FixedTable {
    CatalogTable table;
    std::vector<CatalogColumn> columns;
};

// LIB (also found as *LIBL) holds ACCOUNTS_OF_CUSTOMERS (system ACCTS, a row
// condition), U without one, V whose condition is itself a sub-select,
// W whose columns may not be joined or follow DISTINCT, and BAD whose
// condition does not parse.
const std::vector<FixedTable>& fixedTables()
{
    static const std::vector<FixedTable> tables = {
        {{"ACCOUNTS_OF_CUSTOMERS", "ACCTS", "LIB", "OWNER = 'U1'"},
         {{"ID", "ID"}, {"OWNER_NAME", "OWNER"}, {"AMOUNT", "AMOUNT"}}},
        {{"U", "U", "LIB", ""}, {{"ID", "ID"}, {"K", "K"}}},
        {{"V", "V", "LIB", "K IN (SELECT K FROM LIB.U WHERE ID > 0)"}, {{"K", "K"}, {"ID", "ID"}}},
        {{"W", "W", "LIB", "ID < 10"}, {{"ID", "ID"}, {"NOTE", "NOTE", false, true}, {"AMOUNT", "AMOUNT", true, false}}},
        {{"BAD", "BAD", "LIB", "ID = "}, {{"ID", "ID"}}},
    };
    return tables;
}

class FixedCatalog final : public sqlrewrite::Catalog {
public:
    std::optional<CatalogTable> findTable(const std::string& collection, const std::string& table) override
    {
        if (strcasecmp(collection.c_str(), "LIB") != 0 && collection != "*LIBL")
            return std::nullopt;
        for (const FixedTable& t : fixedTables())
            if (strcasecmp(table.c_str(), t.table.listedName.c_str()) == 0 ||
                strcasecmp(table.c_str(), t.table.systemTable.c_str()) == 0)
                return t.table;
        return std::nullopt;
    }
    std::optional<std::vector<CatalogColumn>> columnsOf(const CatalogTable& table) override
    {
        for (const FixedTable& t : fixedTables())
            if (t.table.systemTable == table.systemTable)
                return t.columns;
        return std::nullopt;
    }
    void postMessage(int32_t, const std::string&) override {}
};

// The first byte picks the front end's settings.
void configure(SqlPsr& front, uint8_t mode)
{
    front.setYearWindow(mode & 1, 40);
    front.setUpdatesAllowed(!(mode & 2));
    front.setHostLevel402(mode & 8);
    front.setParenthesise(!(mode & 16));
    front.setFetchOnly(!(mode & 32));
    front.setOptimizeRows(mode & 64 ? 10 : 0);
    front.setDefaultCollection(mode & 128 ? "LIB" : "");
}

void useStatements(SqlPsr& front)
{
    std::vector<char> text(size_t(front.getBuffSQL(nullptr, 0)) + 1);
    front.getBuffSQL(text.data(), int(text.size()));
    for (int i = 0; i < front.numStmts(); ++i) {
        Ast* statement = front.getStmt(i);
        std::vector<uint8_t> entries(size_t(statement->countTreeNodes()) * 10);
        statement->serializeTree(entries.data(), statement->countTreeNodes(), true);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    FixedCatalog catalog;
    SqlRewriter rewriter(catalog);
    SqlPsr front;
    configure(front, data[0]);
    front.setStatementHook(&rewriter);
    front.setCatalogControls(true);
    front.setBuffer(reinterpret_cast<const char*>(data + 1), int(size - 1));
    useStatements(front);
    return 0;
}
