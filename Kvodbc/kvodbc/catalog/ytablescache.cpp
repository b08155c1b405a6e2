// SQLTables answered from the cache: the arguments choose the listing of
// qualifiers, owners, table types or tables; names are matched at fetch.
#include "ycatalogcache.h"

namespace {

// Turns the SQLTables arguments into a cache key, a fetch pattern and, when a refresh is due, a
// procedure call. SetSearchArgs has to come before BuildKey, which rewrites some arguments, and
// RunQuery sends the rewritten values. A name pattern is kept for the fetch while the key and the
// request hold only %, so one stored result can serve many patterns. BuildKey also sets the match
// columns and indexSelector_, which IndexKey reads.
constexpr int32_t kTablesProcedure = 845;
constexpr int32_t kQualifierParameter = 880;
constexpr int32_t kOwnerParameter = 881;
constexpr int32_t kTableParameter = 882;
constexpr int32_t kTypeParameter = 883;
constexpr int32_t kTablesTokenParameter = 905;
constexpr int16_t kTableName = 3;
constexpr int16_t kSystemTableName = 7;
constexpr int16_t kTokenColumn = 14;
constexpr int16_t kUseFlagColumn = 12;
constexpr int16_t kFlagColumn = 10;

} // namespace

YTablesCache::YTablesCache(const YCatalogConnection& connection, YCatalogServer* server)
    : YCatalogCache(connection, server, kTableName, kSystemTableName, 1)
{
}

YTablesCache::~YTablesCache() = default;

void YTablesCache::SetSearchArgs(const char* qualifier, int32_t qualifierLength, const char* owner,
                                 int32_t ownerLength, const char* table, int32_t tableLength, const char* types,
                                 int32_t typesLength)
{
    SetQualifier(qualifier, qualifierLength);
    SetOwnerPattern(owner, ownerLength);
    SetTablePattern(table, tableLength);
    SetTableTypes(types, typesLength);
}

// The text is brought into one fixed form, so spellings that differ share a key: view,table and
// TABLE, VIEW both become 'VIEW' 'TABLE'.
void YTablesCache::SetTableTypes(const char* text, int32_t length)
{
    types_ = YTableTypeList(text, length);
}

void YTablesCache::BuildKey()
{
    // An argument without a value counts as given, but one passed as an empty string does not.
    const bool qualifierGiven = qualifier_.noValue || !qualifier_.text.empty();
    const bool ownerGiven = owner_.noValue || !owner_.text.empty();
    if (qualifierGiven && owner_.Empty() && table_.Empty()) {
        matchColumn_ = 1, secondMatchColumn_ = -1;
        if (qualifier_.noValue)
            qualifier_ = YSearchArgument {"%", false};
        SetFetchPattern(qualifier_.text);
        // Types play no part in this listing, so they are kept out of both key and request.
        types_.clear();
    } else if (qualifier_.Empty() && ownerGiven && table_.Empty()) {
        matchColumn_ = 2, secondMatchColumn_ = 8;
        SetFetchPattern(owner_.noValue ? "%" : owner_.text);
        // The fetch pattern has to be set first: owner AB% stays the pattern, while the argument
        // widens to % and the second match column is switched off.
        if (IsSearchPattern(owner_.text.c_str(), 0))
            owner_.text = "%", secondMatchColumn_ = -1;
        types_.clear();
    } else if (qualifier_.Empty() && owner_.Empty() && table_.Empty() && types_ == "%") {
        matchColumn_ = 4, secondMatchColumn_ = -1;
        SetFetchPattern("%");
    } else {
        matchColumn_ = kTableName, secondMatchColumn_ = kSystemTableName;
        // A qualifier that has a value, even an empty one, is replaced by the connection's
        // database name.
        if (!qualifier_.noValue)
            qualifier_.text = connection_.databaseName;
        SetFetchPattern(table_.noValue ? "%" : table_.text);
        if (IsSearchPattern(table_.text.c_str(), 0))
            table_.text = "%", secondMatchColumn_ = -1;
    }
    // Rows that depend on the job's library list are read in the server's
    // order, which is the library list's.
    indexSelector_ = OwnerDependsOnJob() ? 0 : 1;
    // Built last, from the rewritten arguments: tables ORD% and CUS% get the same key when the
    // rest agrees.
    catalogKey_ = KeyPrefix("Tables") + KeyPart(qualifier_) + "," + KeyPart(owner_) + "," + KeyPart(table_) + ","
                  + types_;
}

int YTablesCache::RunQuery()
{
    discardOnClose_ = false;
    formatValue_ = kFormatValue;
    filterFlags_ = 1;
    // The stored rows will do, so nothing is sent; the settings above apply to them as well.
    if (!refresh_)
        return 0;
    // An argument given empty is sent empty: that is how the server tells
    // the qualifier, owner and type listings from a listing of tables.
    YCatalogServer::Parameters parameters;
    if (!qualifier_.noValue)
        AddParameter(parameters, kQualifierParameter, qualifier_.text);
    if (!owner_.noValue)
        AddParameter(parameters, kOwnerParameter, owner_.text);
    if (!table_.noValue)
        AddParameter(parameters, kTableParameter, table_.text);
    if (!types_.empty())
        AddParameter(parameters, kTypeParameter, types_);
    if (!token_.empty())
        AddParameter(parameters, kTablesTokenParameter, token_);
    if (OwnerDependsOnJob())
        discardOnClose_ = true; // the job's library list decides the rows: never kept
    return SendProcedure(kTablesProcedure, parameters);
}

void YTablesCache::TakeRefreshToken()
{
    std::string token;
    GetColumnText(kTokenColumn, token);
    SetToken(token);
}

// Selector 1 sorts by columns 1, 2 and 3; for rows that depend on the job it is 0, and columns 1,
// 8 and 7 make the key.
void YTablesCache::IndexKey(std::string& key) const
{
    key = indexSelector_ == 1 ? JoinColumns({1, 2, 3}) : JoinColumns({1, 8, 7});
}

// Flags of 0 let every row through; otherwise the use flag in column 12 and the flags in column 10
// must both pass.
bool YTablesCache::RowFilter(int flags) const
{
    if (flags == 0)
        return true;
    return FlagTextPasses(kUseFlagColumn, 0x1) && FlagTextPasses(kFlagColumn, flags);
}

// BuildKey may have chosen other columns or switched the second one off with -1, so both name
// columns are restored before the base class searches.
bool YTablesCache::Locate()
{
    matchColumn_ = kTableName;
    secondMatchColumn_ = kSystemTableName;
    return YCatalogCache::Locate();
}

// ODBC 2 results show only the first five columns; a stored count of 0 stays 0.
int16_t YTablesCache::ColumnCount() const
{
    const int16_t stored = YCatalogCache::ColumnCount();
    return connection_.odbc2Results && stored > 0 ? 5 : stored;
}
