/*
 * Holds a row of fields and moves rows between those fields and blocks of big-endian host bytes.
 * AppendRow writes a source record's values into the block; for reading, a block is filled, its
 * rows are counted or announced, and stepping through them points the fields at their bytes in
 * place. The layout is boiled down to a row plan, whose leading fixed fields can be attached late
 * or read straight from the row. Because fields may look into the block, changes to the layout or
 * block first end these short cuts. Further blocks can be filled and checked while the current one
 * is parked, then queued for reading after it. A factory at the end makes the field for a host
 * type code.
 */
#include "yrecord.h"

#include "ydatetime.h"
#include "ynumeric.h"
#include "ytext.h"
#include "yxlate.h"

#include <algorithm>
#include <bit>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>
#include <vector>

namespace {

// Room a parameter row is built in before it grows: most rows fit.
constexpr size_t kRowRoom = 256;

// Host order puts the high byte first: the bytes 01 2C read as 300.
uint16_t ReadBE16(const uint8_t* p) { return uint16_t(p[0] << 8 | p[1]); }
void WriteBE16(uint8_t* p, uint16_t v)
{
    p[0] = uint8_t(v >> 8);
    p[1] = uint8_t(v);
}
} // namespace

// Fields are numbered from 1, and the array gets at least one slot even when asked for none.
YRecord::YRecord(int16_t fields) : fields_(1, fields > 0 ? fields : 1) {}

YRecord::~YRecord() { Clear(); }

Y_DEFINE_CLASS(YRecord, "YCollection", 102)

std::ostream& YRecord::printOn(std::ostream& os) const
{
    os << "-- collection of type YRecord --" << std::endl;
    for (int16_t i = 1; i <= fieldCount_; ++i)
        if (YField* f = Field(i))
            f->printOn(os);
    return os << "-- end of collection of type YRecord --" << std::endl;
}

// Puts a field at an index, or after the last one for index 0, and returns the index used. On
// success the record owns the field and deletes it later; on 0 the caller still owns it, as
// CopyLayout relies on.
int16_t YRecord::SetField(YField* field, int16_t index)
{
    if (!field)
        return 0;
    if (index < 0)
        return 0;
    // Runs before anything moves, since fields not yet attached are found through slots that
    // describe the old layout.
    AttachWholeRow();
    if (index == 0) {
        if (fieldCount_ == std::numeric_limits<int16_t>::max())
            return 0;
        index = int16_t(fieldCount_ + 1);
    } else {
        // An occupied place is emptied first, which deletes the field that was there.
        DeleteField(index);
    }
    if (index > fields_.UpperBound()) {
        // Ten places of slack spare a reallocation for each added field: index 12 grows the upper
        // bound to 22. The cap keeps the sum within int16_t.
        int grown = std::min<int>(index + 10, std::numeric_limits<int16_t>::max());
        if (!fields_.Reallocate(int16_t(grown)))
            return 0;
    }
    if (!MirrorField(index, field))
        return 0;
    if (!fields_.AddAt(field, index)) {
        // The mirror must not keep a pointer to a field the caller still owns.
        fieldTable_[size_t(index - 1)] = nullptr;
        return 0;
    }
    fieldCount_ = std::max(fieldCount_, index);
    // The row plan holds field pointers and offsets, so any layout change makes it stale.
    planValid_ = false;
    EndFastRows();
    return index;
}

// Deleting the last field lowers the count by one; deleting an earlier one leaves a gap and the
// others keep their numbers. That is why loops over the fields test for null.
void YRecord::DeleteField(int16_t index)
{
    AttachWholeRow();
    YObject* taken = fields_.RemoveAt(index);
    if (!YIsNull(taken))
        delete taken;
    if (index == fieldCount_ && fieldCount_ > 0)
        --fieldCount_;
    if (index >= 1 && size_t(index) <= fieldTable_.size())
        fieldTable_[size_t(index - 1)] = nullptr;
    planValid_ = false;
    EndFastRows();
}

// Keeps fieldTable_, from which BuildRowPlan works, in step with fields_. Growing fills new places
// with null, and running out of memory becomes false instead of an exception.
bool YRecord::MirrorField(int16_t index, YField* field)
{
    try {
        if (fieldTable_.size() < size_t(index))
            fieldTable_.resize(size_t(index), nullptr);
    } catch (const std::bad_alloc&) {
        return false;
    }
    fieldTable_[size_t(index - 1)] = field;
    return true;
}

void YRecord::SetFieldName(int16_t index, const char* text)
{
    if (YField* f = Field(index))
        f->SetName(text);
}

// A missing field gives length 0 and, where the buffer has room, an empty string, so the caller
// can use the buffer either way.
int32_t YRecord::GetFieldName(int16_t index, char* buffer, int32_t size) const
{
    if (YField* f = Field(index))
        return f->GetName(buffer, size);
    if (buffer && size > 0)
        buffer[0] = '\0';
    return 0;
}

void YRecord::Clear()
{
    // Brings a parked block back as the current one, so that FreeBlock below releases it too.
    EndFurtherBlock(false);
    LeaveRows();
    for (int16_t i = fields_.UpperBound(); i >= fields_.LowerBound() && i >= 1; --i) {
        YObject* taken = fields_.RemoveAt(i);
        if (!YIsNull(taken))
            delete taken;
    }
    fieldCount_ = 0;
    fieldTable_.clear();
    planValid_ = false;
    EndFastRows();
    EndLazyRow();
    FreeBlock();
    std::free(nullArea_);
    nullArea_ = nullptr;
    nullLength_ = nullPos_ = 0;
    // Must come before the spares are freed, because dropping the queued blocks moves their areas
    // into spares_.
    DropBlocksAhead();
    for (HeldBlock& spare : spares_)
        std::free(spare.data);
    spares_.clear();
    rowMode_ = kNoRows;
    rowCount_ = rowsRead_ = 0;
    status_ = 0;
    blockError_ = false;
}

// Copies values by position over the fields both records have. One field's failure does not stop
// the rest; the failures gather in status_ and make the result false.
bool YRecord::AssignValues(const YRecord& source)
{
    status_ = 0;
    int16_t n = std::min(fieldCount_, source.fieldCount_);
    for (int16_t i = 1; i <= n; ++i) {
        YField* target = Field(i);
        YField* from = source.Field(i);
        if (!target || !from)
            continue;
        target->Assign(*from);
        status_ |= target->Status() & (kStatusTruncated | kStatusOutOfRange | kStatusUnsupported);
    }
    return status_ == 0;
}

int32_t YRecord::GetWireLength(bool wholeArea) const
{
    int32_t n = 2;
    for (int16_t i = 1; i <= fieldCount_; ++i)
        if (YField* f = Field(i))
            n += f->Length(wholeArea) + (f->IsNullCapable() ? 2 : 0);
    return n;
}

// The bytes the current values take as one inline row: two for the row's length word, then each
// value with its own length word and null indicator where it has them. A nullable varying value of
// 5 bytes alone gives 2 + 5 + 2 + 2 = 11.
int32_t YRecord::RowLength() const
{
    int32_t n = 2;
    for (int16_t i = 1; i <= fieldCount_; ++i)
        if (YField* f = Field(i))
            n += f->Length() + (f->IsVariable() ? 2 : 0) + (f->IsNullCapable() ? 2 : 0);
    return n;
}

namespace {
// A value that is not PC text goes into the row as it is, after its length
// word when it varies; a number in the PC's byte order is turned.
void AppendPlainValue(std::vector<uint8_t>& row, const YField& f, int32_t length)
{
    if (f.IsVariable()) {
        uint8_t word[2];
        // The length word of graphic data counts two-byte characters: 10 bytes are written as 5.
        WriteBE16(word, uint16_t(f.HostSqlType() == 468 ? length / 2 : length));
        row.insert(row.end(), word, word + 2);
    }
    const size_t at = row.size();
    row.resize(at + size_t(std::max(length, 0)));
    // Without data the bytes stay the zeros that resize put there, so the value still takes its
    // full length.
    if (length > 0 && f.Data())
        std::memcpy(row.data() + at, f.Data(), size_t(length));
    if (f.HasFlag(kIntelOrder) && f.HasFlag(kNumeric) && length > 1)
        std::reverse(row.begin() + std::ptrdiff_t(at), row.end());
}

// Makes an empty field of the same class and size, without value, name or translation. The
// constructors' defaults for varying and nullable stand until CopyLayout overrides them.
YField* NewFieldLike(const YField& source)
{
    uint32_t type = source.TypeCode() | (source.Flags() & kUnsigned);
    int32_t number = source.ClassNumber();
    bool isNumeric = number >= 104 && number <= 110;
    // The cast holds only for class numbers 104 to 110, the numeric classes; the cases that use
    // the pointer lie in that range.
    const YNumericField* numeric = isNumeric ? static_cast<const YNumericField*>(&source) : nullptr;
    switch (number) {
    case 104: return new (std::nothrow) YPacked(numeric->Precision(), numeric->Scale());
    case 105: return new (std::nothrow) YZoned(numeric->Precision(), numeric->Scale());
    case 106: return new (std::nothrow) YTiny(type, numeric->Precision(), numeric->Scale());
    case 107: return new (std::nothrow) YShort(type, numeric->Precision(), numeric->Scale());
    case 108: return new (std::nothrow) YLong(type, numeric->Precision(), numeric->Scale());
    case 109: return new (std::nothrow) YFloat(type);
    case 110: return new (std::nothrow) YDouble(type);
    case 111: return new (std::nothrow) YByte(source.Size());
    case 112: return new (std::nothrow) YEbcdic(source.Size());
    // Two-byte characters need an even size: 7 becomes 8, 8 stays 8.
    case 114: return new (std::nothrow) YGraphic((source.Size() + 1) & ~1);
    case 116: return new (std::nothrow) YDate();
    case 117: return new (std::nothrow) YTime();
    case 118: return new (std::nothrow) YTimeStamp();
    case 119: return new (std::nothrow) YMoney4();
    case 120: return new (std::nothrow) YMoney();
    case 121: return new (std::nothrow) YDateTim4();
    case 122: return new (std::nothrow) YDateTime();
    default: return new (std::nothrow) YAscii(source.Size());
    }
}
} // namespace

// Replaces this record's fields with empty ones like the source's; names are left to Clone. The
// source must be another record, since Clear empties this one first. A failure partway leaves the
// fields added so far.
bool YRecord::CopyLayout(const YRecord& source)
{
    Clear();
    // A reply's every further block of rows gets a copy: one allocation for
    // the table, and the first block's scan lanes shared rather than rebuilt.
    scanPlan_ = source.scanPlan_;
    try {
        fieldTable_.reserve(size_t(source.fieldCount_));
    } catch (const std::bad_alloc&) {
        return false;
    }
    for (int16_t i = 1; i <= source.fieldCount_; ++i) {
        YField* from = source.Field(i);
        if (!from)
            continue;
        YField* f = NewFieldLike(*from);
        if (!f)
            return false;
        // Only these two flags are taken over; the other flags stay as the new field's constructor
        // set them.
        uint32_t keep = from->Flags() & (kVariableLength | kNullCapable);
        f->SetFlags((f->Flags() & ~uint32_t(kVariableLength | kNullCapable)) | keep);
        f->SetAttributeChar(from->AttributeChar());
        f->SetXlate(from->Xlate());
        // A varying field starts empty instead of at its full size.
        if (f->IsVariable())
            f->SetLength(0);
        if (SetField(f, i) == 0) {
            delete f;
            return false;
        }
    }
    return true;
}

// A new record with the layout and field names of the source but no values or rows. The caller
// owns it; null means that memory ran out or a field could not be placed.
YRecord* YRecord::Clone(const YRecord& source)
{
    auto* record = new (std::nothrow) YRecord(source.fieldCount_ > 0 ? source.fieldCount_ : 1);
    if (!record)
        return nullptr;
    if (!record->CopyLayout(source)) {
        delete record;
        return nullptr;
    }
    char name[256];
    for (int16_t i = 1; i <= source.fieldCount_; ++i)
        if (source.GetFieldName(i, name, sizeof name) > 0)
            record->SetFieldName(i, name);
    return record;
}

// Makes the block hold at least `size` bytes and keeps its contents when it grows. Growing moves
// the block, so addresses taken from it earlier no longer hold.
bool YRecord::EnsureBlock(int32_t size)
{
    // The short path's row address must not outlive the block it points into.
    EndFastRows();
    if (block_ && blockCapacity_ >= size)
        return true;
    // On a cache line, so that the row check's 64-byte loads and the
    // expansion's stores into the block do not straddle two lines.
    constexpr size_t kLine = 64;
    // aligned_alloc wants a size that is a multiple of the alignment, so 100 bytes become 128.
    // blockCapacity_ still records the size asked for.
    auto* fresh = static_cast<uint8_t*>(std::aligned_alloc(kLine, (size_t(size) + kLine - 1) / kLine * kLine));
    if (!fresh)
        return false;
    if (block_)
        std::memcpy(fresh, block_, size_t(blockCapacity_));
    std::free(block_);
    block_ = fresh;
    blockCapacity_ = size;
    return true;
}

void YRecord::FreeBlock()
{
    EndLazyRow();
    uniformLength_ = 0;
    EndFastRows();
    std::free(block_);
    block_ = nullptr;
    blockCapacity_ = 0;
    pos_ = 0;
    bytesUsed_ = 0;
}

// Adds the source's current values as one inline row and returns its length, or 0 when the row was
// not added. The first call takes over the source's layout; later rows are written by their own
// source's fields, so they must have that same layout.
int32_t YRecord::AppendRow(const YRecord& source)
{
    if (rowMode_ != kInlineNulls) {
        if (!CopyLayout(source))
            return 0;
        rowMode_ = kInlineNulls;
        rowCount_ = 0;
        pos_ = bytesUsed_ = 0;
    }
    if (!EnsureBlock(kBlockSize))
        return 0;
    // Rows are counted in an int16_t, so a block takes 32767 at most even if bytes are left.
    if (rowCount_ == std::numeric_limits<int16_t>::max())
        return 0;
    // Build the row apart, so that a row that does not fit leaves the block as it was.
    std::vector<uint8_t> row;
    row.reserve(kRowRoom);
    // Room for the row's length word, which is known only once all values are in.
    row.resize(2);
    for (int16_t i = 1; i <= source.fieldCount_; ++i) {
        YField* f = source.Field(i);
        if (!f)
            continue;
        bool isNull = f->IsNull();
        if (f->IsNullCapable()) {
            uint8_t indicator[2];
            // FFFF marks a null and 0 a value. The value's bytes follow in both cases, so a null
            // does not shift the fields after it.
            WriteBE16(indicator, isNull ? 0xFFFF : 0);
            row.insert(row.end(), indicator, indicator + 2);
        }
        int32_t length = f->Length();
        if (!f->HasFlag(kAsciiText) || length <= 0) {
            AppendPlainValue(row, *f, length);
            continue;
        }
        // PC text crosses as host text; a fixed field keeps its width.
        // The host text keeps to the column's size; a cut keeps whole
        // characters and closes double-byte text.
        std::vector<uint8_t> data(static_cast<size_t>(length));
        if (f->Data())
            std::memcpy(data.data(), f->Data(), size_t(length));
        int32_t room = std::max(f->Size(), 1);
        // 0x40 is the EBCDIC blank, so whatever the translation does not fill is already padded.
        std::vector<uint8_t> host(size_t(room), 0x40);
        YXlateResult result;
        int32_t n = f->Xlate()->PcToHost(data.data(), host.data(), length, room, false, &result);
        // A failed translation does not drop the row: a varying value goes in empty, and status_
        // tells the caller.
        if (result.status == YXlateStatus::Failed) {
            status_ |= kStatusOutOfRange;
            n = 0;
        } else if (result.status == YXlateStatus::Truncated) {
            status_ |= kStatusTruncated;
        }
        // The reader finds a fixed field by its width alone, so its byte count must not follow the
        // translated length.
        if (!f->IsVariable())
            n = length;
        host.resize(size_t(n), 0x40);
        data.swap(host);
        length = int32_t(data.size());
        if (f->IsVariable()) {
            uint8_t word[2];
            int32_t count = f->HostSqlType() == 468 ? length / 2 : length;
            WriteBE16(word, uint16_t(count));
            row.insert(row.end(), word, word + 2);
        }
        row.insert(row.end(), data.begin(), data.end());
    }
    int32_t rowLength = int32_t(row.size());
    if (bytesUsed_ + rowLength > kBlockSize)
        return 0;
    WriteBE16(row.data(), uint16_t(rowLength));
    // The new row may differ in length from the others, so a length noted for the whole block no
    // longer holds.
    uniformLength_ = 0;
    EndFastRows();
    std::memcpy(block_ + bytesUsed_, row.data(), size_t(rowLength));
    bytesUsed_ += rowLength;
    // Leaves the position behind the last row; counting the rows sets it back to the start before
    // they are read.
    pos_ = bytesUsed_;
    ++rowCount_;
    return rowLength;
}

bool YRecord::SetRowBlock(const void* data, int32_t length)
{
    uint8_t* area = data ? RowBlockArea(length) : nullptr;
    if (!area)
        return Fail();
    std::memcpy(area, data, size_t(length));
    return true;
}

// Gives out the block for the caller to fill with `length` bytes, or null on failure. The rows in
// it must then be counted, or announced with StartRows, before they are read.
uint8_t* YRecord::RowBlockArea(int32_t length)
{
    // A new first block makes the queued ones obsolete. While a further block is being filled they
    // must stay, since it is to join them.
    if (!further_)
        DropBlocksAhead();
    // An empty block still gets one byte, so that a null result means failure only.
    if (length < 0 || length > kMaxBlockSize || !EnsureBlock(length > 0 ? length : 1)) {
        Fail();
        return nullptr;
    }
    EndLazyRow();
    uniformLength_ = 0;
    EndFastRows();
    bytesUsed_ = length;
    pos_ = 0;
    rowsRead_ = 0;
    blockError_ = false;
    return block_;
}

// Keeps its own copy of the separate null indicators, replacing the previous one. Length 0 is a
// valid way to have none; missing data with any other length gives false.
bool YRecord::SetNullArea(const void* data, int32_t length)
{
    std::free(nullArea_);
    nullArea_ = nullptr;
    nullLength_ = nullPos_ = 0;
    if (!data || length <= 0)
        return length == 0;
    nullArea_ = static_cast<uint8_t*>(std::malloc(size_t(length)));
    if (!nullArea_)
        return false;
    std::memcpy(nullArea_, data, size_t(length));
    nullLength_ = length;
    return true;
}

// Marks the block as broken, which stops further rows until a new block or count clears the mark.
// It returns false so that checks can end with it directly.
bool YRecord::Fail()
{
    blockError_ = true;
    EndFastRows();
    status_ |= kStatusOutOfRange;
    return false;
}

namespace {
// Rows of one length (every layout without variable fields) are checked
// with independent loads; otherwise each row's length gives the next row's
// place, a wait on memory per row. 0 when the rows differ in length.
int32_t UniformRowCount(const uint8_t* block, int32_t bytes)
{
    int32_t length = bytes >= 2 ? ReadBE16(block) : 0;
    // A length under 2 could not even hold its own word, and ruling it out also keeps the division
    // from dividing by zero.
    if (length < 2 || bytes % length != 0)
        return 0;
    // The length words are compared as stored, four rows a turn.
    auto word = [block](int32_t at) {
        uint16_t w;
        std::memcpy(&w, block + at, 2);
        return w;
    };
    const uint16_t first = word(0);
    // Differences are gathered rather than tested one by one, so no load waits for the outcome of
    // another.
    uint32_t differ = 0;
    int32_t at = length;
    for (; at + 3 * length < bytes; at += 4 * length)
        differ |= uint32_t(word(at) ^ first) | uint32_t(word(at + length) ^ first) |
                  uint32_t(word(at + 2 * length) ^ first) | uint32_t(word(at + 3 * length) ^ first);
    for (; at < bytes; at += length)
        differ |= uint32_t(word(at) ^ first);
    return differ == 0 ? bytes / length : 0;
}
} // namespace

void YRecord::BeginCount()
{
    EndFastRows();
    EndLazyRow();
    uniformLength_ = 0;
    rowMode_ = kInlineNulls;
    rowCount_ = rowsRead_ = 0;
    pos_ = 0;
    blockError_ = false;
    planValid_ = false;
}

// Finds how many inline rows the first `bytes` bytes hold and rewinds to the first. The rows must
// fill those bytes exactly, and zero bytes are a valid block of no rows.
bool YRecord::CountRows(int32_t bytes)
{
    BeginCount();
    if (!block_ || bytes < 0 || bytes > bytesUsed_)
        return Fail();
    int32_t count = UniformRowCount(block_, bytes);
    if (count > 0) {
        rowCount_ = int16_t(count);
        bytesUsed_ = bytes;
        // A nonzero uniformLength_ tells later steps that each row has this length and was checked
        // here.
        uniformLength_ = bytes / count;
        return true;
    }
    int32_t at = 0;
    while (at < bytes) {
        if (at + 2 > bytes)
            return Fail();
        int32_t length = ReadBE16(block_ + at);
        // A length of 0 would keep the loop on the same spot for good, and one past the end would
        // lead outside the block.
        if (length < 2 || at + length > bytes || count == std::numeric_limits<int16_t>::max())
            return Fail();
        at += length;
        ++count;
    }
    rowCount_ = int16_t(count);
    bytesUsed_ = bytes;
    return true;
}

// Announces rows without length words, whose null indicators lie in the separate null area. The
// count comes from the caller, a negative one taken as 0, and the null area is read from its
// start.
void YRecord::StartRows(int16_t count)
{
    if (!further_)
        DropBlocksAhead();
    EndFastRows();
    EndLazyRow();
    uniformLength_ = 0;
    rowMode_ = kNullArea;
    planValid_ = false;
    rowCount_ = count < 0 ? 0 : count;
    rowsRead_ = 0;
    pos_ = 0;
    nullPos_ = 0;
    blockError_ = false;
}

// Tells whether the rows, read by the current layout, end exactly at the block's last used byte.
// It attaches no field and leaves the read position alone.
bool YRecord::RowsFillBlock(int32_t indicatorsPerRow)
{
    if (!planValid_)
        BuildRowPlan();
    bool inlineNulls = rowMode_ == kInlineNulls;
    int32_t nullable = 0;
    for (size_t i = 0; i < planSlots_; ++i)
        nullable += rowPlan_[i].nullable ? 1 : 0;
    // Indicators are taken from the null area in sequence, so a different number per row would
    // pair them with the wrong fields.
    if (!inlineNulls && rowCount_ > 0 && indicatorsPerRow != nullable)
        return false;
    if (fixedSlots_ == planSlots_) {
        // Fixed fields only: one length for every row, checked once.
        if (inlineNulls)
            return rowCount_ == 0 || uniformLength_ == 2 + fixedBytes_;
        // fixedBytes_ counts inline indicators, which these rows lack. For 3 rows of one nullable
        // 4-byte field it is 6, and 3 * (6 - 2) = 12 bytes must be used. The 64-bit product cannot
        // overflow.
        return int64_t(rowCount_) * (fixedBytes_ - 2 * nullable) == bytesUsed_;
    }
    int32_t at = 0;
    for (int32_t row = 0; row < rowCount_; ++row) {
        int32_t rowEnd = inlineNulls ? InlineRowEnd(at) : bytesUsed_;
        int32_t end = rowEnd < 0 ? -1 : FieldsEnd(inlineNulls ? at + 2 : at, inlineNulls);
        if (end < 0 || (inlineNulls && end != rowEnd))
            return false;
        at = end;
    }
    return at == bytesUsed_;
}

// Broken means that the lengths do not fit the block, Unsound that they fit but the values fail.
// The values are looked at only once the lengths hold.
YRecord::RowCheck YRecord::CheckRows(int32_t indicatorsPerRow)
{
    if (!RowsFillBlock(indicatorsPerRow))
        return RowCheck::Broken;
    return ValuesSound() ? RowCheck::Sound : RowCheck::Unsound;
}

// Tries the scan for fixed rows first, which gives its own verdict when it takes the block.
// Otherwise rows are counted and then checked; -1 can stand for the indicator count because inline
// rows do not use it.
YRecord::RowCheck YRecord::CountAndCheckRows(int32_t bytes)
{
    RowCheck check = RowCheck::Broken;
    if (ScanFixedRows(bytes, check))
        return check;
    return CountRows(bytes) ? CheckRows(-1) : RowCheck::Broken;
}

// Walks one row by the plan and returns where it ends, or -1 when a value runs past the used bytes
// or is longer than its column.
int32_t YRecord::FieldsEnd(int32_t at, bool inlineNulls) const
{
    for (size_t i = 0; i < planSlots_; ++i) {
        const RowSlot& s = rowPlan_[i];
        if (s.nullable && inlineNulls)
            at += 2;
        int32_t length = s.size;
        if (s.variable) {
            if (at + 2 > bytesUsed_)
                return -1;
            length = ReadBE16(block_ + at) * (s.graphic ? 2 : 1);
            if (length > s.size)
                return -1;
            at += 2;
        }
        at += length;
        if (at > bytesUsed_)
            return -1;
    }
    return at;
}

// Turns the fields into an array of slots, skipping gaps. Up to the first varying field offsets
// are the same in each row: a nullable 4-byte field followed by a 2-byte one has its indicator at
// 0, its data at 2, the second field at 6, and fixedBytes_ is 8.
void YRecord::BuildRowPlan()
{
    EndLazyRow();
    rowPlan_.clear();
    rowPlan_.reserve(fieldTable_.size());
    lazySlots_.assign(fieldTable_.size(), LazySlot{});
    fixedSlots_ = 0;
    fixedBytes_ = 0;
    lazyFields_ = 0;
    bool fixedRun = true;
    for (size_t i = 0; i < fieldTable_.size(); ++i) {
        YField* f = fieldTable_[i];
        if (!f)
            continue;
        RowSlot slot{f, f->Size(), fixedBytes_, f->IsNullCapable(), f->IsVariable(), f->HostSqlType() == 468};
        rowPlan_.push_back(slot);
        // Once a varying field is met, no later offset is constant, so the run does not start
        // again.
        fixedRun = fixedRun && !slot.variable;
        if (fixedRun) {
            ++fixedSlots_;
            fixedBytes_ += slot.size + (slot.nullable ? 2 : 0);
            lazySlots_[i] = {f, slot.offset, slot.offset + (slot.nullable ? 2 : 0), slot.size, slot.nullable};
            // Bit i stands for field i + 1, so only fields within the mask's width can be attached
            // late.
            lazyFields_ |= i < size_t(kLazyFields) ? uint64_t(1) << i : 0;
        }
    }
    planSlots_ = rowPlan_.size();
    // A leading fixed field past the lazy bits: every field is attached by NextRow.
    if (size_t(std::popcount(lazyFields_)) != fixedSlots_)
        lazyFields_ = 0;
    planValid_ = true;
}

// Before the layout changes, the fields of the current row take their bytes.
void YRecord::AttachWholeRow()
{
    LeaveRows();
    // Each turn takes the lowest set bit and clears it: the mask 1010 attaches slots 1 and 3.
    for (uint64_t pending = pendingFields_; pending != 0; pending &= pending - 1)
        AttachLazy(lazySlots_[size_t(std::countr_zero(pending))], rows_.row);
    EndLazyRow();
}

// Points the fields from slot `first` on at their bytes, starting at `at` and not going past
// `end`. Nothing is copied, so the block must outlive the views. On success pos_ is left after the
// last value.
bool YRecord::AttachSlots(size_t first, int32_t at, int32_t end)
{
    for (size_t i = first; i < planSlots_; ++i) {
        const RowSlot& s = rowPlan_[i];
        bool isNull = false;
        if (s.nullable) {
            if (rowMode_ == kInlineNulls) {
                if (at + 2 > end)
                    return Fail();
                // The indicator is negative for a null, so the top bit of its first byte decides:
                // FFFF is null, 0000 is not.
                isNull = (block_[at] & 0x80) != 0;
                at += 2;
            } else {
                if (!nullArea_ || nullPos_ + 2 > nullLength_)
                    return Fail();
                isNull = (nullArea_[nullPos_] & 0x80) != 0;
                nullPos_ += 2;
            }
        }
        int32_t length = s.size;
        if (s.variable) {
            if (at + 2 > end)
                return Fail();
            length = ReadBE16(block_ + at);
            if (s.graphic)
                length *= 2; // graphic lengths count characters
            at += 2;
            // The field has room for its column size only, so a longer value is refused even if
            // the row contains it.
            if (length > s.size)
                return Fail();
        }
        if (at + length > end)
            return Fail();
        s.field->AttachView(block_ + at, length, isNull);
        at += length;
    }
    pos_ = at;
    return true;
}

// The end of the inline row at `at`, -1 when its length breaks the block.
// Rows of one length were all checked by CountRows, so their length words
// need not be read again.
inline int32_t YRecord::InlineRowEnd(int32_t at) const
{
    int32_t length = uniformLength_;
    if (length == 0) {
        if (at + 2 > bytesUsed_)
            return -1;
        length = ReadBE16(block_ + at);
    }
    if (length < 2 || at + length > bytesUsed_)
        return -1;
    return at + length;
}

// Rows of one length were all checked by CountRows, and the leading fixed
// fields checked against that length here, once for the block.
void YRecord::NoteFastRows()
{
    // The short path needs all fields at constant offsets; one varying field keeps the block on
    // the checked path.
    bool allLazy = lazyFields_ != 0 && fixedSlots_ == planSlots_;
    if (!allLazy || uniformLength_ < 2 + fixedBytes_)
        return;
    fastRowLength_ = uniformLength_;
    // Row addresses point behind the length word. With 3 rows of 10 bytes the last one is at block
    // offset 2 * 10 + 2 = 22.
    fastLastRow_ = reinterpret_cast<uintptr_t>(block_ + (rowCount_ - 1) * int32_t(uniformLength_) + 2);
    ReadFastRowsInPlace();
}

void YRecord::ReadFastRowsInPlace()
{
    rows_.pending = lazyFields_;
    // All fields must agree before the first is switched, so that none reads in place while others
    // still wait to be attached.
    for (uint64_t lazy = lazyFields_; lazy != 0; lazy &= lazy - 1)
        if (!lazySlots_[size_t(std::countr_zero(lazy))].field->CanReadInRow())
            return;
    for (uint64_t lazy = lazyFields_; lazy != 0; lazy &= lazy - 1) {
        const LazySlot& s = lazySlots_[size_t(std::countr_zero(lazy))];
        // Offsets count from rows_.row, so moving that one address moves all the fields to another
        // row. -1 stands for a field without an indicator.
        s.field->ReadInRow(&rows_, s.data, s.nullable ? s.offset : -1, s.size);
    }
    rows_.pending = 0;
    rows_.onLeave = lazyFields_;
    pendingFields_ = 0;
    readingInPlace_ = true;
}

// Ends reading in place, and does nothing if it was not on. It goes by the lazy slots that were
// used to start it, so it must run before they are rebuilt.
void YRecord::LeaveRows()
{
    if (!readingInPlace_)
        return;
    readingInPlace_ = false;
    for (uint64_t lazy = lazyFields_; lazy != 0; lazy &= lazy - 1)
        lazySlots_[size_t(std::countr_zero(lazy))].field->LeaveRow();
}

int16_t YRecord::FastRowsRead() const
{
    // The row address is turned back into a count: at block offset 22 with rows of 10, (22 - 2) /
    // 10 + 1 = 3 rows read.
    return int16_t((rows_.row - 2 - reinterpret_cast<uintptr_t>(block_)) / uintptr_t(fastRowLength_) + 1);
}

// Rows stepped by the short path are counted into the row count and
// position before anything else reads them.
void YRecord::EndFastRows()
{
    LeaveRows();
    if (fastLastRow_ == 0)
        return;
    // Needs the old block_, row address and row length, so it comes before any of them is replaced
    // or cleared.
    rowsRead_ = FastRowsRead();
    pos_ = rowsRead_ * fastRowLength_;
    fastLastRow_ = 0;
    fastRowLength_ = 0;
}

// Steps to the next row with all checks and brings the short path's count up to date first. False
// means either the end of the rows or a broken block; blockError_ and status_ tell which.
bool YRecord::NextRowChecked()
{
    EndFastRows();
    if (blockError_)
        return false;
    // A loop and not a single test, because a queued block may itself have no rows.
    while (rowsRead_ >= rowCount_)
        if (!EnterBlockAhead())
            return false;
    if (!block_ || rowMode_ == kNoRows)
        return false;
    if (!planValid_)
        BuildRowPlan();
    int32_t at = pos_;
    if (rowMode_ == kInlineNulls) {
        int32_t end = InlineRowEnd(at);
        // Checks the whole fixed run at once, since the fields attached late do not check their
        // bounds in this method.
        if (end < 0 || at + 2 + fixedBytes_ > end)
            return Fail();
        EndLazyRow();
        // With late attachment only the slots after the fixed run are attached now; without it all
        // slots are, from just behind the length word.
        size_t first = lazyFields_ ? fixedSlots_ : 0;
        int32_t from = lazyFields_ ? at + 2 + fixedBytes_ : at + 2;
        if (first < planSlots_ && !AttachSlots(first, from, end))
            return false;
        // Every leading fixed field is stale until asked for.
        pendingFields_ = lazyFields_;
        rows_.row = reinterpret_cast<uintptr_t>(block_ + at + 2);
        // The next row starts where the length word says, not where the last field ended.
        pos_ = end;
        NoteFastRows();
    } else if (!AttachSlots(0, at, bytesUsed_)) {
        return false;
    }
    ++rowsRead_;
    return true;
}

// Hands the block, its null area and their counts to the caller, who must put them back, queue
// them or recycle them. The read position is not part of it.
YRecord::HeldBlock YRecord::TakeBlock()
{
    HeldBlock held{block_, blockCapacity_, bytesUsed_, rowCount_, rowMode_, uniformLength_, nullArea_, nullLength_};
    block_ = nullptr;
    blockCapacity_ = bytesUsed_ = 0;
    rowCount_ = 0;
    rowMode_ = kNoRows;
    uniformLength_ = 0;
    nullArea_ = nullptr;
    nullLength_ = 0;
    return held;
}

// Makes a held block current and starts at its first row. The present pointers are overwritten,
// not freed, so TakeBlock must have emptied them first.
void YRecord::PutBlock(const HeldBlock& held)
{
    block_ = held.data;
    blockCapacity_ = held.capacity;
    bytesUsed_ = held.bytes;
    rowCount_ = held.rowCount;
    rowMode_ = held.mode;
    uniformLength_ = held.uniformLength;
    nullArea_ = held.nullArea;
    nullLength_ = held.nullLength;
    pos_ = nullPos_ = 0;
    rowsRead_ = 0;
}

// Parks the current block and its read position so that the usual methods can fill and check
// another one. A second call before EndFurtherBlock changes nothing.
void YRecord::BeginFurtherBlock()
{
    if (further_)
        return;
    // The current row's fields take their bytes now: the checks below
    // start each row afresh, and the parked block's area stays alive.
    AttachWholeRow();
    EndFastRows();
    parked_ = {TakeBlock(), pos_, nullPos_, rowsRead_, blockError_};
    further_ = true;
    // Reuses the area of a block already read; EnsureBlock replaces it if it is too small.
    if (!spares_.empty()) {
        block_ = spares_.back().data;
        blockCapacity_ = spares_.back().capacity;
        spares_.pop_back();
    }
    pos_ = nullPos_ = 0;
    rowsRead_ = 0;
    blockError_ = false;
}

// Ends what BeginFurtherBlock started: queues the filled block if `keep` is set, recycles it
// otherwise, and goes back to the parked one. With `keep` the result tells whether the block was
// queued, so false means its rows are lost.
bool YRecord::EndFurtherBlock(bool keep)
{
    if (!further_)
        return !keep;
    EndFastRows();
    EndLazyRow();
    HeldBlock filled = TakeBlock();
    bool held = false;
    if (keep && filled.data) {
        try {
            ahead_.push_back(filled);
            held = true;
        } catch (const std::bad_alloc&) {
        }
    }
    if (!held)
        Recycle(filled);
    PutBlock(parked_.block);
    // PutBlock rewinds to the first row, so the parked position has to be set after it.
    pos_ = parked_.pos;
    nullPos_ = parked_.nullPos;
    rowsRead_ = parked_.rowsRead;
    blockError_ = parked_.blockError;
    parked_ = {};
    further_ = false;
    return held || !keep;
}

// Goes on to the oldest queued block, and refuses while a further block is being filled, because
// the current block is then not the one being read.
bool YRecord::EnterBlockAhead()
{
    if (ahead_.empty() || further_)
        return false;
    // The fields read the rows of the block left only through the current
    // row, which every field leaves on the next row; its area is reused.
    EndLazyRow();
    HeldBlock done = TakeBlock();
    Recycle(done);
    PutBlock(ahead_.front());
    ahead_.pop_front();
    return true;
}

void YRecord::DropBlocksAhead()
{
    for (HeldBlock& held : ahead_)
        Recycle(held);
    ahead_.clear();
}

// Takes over a held block and leaves its pointers null, so recycling it twice does no harm. The
// null area is freed at once; only the block's area may become a spare.
void YRecord::Recycle(HeldBlock& held)
{
    // A reply's blocks are most often all of one size: as many areas as a
    // large reply brings are kept for the next, the rest freed.
    constexpr size_t kSpareBlocks = 16;
    std::free(held.nullArea);
    held.nullArea = nullptr;
    if (held.data && spares_.size() < kSpareBlocks) {
        try {
            spares_.push_back({held.data, held.capacity});
            // Cleared only after the push succeeded: if that throws, the area is still here and is
            // freed below.
            held.data = nullptr;
        } catch (const std::bad_alloc&) {
        }
    }
    std::free(held.data);
    held.data = nullptr;
}

// Makes the field for a column as the host describes it. The caller owns it, and null means that
// memory ran out.
YField* YCreateHostField(int32_t hostSqlType, int32_t length, int16_t precision, int16_t scale, int32_t ccsid,
                         bool bytesForBinaryCcsid, YXlate* xlate)
{
    // The host's type code carries nullability in its lowest bit: 497 is type 496 with nulls
    // allowed.
    bool nullable = (hostSqlType & 1) != 0;
    int32_t type = hostSqlType & ~1;
    if (length < 0)
        length = 0;
    YField* f = nullptr;
    switch (type) {
    case 384: f = new (std::nothrow) YDate(nullptr, nullable); break;
    case 388: f = new (std::nothrow) YTime(nullptr, nullable); break;
    case 392: f = new (std::nothrow) YTimeStamp(nullptr, nullable); break;
    case 448:
    case 452:
    case 456: {
        // Of the three character types only 452 has a fixed length.
        bool variable = type != 452;
        // CCSID 65535 marks data that is not to be translated, so on request it is kept as bytes
        // instead of text.
        if (ccsid == 65535 && bytesForBinaryCcsid)
            f = new (std::nothrow) YByte(length, nullptr, nullable, variable);
        else
            f = new (std::nothrow) YEbcdic(length, nullptr, nullable, variable);
        break;
    }
    case 464:
    case 468:
    case 472:
        // The length counts two-byte characters while the field is sized in bytes: 10 becomes 20.
        // Only type 468 is fixed.
        f = new (std::nothrow) YGraphic(length * 2, nullptr, nullable, type != 468);
        break;
    case 480:
        // The byte length tells the two floating formats apart: 4 is single precision, 8 is
        // double.
        if (length < 5)
            f = new (std::nothrow) YFloat(kTypeHostNumber, nullptr, nullable);
        else
            f = new (std::nothrow) YDouble(kTypeHostNumber, nullptr, nullable);
        break;
    case 484: f = new (std::nothrow) YPacked(precision, scale, kTypeHostDecimal, nullptr, nullable); break;
    case 488: f = new (std::nothrow) YZoned(precision, scale, kTypeHostDecimal, nullptr, nullable); break;
    case 496:
        // A precision of 0 means none was given, and the 10 digits of a 32-bit integer are used.
        f = new (std::nothrow) YLong(kTypeHostNumber, precision ? precision : 10, scale, nullptr, nullable);
        break;
    case 500:
        f = new (std::nothrow) YShort(kTypeHostNumber, precision ? precision : 5, scale, nullptr, nullable);
        break;
    // A type not listed is carried as plain bytes of fixed length instead of being refused.
    default: f = new (std::nothrow) YByte(length, nullptr, nullable, false); break;
    }
    if (!f)
        return nullptr;
    if (xlate)
        f->SetXlate(xlate);
    return f;
}
