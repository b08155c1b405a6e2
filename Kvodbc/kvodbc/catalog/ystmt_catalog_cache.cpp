// SQLTables and SQLColumns on the statement: the call makes a catalog cache
// reader, attaches it and runs its fill; SQLFetch, SQLGetData, SQLDescribeCol
// and SQLNumResultCols then read the reader's row record while it is active.
#include "ystmt.h"

#include "driverstate.h"
#include "languagelibrary.h"
#include "userfolders.h"
#include "ycatalogcache.h"
#include "yconnect.h"
#include "yenv.h"
#include "ystmtcatalogserver.h"

#include <cerrno>
#include <cstring>

namespace {

// Message 2216, with its detail by function.
constexpr int32_t kCatalogCacheFailed = 2216;
constexpr int16_t kColumnsDetail = 1;
constexpr int16_t kTablesDetail = 2;

// The host's message 9301 with no stored list to confirm.
constexpr int32_t kNothingToConfirm = 9301;

void Post(YStmt& s, int32_t id, int16_t detail = 0, int32_t native = 0)
{
    s.Env()->PostError(id, 1, false, native, s.Log(), detail);
}

// The internal statement's side of the call; none before the connection is made.
YStmtCatalogServer* NewCatalogServer(YConnect& connection)
{
    YStmt* internal = connection.InternalStatement();
    return internal ? new YStmtCatalogServer(internal) : nullptr;
}

// The connection keeps its container attached from its first catalog call.
// A folder deleted while the program ran is made again before; when the
// container still cannot be had (another process holds one whose file is
// gone, or the folder cannot be written) the call is answered through a
// container of its own instead.
void AttachContainer(YConnect& connection, YCatalogCache& reader)
{
    const uint32_t limit = connection.settings.catalogSizeLimit;
    const std::string path = connection.settings.catalogFile.Text();
    std::shared_ptr<YCatalogContainerHold>& hold = connection.catalogContainer;
    if (!path.empty() && (!hold || !hold->Holds(path))) {
        RemakeCatalogFolder();
        hold = std::make_shared<YCatalogContainerHold>(path, limit, limit);
    }
    if (path.empty()) {
        // The folder could not be made when the connection was: ask again
        // for the system's reason.
        errno = 0;
        const bool made = !UserCacheFolder().empty();
        reader.NoSharedContainer(std::string("no catalog cache folder") +
                                 (made || errno == 0 ? "" : ": " + std::string(std::strerror(errno))));
    } else if (reader.OpenContainer(path, limit, limit, hold.get())) {
        return;
    }
    reader.OpenPrivateContainer(limit, limit);
}

} // namespace

void YStmt::DetachCatalogReader()
{
    delete catalogReader;
    catalogReader = nullptr;
    delete catalogServer;
    catalogServer = nullptr;
    catalogReaderActive = 0;
}

void YStmt::SetCatalogReader(YCatalogCache* reader)
{
    DetachCatalogReader();
    catalogReader = reader;
    if (!reader)
        return;
    reader->SetAsync((options & kAsync) != 0);
    AttachContainer(*connection_, *reader);
}

SQLRETURN YStmt::OpenCatalogResult()
{
    if (!catalogReader)
        return SQL_ERROR;
    catalogReaderActive = 0;
    const int result = catalogReader->Fill();
    if (result == SQL_STILL_EXECUTING || result == SQL_NEED_DATA || result == SQL_ERROR)
        return SQLRETURN(result);
    catalogReaderActive = catalogReader->Ready() ? 1 : 0;
    state &= ~kAsyncPending;
    // Counts of the requests that filled the list are not further results.
    serverCodes_.clear();
    state |= kPrepared | kExecuted;
    if (catalogReader->ColumnCount() > 0)
        state |= kResultDescribed | kCursorOpen | kRowCurrent;
    else
        state &= ~(kResultDescribed | kCursorOpen | kRowCurrent);
    return result == SQL_NO_DATA ? SQL_SUCCESS : SQLRETURN(result);
}

SQLRETURN YStmt::FinishCacheCall(uint8_t function)
{
    if (TakeCancel())
        return SQL_ERROR;
    const SQLRETURN result = OpenCatalogResult();
    if (result != SQL_ERROR)
        return result;
    state &= ~kAsyncPending;
    // A host that calls a list still current which was never stored here
    // leaves nothing to answer with: its message number tells the caller why.
    if (env_->ErrorCount(this) == 0 && catalogReader && !catalogReader->ContainerFailure().empty())
        env_->PostErrorWithText(kCatalogCacheFailed,
                                (LoadDriverText(kCatalogCacheFailed) + ": no container could be opened (" +
                                 catalogReader->ContainerFailure() + ")")
                                    .c_str(),
                                Log());
    else if (env_->ErrorCount(this) == 0)
        Post(*this, kCatalogCacheFailed, function == kFnColumns ? kColumnsDetail : kTablesDetail,
             catalogServer && catalogServer->ReplyConfirmsCache() ? kNothingToConfirm : 0);
    return SQL_ERROR;
}

SQLRETURN YStmt::Tables(const char* qualifier, int16_t qualifierLength, const char* owner, int16_t ownerLength,
                        const char* table, int16_t tableLength, const char* types, int16_t typesLength)
{
    if (!Resuming(kFnTables)) {
        if (!StartCatalogCall(kFnTables))
            return SQL_ERROR;
        if (options & kAsync)
            state |= kAsyncPending;
        auto* server = NewCatalogServer(*connection_);
        auto* cache = new YTablesCache(YCatalogConnectionOf(*connection_), server);
        cache->SetSearchArgs(qualifier, qualifierLength, owner, ownerLength, table, tableLength, types, typesLength);
        SetCatalogReader(cache);
        catalogServer = server;
    }
    return FinishCacheCall(kFnTables);
}

SQLRETURN YStmt::Columns(const char* qualifier, int16_t qualifierLength, const char* owner, int16_t ownerLength,
                         const char* table, int16_t tableLength, const char* column, int16_t columnLength)
{
    if (!Resuming(kFnColumns)) {
        if (!StartCatalogCall(kFnColumns))
            return SQL_ERROR;
        if (options & kAsync)
            state |= kAsyncPending;
        auto* server = NewCatalogServer(*connection_);
        auto* cache = new YColumnsCache(YCatalogConnectionOf(*connection_), server);
        cache->SetSearchArgs(qualifier, qualifierLength, owner, ownerLength, table, tableLength, column, columnLength);
        SetCatalogReader(cache);
        catalogServer = server;
    }
    return FinishCacheCall(kFnColumns);
}

bool YStmt::NextCatalogRow(SQLRETURN* result)
{
    *result = SQL_ERROR;
    if (OtherCallPending(kFnFetch))
        return false;
    functionId = kFnFetch;
    if (flags2 & kFetchRefused) {
        env_->PostErrorAppending(2094, 936, Log());
        return false;
    }
    *result = SQL_NO_DATA;
    if ((maxRows > 0 && rowCounter >= maxRows) || !catalogReader->FetchNext()) {
        state |= kEndOfData;
        state &= ~kRowCurrent;
        return false;
    }
    return true;
}

YRecord* YStmt::ResultRecord() const
{
    return catalogReaderActive && catalogReader ? &catalogReader->Record() : currentResult;
}

int16_t YStmt::CatalogColumnCount() const
{
    return catalogReader ? catalogReader->ColumnCount() : 0;
}
