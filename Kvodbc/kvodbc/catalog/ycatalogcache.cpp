// The catalog cache's life, its arguments and the fill's states up to the
// decision whether the stored result is trusted.
#include "ycatalogcache.h"

#include <algorithm>
#include <utility>

namespace {

// Past this many bytes of row images a stored result's rows are read from
// the store as they are asked for, not kept from its check.
constexpr size_t kMostCheckedBytes = size_t(1) << 20;

} // namespace

YCatalogCache::YCatalogCache(const YCatalogConnection& connection, YCatalogServer* server, int16_t nameColumn1,
                             int16_t nameColumn2, int indexSelector)
    : connection_(connection), server_(server), matchColumn_(nameColumn1), secondMatchColumn_(nameColumn2),
      nameColumn1_(nameColumn1), nameColumn2_(nameColumn2), indexSelector_(indexSelector)
{
}

YCatalogCache::~YCatalogCache()
{
    Release();
}

bool YCatalogCache::OpenContainer(const std::string& path, uint32_t minimum, uint32_t maximum,
                                  const YCatalogContainerHold* hold)
{
    if (containerOpen_)
        Release();
    containerOpen_ = store_.Attach(path, minimum, maximum, hold);
    containerFailure_ = containerOpen_ ? std::string() : store_.AttachFailure();
    return containerOpen_;
}

bool YCatalogCache::OpenPrivateContainer(uint32_t minimum, uint32_t maximum)
{
    if (containerOpen_)
        Release();
    containerOpen_ = store_.AttachPrivate(minimum, maximum);
    if (containerOpen_)
        containerFailure_.clear();
    else
        containerFailure_ += (containerFailure_.empty() ? "" : "; ") + store_.AttachFailure();
    return containerOpen_;
}

void YCatalogCache::SetQualifier(const char* text, int32_t length)
{
    qualifier_.Set(text, length);
}

void YCatalogCache::SetOwnerPattern(const char* text, int32_t length)
{
    owner_.Set(text, length);
}

void YCatalogCache::SetTablePattern(const char* text, int32_t length)
{
    table_.Set(text, length);
}

void YCatalogCache::SetFetchPattern(const std::string& pattern)
{
    fetchPattern_ = pattern;
    patternQuoted_ = !pattern.empty() && pattern.front() == '"';
}

void YCatalogCache::SetToken(const std::string& token)
{
    token_ = token.substr(0, YCatalogHeader::kTokenSize - 1);
}

bool YCatalogCache::OwnerDependsOnJob() const
{
    return !owner_.noValue && (CompareNoCase(owner_.text.c_str(), "*LIBL") == 0
                               || CompareNoCase(owner_.text.c_str(), "*CURLIB") == 0);
}

std::string YCatalogCache::KeyPrefix(const char* kind) const
{
    const bool letterY = connection_.serverKeyLetter && !connection_.keyLetterOff;
    return connection_.databaseName + "," + connection_.dataSourceText + (letterY ? ",Y," : ",N,") + kind + ",";
}

std::string YCatalogCache::KeyPart(const YSearchArgument& argument)
{
    if (argument.noValue)
        return "NULL";
    return CompareNoCase(argument.text.c_str(), "NULL") == 0 ? "\\" + argument.text + "\\" : argument.text;
}

std::string YCatalogCache::JoinColumns(std::initializer_list<int16_t> columns) const
{
    std::string joined, text;
    bool first = true;
    for (int16_t column : columns) {
        GetColumnText(column, text);
        joined += first ? "" : "\t";
        joined += text;
        first = false;
    }
    return joined;
}

void YCatalogCache::AddParameter(YCatalogServer::Parameters& parameters, int32_t nameText, const std::string& value)
{
    parameters.emplace_back(nameText, value);
}

int YCatalogCache::SendProcedure(int32_t procedureText, const YCatalogServer::Parameters& parameters)
{
    if (!server_)
        return -1;
    askedServer_ = true;
    return server_->RunProcedure(procedureText, parameters) < 0 ? -1 : 0;
}

int YCatalogCache::Fill()
{
    if (!containerOpen_) {
        discardOnClose_ = true;
        return -1;
    }
    while (fillState_ < kFilled) {
        const int result = RunState();
        if (result == 2)
            return 2;
        if (result == -1 || (result != 0 && result != 1 && result != 100)) {
            discardOnClose_ = true;
            if (server_)
                server_->SetAsync(false);
            return -1;
        }
        ++fillState_;
    }
    return 0;
}

int YCatalogCache::RunState()
{
    switch (fillState_) {
    case kCheckCache:
        return CheckCache();
    case kRunQuery:
        if (server_)
            server_->SetAsync(async_);
        return RunQuery();
    case kCheckAskedEntry:
        return CheckAskedEntry();
    case kReadReply:
        return ReadReply();
    case kOpenStore:
        return OpenStore();
    case kFirstFetch:
        return FirstFetch();
    case kStoreRows:
        return StoreRows();
    default:
        if (server_)
            server_->SetAsync(false);
        return FinishFill();
    }
}

int YCatalogCache::CheckCache()
{
    BuildKey();
    askedServer_ = false;
    token_.clear();
    ClearRows();
    store_.ClearIoError();
    opened_ = store_.OpenExisting(catalogKey_);
    refresh_ = true;
    checkPending_ = false;
    askAgainIfConfirmed_ = false;
    if (!opened_)
        return 0;
    readMode_ = true;
    YCatalogHeader header;
    const bool readable = store_.ReadHeader(header) && header.format == kFormatValue;
    store_.ClearIoError();
    if (!readable)
        return 0; // a damaged entry is a miss: fetched again in full
    writtenAt_ = header.writtenAt;
    SetToken(connection_.ignoreToken ? std::string() : header.token);
    const bool current = int32_t(header.writtenAt - connection_.startTime) >= 0;
    // A list without rows carries no token the host could confirm, so
    // nothing would tell that a name was made since: it is asked again.
    const bool empty = header.rowCount == 0;
    refresh_ = !token_.empty() || connection_.alwaysRefresh || !current || empty;
    // A list the host is asked to confirm is checked while the host
    // answers, after the request went out; any other before it is used.
    if (refresh_ && !token_.empty()) {
        checkPending_ = true;
        return 0;
    }
    if (StoredEntryIsSound(header))
        return 0;
    refresh_ = true;
    token_.clear();
    return 0;
}

int YCatalogCache::CheckAskedEntry()
{
    if (!checkPending_)
        return 0;
    checkPending_ = false;
    YCatalogHeader header;
    // The entry must still be the one whose token went out.
    askAgainIfConfirmed_ = !StoredEntryIsSound(header) || header.token != token_;
    return 0;
}

// Reads the header, the descriptions and every index entry and row of the
// stored result, so that rows read later cannot meet damage.
bool YCatalogCache::StoredEntryIsSound(YCatalogHeader& header)
{
    bool sound = store_.ReadHeader(header) && header.format == kFormatValue && ReadDescriptions()
                 && header.rowCount <= (store_.Length() - store_.RowsStart()) / 4 && store_.AttachIndexes();
    std::vector<uint32_t> lists[3];
    for (unsigned stream = 1; sound && stream <= 3; ++stream)
        sound = store_.ReadIndex(stream, header.rowCount, lists[stream - 1]);
    rowCount_ = sound ? int32_t(header.rowCount) : 0;
    const bool keep = size_t(rowCount_) * rowImage_.size() <= kMostCheckedBytes;
    if (keep) {
        checkedRows_.clear();
        checkedStarts_.assign(1, 0);
    }
    for (int32_t row = 1; sound && row <= rowCount_; ++row) {
        sound = ReadRow(row, 1);
        if (keep) {
            checkedRows_.insert(checkedRows_.end(), compressed_.begin(), compressed_.end());
            checkedStarts_.push_back(uint32_t(checkedRows_.size()));
        }
    }
    std::vector<uint32_t> sorted[3];
    for (int stream = 0; stream < 3; ++stream) {
        sorted[stream] = lists[stream];
        std::sort(sorted[stream].begin(), sorted[stream].end());
    }
    sound = sound && sorted[1] == sorted[0] && sorted[2] == sorted[0];
    if (sound && keep)
        KeepCheckedRows(lists);
    if (sound)
        descriptionsHeld_ = true;
    else
        ClearRows();
    store_.ClearIoError();
    store_.SeekToBegin();
    return sound;
}

// Each stream's rows as places among the checked rows, which are in the
// server's order (stream 1); the streams hold the same positions.
void YCatalogCache::KeepCheckedRows(const std::vector<uint32_t> (&lists)[3])
{
    std::vector<std::pair<uint32_t, uint32_t>> places; // position, place
    places.reserve(lists[0].size());
    for (uint32_t row = 0; row < lists[0].size(); ++row)
        places.emplace_back(lists[0][row], row);
    std::sort(places.begin(), places.end());
    for (int stream = 0; stream < 3; ++stream) {
        checkedOrder_[stream].clear();
        checkedOrder_[stream].reserve(lists[stream].size());
        for (uint32_t position : lists[stream]) {
            auto at = std::lower_bound(places.begin(), places.end(), std::make_pair(position, uint32_t(0)));
            checkedOrder_[stream].push_back(at->second);
        }
    }
}
