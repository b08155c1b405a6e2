// The cache's row record and row image, reading rows by number through the
// index streams, the row filter, the fetch pattern and the name searches.
#include "ycatalogcache.h"

#include "ydatetime.h"
#include "ynumeric.h"
#include "yrowcompress.h"
#include "ytext.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr uint32_t kPcNumber = kTypePcNumber | kIntelOrder | kPcSide;

// Maps an ODBC SQL type code to a field object. Variable-length types get true as the last
// argument, and a code not listed becomes a fixed-length byte field. The raw pointer goes straight
// to record_ in AddColumn.
YField* NewField(const YCatalogColumn& column)
{
    // Any nonzero code makes the field null-capable, which also gives it an indicator in the row
    // image.
    const bool nullable = column.nullable != 0;
    const int32_t precision = int32_t(column.precision);
    // Only the zoned and packed fields use this: a precision of 0 becomes 1 digit and one of 40
    // becomes 31.
    const int16_t digits = int16_t(std::clamp<int32_t>(precision, 1, 31));
    switch (column.sqlType) {
    case 1: return new YAscii(precision, nullptr, nullable, false);
    case 12:
    case -1: return new YAscii(precision, nullptr, nullable, true);
    case 2: return new YZoned(digits, column.scale, kTypeHostDecimal, nullptr, nullable);
    case 3: return new YPacked(digits, column.scale, kTypeHostDecimal, nullptr, nullable);
    case 4: return new YLong(kPcNumber, 10, 0, nullptr, nullable);
    case 5: return new YShort(kPcNumber, 5, 0, nullptr, nullable);
    case 6:
    case 8: return new YDouble(kPcNumber, nullptr, nullable);
    case 7: return new YFloat(kPcNumber, nullptr, nullable);
    case 9: return new YSqlDate(nullptr, nullable);
    case 10: return new YSqlTime(nullptr, nullable);
    case 11: return new YSqlTStamp(nullptr, nullable);
    case -3:
    case -4: return new YByte(precision, nullptr, nullable, true);
    default: return new YByte(precision, nullptr, nullable, false);
    }
}

// AllocateRowBuffers, RowToImage and ImageToRow must all agree on this answer, because it decides
// where each field lies in the image. Changing it changes the layout of rows already stored.
bool HasIndicator(const YField& field)
{
    return field.IsNullCapable() || field.IsVariable();
}

} // namespace

void YCatalogCache::AddColumn(const YCatalogColumn& column)
{
    YField* field = NewField(column);
    field->SetName(column.name.c_str());
    field->SetHostSqlType(column.sqlType);
    // A catalog field's text fills its whole area: a name as long as the
    // column keeps its last character instead of a terminator.
    field->SetFlags(field->Flags() | kNoTerminator);
    if (connection_.xlate)
        field->SetXlate(connection_.xlate);
    // The number is taken before columns_ grows, so the first column becomes field 1. Columns must
    // therefore be added in result order, starting from cleared rows.
    record_.SetField(field, int16_t(columns_.size() + 1));
    columns_.push_back(column);
}

// Sizes the image from the fields, so it runs after the last AddColumn. A null-capable field with
// a Size() of 10 takes 14 bytes: 4 for the indicator and 10 for the data. The store needs the same
// total to limit the length of a compressed row.
void YCatalogCache::AllocateRowBuffers()
{
    size_t size = 0;
    for (int16_t i = 1; i <= record_.FieldCount(); ++i)
        if (const YField* field = record_.Field(i))
            size += (HasIndicator(*field) ? 4 : 0) + size_t(field->Size());
    rowImage_.assign(size, 0);
    compressed_.reserve(size + size / 2);
    store_.SetRowImageSize(uint32_t(size));
}

// Lays the record out as fixed areas in field order. ImageToRow is the exact reverse, so the two
// must change together.
void YCatalogCache::RowToImage()
{
    uint8_t* at = rowImage_.data();
    for (int16_t i = 1; i <= record_.FieldCount(); ++i) {
        const YField* field = record_.Field(i);
        if (!field)
            continue;
        if (HasIndicator(*field)) {
            // The indicator is little-endian: null is stored as FF FF FF FF and a length of 5 as
            // 05 00 00 00.
            const int32_t indicator = field->IsNull() ? -1 : field->Length();
            for (int b = 0; b < 4; ++b)
                *at++ = uint8_t(uint32_t(indicator) >> (8 * b));
        }
        // The full area is copied even for a null or short value, so later fields keep their
        // offsets.
        std::memcpy(at, field->Data(), size_t(field->Size()));
        at += field->Size();
    }
}

// Fills the record from an expanded image. On false, the fields before the bad indicator have
// already been overwritten, so the record holds no usable row.
bool YCatalogCache::ImageToRow(const uint8_t* image)
{
    const uint8_t* at = image;
    for (int16_t i = 1; i <= record_.FieldCount(); ++i) {
        YField* field = record_.Field(i);
        if (!field)
            continue;
        int32_t length = field->Size();
        if (HasIndicator(*field)) {
            length = int32_t(uint32_t(at[0]) | uint32_t(at[1]) << 8 | uint32_t(at[2]) << 16 | uint32_t(at[3]) << 24);
            at += 4;
            // Only -1 or a length that fits the field is accepted, and -1 only where null is
            // possible. For a field of size 10, the values 11 and -2 both mean a damaged row.
            if (length < -1 || length > field->Size() || (length == -1 && !field->IsNullCapable()))
                return false;
        }
        std::memcpy(field->Data(), at, size_t(field->Size()));
        at += field->Size();
        if (length == -1)
            field->SetNull(true);
        else
            field->SetLength(field->IsVariable() ? length : field->Size());
        field->AfterAttach();
    }
    return true;
}

// Loads a row, counted from 1, into the record. Stream 1 is the server's order, 2 and 3 are the
// sorted lists. Every failure leaves the store's error flag set, and a row number past the end
// counts as a failure too.
bool YCatalogCache::ReadRow(int32_t row, unsigned stream)
{
    if (!store_.IsOpen() || row < 1 || row > rowCount_) {
        store_.SetIoError();
        return false;
    }
    // When the check has left its rows in memory, they are used instead of the store's streams.
    if (!checkedOrder_[0].empty() && stream >= 1 && stream <= 3) {
        const size_t place = checkedOrder_[stream - 1][size_t(row - 1)];
        // A row ends where the next one starts, so checkedStarts_ needs one entry beyond the last
        // row. With starts 0, 40 and 95, place 1 covers 55 bytes from offset 40.
        const uint32_t start = checkedStarts_[place];
        if (YExpandRow(checkedRows_.data() + start, checkedStarts_[place + 1] - start, rowImage_.data(),
                       uint32_t(rowImage_.size()))
            && ImageToRow(rowImage_.data()))
            return true;
        store_.SetIoError();
        return false;
    }
    if (!store_.ReadRow(stream, uint32_t(row), uint32_t(rowCount_), compressed_))
        return false;
    if (!YExpandRow(compressed_.data(), uint32_t(compressed_.size()), rowImage_.data(), uint32_t(rowImage_.size()))
        || !ImageToRow(rowImage_.data())) {
        store_.SetIoError();
        return false;
    }
    return true;
}

// Goes forward from the given row to the first one that passes RowFilter, in the order chosen by
// indexSelector_. Running out of rows and a failed read both end with currentRow_ at -1, which
// makes FetchNext stop.
bool YCatalogCache::MoveTo(int32_t row)
{
    for (;; ++row) {
        currentRow_ = row;
        // ReadRow sets the error at the end of the rows, and the store skips guarded calls while
        // it is set. Without this, a new search after a finished one would fail.
        store_.ClearIoError();
        if (!ReadRow(row, unsigned(indexSelector_ + 1))) {
            currentRow_ = -1;
            return false;
        }
        if (RowFilter(filterFlags_))
            return true;
    }
}

// Tests the current row, so a successful MoveTo must come first. The second column is tried only
// if it exists, that is, if its number is not negative.
bool YCatalogCache::MatchesFetchPattern() const
{
    std::string text;
    GetColumnText(matchColumn_, text);
    if (MatchSearchPattern(text.c_str(), fetchPattern_.c_str(), patternQuoted_, '\\'))
        return true;
    if (secondMatchColumn_ < 0)
        return false;
    GetColumnText(secondMatchColumn_, text);
    return MatchSearchPattern(text.c_str(), fetchPattern_.c_str(), patternQuoted_, '\\');
}

// OpenStore sets currentRow_ to 0, so the first call reads row 1. A negative value means the rows
// have ended, and it stays that way until something repositions the cache.
bool YCatalogCache::FetchNext()
{
    if (currentRow_ < 0)
        return false;
    if (fetchPattern_.empty())
        return MoveTo(currentRow_ + 1);
    while (MoveTo(currentRow_ + 1))
        if (MatchesFetchPattern())
            return true;
    return false;
}

// Searches from row 1 wherever the cache stood, taking fetchPattern_ as a plain name without
// regard to case. On success the found row is current and FetchNext continues behind it.
bool YCatalogCache::Locate()
{
    std::string text;
    for (bool found = MoveTo(1); found; found = MoveTo(currentRow_ + 1)) {
        GetColumnText(matchColumn_, text);
        if (CompareNoCase(text.c_str(), fetchPattern_.c_str()) == 0)
            return true;
        if (secondMatchColumn_ >= 0) {
            GetColumnText(secondMatchColumn_, text);
            if (CompareNoCase(text.c_str(), fetchPattern_.c_str()) == 0)
                return true;
        }
    }
    return false;
}

// Bit 0 of flags tests the character at index 3, bit 3 the one at index 6. For the text "YYYNY",
// flags 1 fails on the "N" while flags 2 passes.
bool YCatalogCache::FlagTextPasses(int16_t column, int flags) const
{
    std::string text;
    GetColumnText(column, text);
    // Places the text does not reach pass, as a "Y" would.
    for (int bit = 0; bit < 4; ++bit)
        if ((flags & (1 << bit)) && text.size() > size_t(3 + bit) && text[size_t(3 + bit)] == 'N')
            return false;
    return true;
}

bool YCatalogCache::RowFilter(int) const
{
    return true;
}

// A stored name that begins with a quote is compared exactly, any other without regard to case.
// The sign of comparison (stored text against name) tells FindInIndex which half to search next.
bool YCatalogCache::NameEquals(int16_t column, const std::string& name, int& comparison) const
{
    std::string text;
    GetColumnText(column, text);
    comparison = text.empty() || text.front() != '"' ? CompareNoCase(text.c_str(), name.c_str())
                                                     : std::strcmp(text.c_str(), name.c_str());
    return comparison == 0;
}

// Binary search in a sorted list; with 7 rows it reads row 4, then 2 or 6. Among equal names it
// may stop at any of them. The selector stays set, so later fetches follow the same list.
bool YCatalogCache::FindInIndex(int selector, int16_t column, const std::string& name)
{
    indexSelector_ = selector;
    if (column < 0)
        return false;
    int32_t lo = 1, hi = rowCount_;
    while (lo <= hi) {
        const int32_t mid = lo + (hi - lo) / 2;
        currentRow_ = mid;
        store_.ClearIoError();
        if (!ReadRow(mid, unsigned(selector + 1)))
            return false;
        int comparison = 0;
        if (NameEquals(column, name, comparison))
            return true;
        if (comparison < 0)
            lo = mid + 1;
        else
            hi = mid - 1;
    }
    return false;
}

// Rows of the job's library list: the first in the list's order wins.
bool YCatalogCache::FindInServerOrder(const std::string& name)
{
    // An earlier search may have left a sorted list selected; later fetches must follow the
    // server's order.
    indexSelector_ = 0;
    for (int32_t row = 1; row <= rowCount_; ++row) {
        currentRow_ = row;
        store_.ClearIoError();
        if (!ReadRow(row, 1))
            return false;
        int comparison = 0;
        if (NameEquals(nameColumn1_, name, comparison)
            || (nameColumn2_ >= 0 && NameEquals(nameColumn2_, name, comparison)))
            return true;
    }
    return false;
}

// The sorted streams find a name by binary search when the rows share their
// qualifier and owner; rows of several owners, and those of the job's
// library list, are searched in the server's order.
bool YCatalogCache::FindAnywhere(const std::string& name)
{
    // A miss in both sorted lists is not final: the rows are then scanned in the server's order.
    if (!OwnerDependsOnJob() && (FindInIndex(1, nameColumn1_, name) || FindInIndex(2, nameColumn2_, name)))
        return true;
    return FindInServerOrder(name);
}

// Tries the name as given first. A quoted name that is not found is tried again without its quotes
// and in upper case, so "abc" in quotes can also find ABC.
bool YCatalogCache::FindName(const std::string& name)
{
    if (name.empty())
        return false;
    if (FindAnywhere(name))
        return true;
    if (name.front() != '"')
        return false;
    YString unquoted(name.c_str());
    unquoted.Unquote('"');
    unquoted.ToUpper();
    return FindAnywhere(unquoted.Text());
}

// Gives an empty text for a missing field as well as for null, so callers cannot tell these from a
// blank value.
void YCatalogCache::GetColumnText(int16_t column, std::string& out) const
{
    out.clear();
    const YField* field = record_.Field(column);
    if (!field || field->IsNull())
        return;
    std::vector<char> buffer(size_t(field->DisplaySize()) + 1, '\0');
    const int16_t n = field->GetText(buffer.data(), int32_t(buffer.size()));
    // A negative count from GetText becomes an empty text, and the last byte of the buffer is
    // never counted.
    out.assign(buffer.data(), size_t(std::clamp<int32_t>(n, 0, int32_t(buffer.size()) - 1)));
}

// Cuts the text to fit and always terminates it: "LIBRARY" into 5 bytes gives "LIBR" and returns
// 4. The return value does not show that text was lost.
int32_t YCatalogCache::CopyColumnText(int16_t column, char* buffer, int32_t size) const
{
    if (!buffer || size <= 0)
        return 0;
    std::string text;
    GetColumnText(column, text);
    const size_t n = std::min(text.size(), size_t(size - 1));
    std::memcpy(buffer, text.data(), n);
    buffer[n] = '\0';
    return int32_t(n);
}

int16_t YCatalogCache::ColumnCount() const
{
    return int16_t(columns_.size());
}

// Drops the columns, the rows in memory and the lists being built, but leaves the store, rowCount_
// and currentRow_ alone. It must run before columns are added again, since AddColumn numbers them
// from columns_.size().
void YCatalogCache::ClearRows()
{
    descriptionsHeld_ = false;
    checkedRows_.clear();
    checkedStarts_.clear();
    for (auto& order : checkedOrder_)
        order.clear();
    record_.Clear();
    columns_.clear();
    rowImage_.clear();
    compressed_.clear();
    insertionOrder_.clear();
    sortedLists_[0].clear();
    sortedLists_[1].clear();
}

void YCatalogCache::Close(bool discard)
{
    ClearRows();
    // A refresh that did not reach kFilled is discarded, so a partly written list is not kept as a
    // result. This must be decided before refresh_ and fillState_ are reset below.
    if (store_.IsOpen())
        store_.Close(discard || (refresh_ && fillState_ != kFilled));
    refresh_ = false;
    opened_ = false;
    readMode_ = false;
    rowCount_ = 0;
    currentRow_ = 0;
    fillState_ = kCheckCache;
    checkPending_ = false;
    askAgainIfConfirmed_ = false;
    // With the error set, guarded store calls do nothing until an opening path clears it.
    store_.SetIoError();
}

// The stored result has to be closed before its container is detached.
void YCatalogCache::Release()
{
    Close(discardOnClose_);
    if (containerOpen_)
        store_.Detach();
    containerOpen_ = false;
}
