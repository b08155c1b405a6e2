// The host's catalog procedures: the objects of the SQLite libraries as the
// driver's catalog functions list them, with the per-user object settings
// (long names, row conditions, update permission) laid over them.
#pragma once

#include "catalog_settings.h"
#include "catalog_table.h"
#include "table_lists.h"
#include "procedures.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace kvhost {


// A column of a table, described as the host describes it.
struct CatalogColumn {
    std::string name;
    Column column;
    bool notNull = false;
    int keySequence = 0;  // position in the primary key, 0 when not in it
    std::optional<std::string> defaultText;
};

// The value of a named parameter (a text of the driver's catalogue); none
// when the call did not send it.
std::optional<std::string> catalogParameter(const ProcedureCall& call, int nameId);
// A parameter's pattern, "%" when it was not sent or is empty.
std::string patternParameter(const ProcedureCall& call, int nameId);

// ODBC search pattern over names: '%' any run, '_' one character, '\' makes
// the next character ordinary. Names compare without regard to case.
bool catalogLike(const std::string& pattern, const std::string& name);

// The libraries an owner argument names: *LIBL in library-list order,
// *CURLIB the default collection, otherwise every library matching it.
std::vector<std::string> librariesOf(Job& job, const std::string& ownerPattern);
// The same, the long names read from `settings`.
std::vector<std::string> librariesOf(Job& job, const std::string& ownerPattern, const CatalogSettings& settings);
std::vector<CatalogTable> tablesOf(Job& job, const std::string& library);

// What a library's table list is made from, as the job reads it now. A
// schema changed inside held work may still be rolled back and its version
// given to another change, so only a committed one may name a kept list.
struct TableListSource {
    TableLists::Source source;
    bool versioned = false;
    bool committed = false;
    bool kept() const { return versioned && committed; }
};
TableListSource tableListSource(Job& job, const std::string& library);
std::vector<CatalogColumn> columnsOf(Job& job, const std::string& library, const std::string& table);
// The names of tables or columns, in their order.
std::vector<std::string> namesOf(const std::vector<CatalogTable>& tables);
std::vector<std::string> namesOf(const std::vector<CatalogColumn>& columns);
// Each row of PRAGMA library.pragma(object), and of a query of the job.
void eachPragmaRow(Job& job, const std::string& pragma, const std::string& library, const std::string& object,
                   const std::function<void(sqlite3_stmt*)>& each);
void eachQueryRow(Job& job, const std::string& sql, const std::function<void(sqlite3_stmt*)>& each);
// A name in double quotes, inner quotes doubled.
std::string quotedName(const std::string& name);

// The tables an owner and table argument name exactly (system or long
// name, without regard to case); an owner not sent or empty means *LIBL.
std::vector<CatalogTable> namedTables(Job& job, const std::optional<std::string>& owner,
                                      const std::optional<std::string>& table, const CatalogSettings& settings);
// A table or column as a procedure's argument names it, by its system name.
struct SystemNamedTable {
    CatalogTable table;
    std::string systemName;
};
struct SystemNamedColumn {
    std::string name, systemName;
};
// The table of the library whose system or SQL name is `name` (without
// regard to case), the column of the table likewise; none when there is
// none (system_named_objects.cpp).
std::optional<SystemNamedTable> tableBySystemName(Job& job, const std::string& library, const std::string& name);
std::optional<SystemNamedColumn> columnBySystemName(Job& job, const CatalogTable& table, const std::string& name);

// The name a table or column is listed under: its long name when it has one.
std::string listedName(const CatalogSettings& settings, const std::string& library, const std::string& table,
                       const std::string& column = {});

// An object's or field's text as a catalog value: null when it has none.
Value textOrNull(const std::string& text);
// The text's first `characters` characters (UTF-8), never a character split.
std::string cutToCharacters(const std::string& text, size_t characters);

// The ODBC data type and its name for a host column.
int16_t odbcType(const Column& c);
std::string odbcTypeName(const Column& c);
int32_t odbcPrecision(const Column& c);
int32_t odbcLength(const Column& c);

// Result column builders.
Column textResultColumn(const std::string& name, uint16_t length);
Column smallintResultColumn(const std::string& name);
Column integerResultColumn(const std::string& name);

// Hands a result to the caller as the request kind asks: the rows in the
// reply (call), a cursor under the call's statement number (extended call),
// or the description alone (prepare).
void replyCatalogResult(Job& job, const ProcedureCall& call, uint32_t request, const std::vector<Column>& columns,
                        const std::vector<Row>& rows, ReplyMessage& reply);

// A token naming the rows of a result (taken before the token is stamped
// into them): equal rows give equal tokens. `revision` (the alias tables'
// revision) is mixed in, so that every change of them renews the token.
std::string refreshToken(const std::vector<Row>& rows, const std::string& revision = {});
// Puts the token into column `tokenColumn` (0-based) of every row.
void stampRefreshToken(std::vector<Row>& rows, size_t tokenColumn, const std::string& token);
// When the caller's token still names the rows (or the job was told to
// call its next lists current): the host's message 9301, no rows, and true.
bool replyStillCurrent(Job& job, const std::optional<std::string>& callerToken, const std::string& token,
                       uint32_t request, ReplyMessage& reply);

// SP_CATALOG_LIST_CALLS: how many table and column list calls every job of
// the server answered, and how many of them with message 9301 (no rows).
void catalogListCounts(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
// SP_CATALOG_STILL_CURRENT(n): the next n list calls of the caller's job
// answer message 9301 whatever token they bring, as a test of a client's
// kept lists wants it; 0 ends it. Served only by a server started for tests.
void forceStillCurrent(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// The catalog procedures, by the driver's catalogue texts 831 to 845.
void listTables(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listPrimaryKeys(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listForeignKeys(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listSpecialColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listStatistics(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listTablePrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listColumnPrivileges(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listProcedures(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listProcedureColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

// SP_CACHE_TABLES and SP_CACHE_COLUMNS: the lists the catalog library
// caches (catalog_cache_lists.cpp).
void listCachedTables(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);
void listCachedColumns(Job& job, const ProcedureCall& call, uint32_t request, ReplyMessage& reply);

} // namespace kvhost
