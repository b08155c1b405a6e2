// SQLColumns answered from the cache: the server is always asked for every
// column of the table, and column names are matched as the rows are fetched.
#include "ycatalogcache.h"

namespace {

constexpr int32_t kColumnsProcedure = 844;
constexpr int32_t kQualifierParameter = 880;
constexpr int32_t kOwnerParameter = 881;
constexpr int32_t kTableParameter = 882;
constexpr int32_t kColumnParameter = 884;
constexpr int32_t kColumnsTokenParameter = 904;
constexpr int16_t kColumnName = 4;
constexpr int16_t kSystemColumnName = 32;
constexpr int16_t kTokenColumn = 29;
constexpr int16_t kFlagColumn = 35;

} // namespace

YColumnsCache::YColumnsCache(const YCatalogConnection& connection, YCatalogServer* server)
    : YCatalogCache(connection, server, kColumnName, kSystemColumnName, 0)
{
}

YColumnsCache::~YColumnsCache() = default;

void YColumnsCache::SetSearchArgs(const char* qualifier, int32_t qualifierLength, const char* owner,
                                  int32_t ownerLength, const char* table, int32_t tableLength, const char* column,
                                  int32_t columnLength)
{
    SetQualifier(qualifier, qualifierLength);
    if (qualifier_.text.empty())
        qualifier_.noValue = true; // an empty qualifier and none are the same here
    SetOwnerPattern(owner, ownerLength);
    SetTablePattern(table, tableLength);
    SetColumnPattern(column, columnLength);
}

void YColumnsCache::SetColumnPattern(const char* text, int32_t length)
{
    column_.Set(text, length);
}

// The column pattern is left out of the key, so searches that differ only in it share one stored
// list. The pattern goes into the fetch filter instead, and that happens before the column text is
// replaced below.
void YColumnsCache::BuildKey()
{
    if (column_.Present()) {
        SetFetchPattern(column_.text);
        // The test runs with no escape character, so ORDER_ID counts as a pattern because of its
        // underscore and gets -1, while CUSTNO also gets column 32 to match on.
        secondMatchColumn_ = IsSearchPattern(column_.text.c_str(), 0) ? -1 : kSystemColumnName;
    } else {
        SetFetchPattern("%");
        secondMatchColumn_ = -1;
    }
    // Must follow SetFetchPattern, which needs the caller's text. A given but empty column ends up
    // as "%" too.
    if (!column_.noValue)
        column_.text = "%";
    catalogKey_ = KeyPrefix("Columns") + (qualifier_.noValue ? "" : qualifier_.text) + "," + KeyPart(owner_) + ","
                  + KeyPart(table_);
}

int YColumnsCache::RunQuery()
{
    // Cleared before the early return, so a choice made by an earlier run does not linger when
    // nothing is sent.
    discardOnClose_ = false;
    if (!refresh_)
        return 0;
    YCatalogServer::Parameters parameters;
    if (qualifier_.Present())
        AddParameter(parameters, kQualifierParameter, qualifier_.text);
    if (owner_.Present())
        AddParameter(parameters, kOwnerParameter, owner_.text);
    if (table_.Present())
        AddParameter(parameters, kTableParameter, table_.text);
    // The caller's own column text is never sent: a list narrowed by it would be stored under a
    // key that does not mention the column, and a later search of the same table would miss rows.
    if (!column_.noValue)
        AddParameter(parameters, kColumnParameter, "%");
    if (!token_.empty())
        AddParameter(parameters, kColumnsTokenParameter, token_);
    if (OwnerDependsOnJob())
        discardOnClose_ = true; // the job's library list decides the rows: never kept
    return SendProcedure(kColumnsProcedure, parameters);
}

void YColumnsCache::TakeRefreshToken()
{
    std::string token;
    GetColumnText(kTokenColumn, token);
    SetToken(token);
}

void YColumnsCache::IndexKey(std::string& key) const
{
    // Each order ends in one of the two name columns given to the base class: 4 for selector 1, 32
    // for any other.
    key = indexSelector_ == 1 ? JoinColumns({1, 2, 3, 4}) : JoinColumns({1, 30, 31, 32});
}

bool YColumnsCache::RowFilter(int flags) const
{
    return FlagTextPasses(kFlagColumn, flags);
}

int16_t YColumnsCache::ColumnCount() const
{
    const int16_t stored = YCatalogCache::ColumnCount();
    // A count of 0 must stay 0, since YStmt::OpenCatalogResult opens a cursor for any count above
    // it.
    return connection_.odbc2Results && stored > 0 ? 12 : stored;
}
