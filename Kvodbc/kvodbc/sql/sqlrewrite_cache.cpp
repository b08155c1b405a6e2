// Tables and columns for the rewriting from the local catalog cache: a row
// the user may not use is never handed out.
#include "sqlrewrite_cache.h"

#include "ycatalogcache.h"

namespace sqlrewrite {

namespace {

// The object types a statement may name.
constexpr const char* kTableTypes = "TABLE,VIEW,INDEX,SOURCE FILE,SYSTEM TABLE";
// RowFilter is called with this flag on the current row; a row that fails the test is treated as
// if the catalog did not list it.
constexpr int kUseFlag = 0x1;

// Table result columns.
constexpr int16_t kListedTable = 3;
constexpr int16_t kSystemTable = 7;
constexpr int16_t kSystemCollection = 8;
constexpr int16_t kRowCondition = 13;
// Column result columns.
constexpr int16_t kListedColumn = 4;
constexpr int16_t kSystemColumn = 32;
constexpr int16_t kJoinFlag = 36;
constexpr int16_t kDistinctFlag = 37;

// Fill is called again for as long as it returns 2. Of the final states, 0 and 1 count as filled;
// any other makes the lookup return nothing.
bool filled(YCatalogCache& cache)
{
    int state = 2;
    while (state == 2)
        state = cache.Fill();
    return state == 0 || state == 1;
}

// The shared container, or one of the call's own when it cannot be had.
bool attached(YCatalogCache& cache, const std::string& path, uint32_t limit)
{
    return cache.OpenContainer(path, limit, limit) || cache.OpenPrivateContainer(limit, limit);
}

// A column past the result's column count reads as empty instead of being fetched. Trailing blanks
// are cut, so "ORDERS  " gives "ORDERS" and an all-blank value gives "". Callers rely on this when
// they test for an empty name or compare a flag with "N".
std::string text(const YCatalogCache& cache, int16_t column)
{
    std::string out;
    if (column <= cache.ColumnCount())
        cache.GetColumnText(column, out);
    size_t end = out.find_last_not_of(' ');
    return end == std::string::npos ? std::string() : out.substr(0, end + 1);
}

} // namespace

// The server pointer is kept, not owned: it must outlive this object. It may be null, in which
// case both lookups return nothing.
CacheCatalog::CacheCatalog(const YCatalogConnection& connection, YCatalogServer* server, std::string containerPath,
                           uint32_t sizeLimit, MessageSink messages)
    : connection_(connection), server_(server), path_(std::move(containerPath)), limit_(sizeLimit),
      messages_(std::move(messages))
{
}

std::optional<CatalogTable> CacheCatalog::findTable(const std::string& collection, const std::string& table)
{
    YTablesCache cache(connection_, server_);
    if (!server_ || !attached(cache, path_, limit_))
        return std::nullopt;
    // The length -3 is ODBC's SQL_NTS: each text ends at its zero byte.
    cache.SetSearchArgs(nullptr, -3, collection.c_str(), -3, table.c_str(), -3, kTableTypes, -3);
    // The order matters: the cache is filled before a row is located, and the use flag is tested
    // on the located row. A caller cannot tell a forbidden table from an unlisted one.
    if (!filled(cache) || !cache.Locate() || !cache.RowFilter(kUseFlag))
        return std::nullopt;
    CatalogTable found;
    found.listedName = text(cache, kListedTable);
    found.systemTable = text(cache, kSystemTable);
    found.systemCollection = text(cache, kSystemCollection);
    found.rowCondition = text(cache, kRowCondition);
    // columnsOf searches by these two system names, so a row lacking either is no use to the
    // rewriting.
    if (found.systemTable.empty() || found.systemCollection.empty())
        return std::nullopt;
    return found;
}

std::optional<std::vector<CatalogColumn>> CacheCatalog::columnsOf(const CatalogTable& table)
{
    YColumnsCache cache(connection_, server_);
    if (!server_ || !attached(cache, path_, limit_))
        return std::nullopt;
    cache.SetSearchArgs(nullptr, -3, table.systemCollection.c_str(), -3, table.systemTable.c_str(), -3, "%", -3);
    if (!filled(cache))
        return std::nullopt;
    std::vector<CatalogColumn> columns;
    while (cache.FetchNext()) {
        // A forbidden column is left out without failing the call, so the list can be shorter than
        // the table, or even empty. An empty list still differs from nullopt, which means the
        // columns could not be read.
        if (!cache.RowFilter(kUseFlag))
            continue;
        CatalogColumn column;
        column.listedName = text(cache, kListedColumn);
        column.systemName = text(cache, kSystemColumn);
        // Only "N" forbids; a blank flag, or a result without that column, leaves the column
        // allowed.
        column.mayJoin = text(cache, kJoinFlag) != "N";
        column.mayDistinct = text(cache, kDistinctFlag) != "N";
        if (column.systemName.empty())
            column.systemName = column.listedName;
        columns.push_back(std::move(column));
    }
    return columns;
}

void CacheCatalog::postMessage(int32_t message, const std::string& argument)
{
    // Calling an empty std::function would throw, so without a sink the message is dropped.
    if (messages_)
        messages_(message, argument);
}

} // namespace sqlrewrite
