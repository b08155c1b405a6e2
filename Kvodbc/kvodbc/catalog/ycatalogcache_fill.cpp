// The fill's states after the server was asked: the store is opened (or the
// stored rows confirmed), the rows are fetched, indexed, compressed and
// written, and the index streams written at the end.
#include "ycatalogcache.h"

#include "yrowcompress.h"

#include <algorithm>
#include <ctime>

namespace {

uint32_t Now()
{
    return static_cast<uint32_t>(std::time(nullptr));
}

} // namespace

int YCatalogCache::ReadReply()
{
    if (!refresh_)
        return 0;
    if (!server_)
        return -1;
    const int result = server_->ReadReply();
    if ((result != 0 && result != 1) || !askAgainIfConfirmed_ || !server_->ReplyConfirmsCache())
        return result;
    // The host confirmed a stored list the check then found damaged: there
    // are no rows to answer with, so the list is asked for again in full.
    askAgainIfConfirmed_ = false;
    token_.clear();
    ClearRows();
    return RunQuery() < 0 ? -1 : ReadReply();
}

// The server's host message 9301 says the stored rows are still current.
bool YCatalogCache::ConfirmStoredRows()
{
    // Only a token sent for a sound stored result can be confirmed.
    if (!refresh_ || !opened_ || token_.empty() || !server_ || !server_->ReplyConfirmsCache())
        return false;
    refresh_ = false;
    writtenAt_ = Now();
    store_.ClearIoError();
    store_.RewriteWrittenAt(writtenAt_);
    return true;
}

int YCatalogCache::OpenStore()
{
    ConfirmStoredRows();
    if (refresh_) {
        store_.Close(false);
        readMode_ = false;
        opened_ = store_.OpenNew(catalogKey_);
    }
    if (!opened_ || !store_.AttachIndexes())
        return -1;
    store_.ClearIoError();
    store_.SeekToBegin();
    currentRow_ = 0;
    // Rows answered from the store keep the descriptions its check read.
    if (!refresh_ && descriptionsHeld_)
        return store_.IoError() ? -1 : 0;
    ClearRows();
    const bool described = refresh_ ? DescribeFromServer() : ReadDescriptions();
    return described && !store_.IoError() ? 0 : -1;
}

bool YCatalogCache::DescribeFromServer()
{
    writtenAt_ = Now();
    const int16_t count = server_->ResultColumns();
    if (count < 1)
        return false;
    std::vector<YCatalogColumn> columns(static_cast<size_t>(count));
    for (int16_t i = 1; i <= count; ++i)
        if (!server_->DescribeColumn(i, columns[size_t(i - 1)]))
            return false;
    YCatalogHeader header;
    header.rowCount = 0;
    header.writtenAt = writtenAt_;
    header.token = token_;
    header.format = formatValue_;
    store_.WriteHeader(header);
    store_.WriteColumns(columns);
    for (const YCatalogColumn& column : columns)
        AddColumn(column);
    AllocateRowBuffers();
    return true;
}

bool YCatalogCache::ReadDescriptions()
{
    std::vector<YCatalogColumn> columns;
    if (!store_.ReadColumns(columns))
        return false;
    for (const YCatalogColumn& column : columns)
        AddColumn(column);
    AllocateRowBuffers();
    return true;
}

int YCatalogCache::FirstFetch()
{
    lastFetchResult_ = 0;
    if (!refresh_)
        return 0;
    rowCount_ = 0;
    std::fill(rowImage_.begin(), rowImage_.end(), uint8_t(0));
    lastFetchResult_ = server_->Fetch();
    return lastFetchResult_;
}

int YCatalogCache::StoreRows()
{
    if (!refresh_)
        return 0;
    if (lastFetchResult_ == 2)
        lastFetchResult_ = server_->Fetch();
    while (lastFetchResult_ == 0 || lastFetchResult_ == 1) {
        StoreCurrentRow();
        lastFetchResult_ = server_->Fetch();
    }
    if (lastFetchResult_ == 2 || lastFetchResult_ == -1)
        return lastFetchResult_;
    return 0;
}

void YCatalogCache::StoreCurrentRow()
{
    ++rowCount_;
    record_.AssignValues(server_->CurrentRow());
    if (rowCount_ == 1)
        TakeRefreshToken();
    IndexRow(store_.Position());
    RowToImage();
    compressed_.clear();
    YCompressRow(rowImage_.data(), uint32_t(rowImage_.size()), compressed_);
    store_.AppendRow(compressed_);
    std::fill(rowImage_.begin(), rowImage_.end(), uint8_t(0));
}

// Sorted lists take a row after every row whose key is not greater, so
// rows of equal keys keep the server's order.
void YCatalogCache::IndexRow(uint32_t position)
{
    insertionOrder_.push_back(position);
    const int selector = indexSelector_;
    for (int list = 0; list < 2; ++list) {
        indexSelector_ = list + 1;
        IndexEntry entry {position, {}};
        IndexKey(entry.key);
        auto& entries = sortedLists_[list];
        const auto at = std::upper_bound(entries.begin(), entries.end(), entry,
                                         [](const IndexEntry& a, const IndexEntry& b) {
                                             return CompareNoCase(a.key.c_str(), b.key.c_str()) < 0;
                                         });
        entries.insert(at, std::move(entry));
    }
    indexSelector_ = selector;
}

int YCatalogCache::FinishFill()
{
    if (refresh_) {
        server_->CloseCursor();
        if (!server_->ExchangeClean())
            return -1;
        refresh_ = false;
        YCatalogHeader header;
        header.rowCount = uint32_t(rowCount_);
        header.writtenAt = writtenAt_;
        header.token = token_;
        header.format = formatValue_;
        store_.SeekToBegin();
        store_.WriteHeader(header);
        store_.WriteIndex(1, insertionOrder_);
        for (int list = 0; list < 2; ++list) {
            std::vector<uint32_t> positions;
            for (const IndexEntry& entry : sortedLists_[list])
                positions.push_back(entry.position);
            store_.WriteIndex(unsigned(list + 2), positions);
        }
        insertionOrder_.clear();
        sortedLists_[0].clear();
        sortedLists_[1].clear();
    }
    if (store_.IoError())
        return -1;
    store_.SetRowImageSize(uint32_t(rowImage_.size()));
    return 0;
}
