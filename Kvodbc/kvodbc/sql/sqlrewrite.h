// Statement rewriting by the server's catalog: the update gate, long names of
// tables and columns to system names, SELECT * expansion, row conditions, the
// join and DISTINCT rules, and the quoting of names that need it.
#pragma once

#include "sqlpsr.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace sqlrewrite {

// Messages the rewriting queues before the statement is refused.
constexpr int32_t UpdatesNotAllowed = 2218; // with the statement word
constexpr int32_t ColumnNotFound = 2224;    // with the column's name

// A table as the server's catalog lists it.
struct CatalogTable {
    std::string listedName;       // the (long) name it is listed under
    std::string systemTable;      // the host's system name
    std::string systemCollection; // the library holding it
    std::string rowCondition;     // search condition over system column names; empty: none
};

struct CatalogColumn {
    std::string listedName;
    std::string systemName;
    bool mayJoin = true;
    bool mayDistinct = true;
};

// What the rewriting asks of the connection's catalog, and where its
// messages go. Only rows the user may use are handed out.
class Catalog {
public:
    virtual ~Catalog() = default;
    // The table of that collection ("*LIBL" for an unqualified name); none
    // when the catalog does not list it or cannot be read.
    virtual std::optional<CatalogTable> findTable(const std::string& collection, const std::string& table) = 0;
    // The table's columns in their order; none when they cannot be read.
    virtual std::optional<std::vector<CatalogColumn>> columnsOf(const CatalogTable& table) = 0;
    virtual void postMessage(int32_t message, const std::string& argument) = 0;
};

} // namespace sqlrewrite

// The statement hook the connection installs when the host has the catalog.
class SqlRewriter final : public SqlStatementHook {
public:
    explicit SqlRewriter(sqlrewrite::Catalog& catalog) : catalog_(catalog) {}
    int checkStatement(SqlPsr& front, Ast* statement) override;
    void quoteSpecialNames(SqlPsr& front, Ast* statements) override;

private:
    int expandBatchCall(SqlPsr& front, Ast* statement);
    sqlrewrite::Catalog& catalog_;
};
