// An ordered set of host fields: a result row, a parameter row, and the
// packer and unpacker of multi-row blocks. In a block every number is
// big-endian: a row is its 16-bit length, then per field a 16-bit null
// indicator (null-capable fields), a 16-bit length (variable fields) and
// the data. Bytes read from the host are checked against the block they
// arrive in: a row that breaks its bounds is an error, never a read past
// the end.
#pragma once

#include "ycollection.h"
#include "yfield.h"
#include "yrowscan.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

class YXlate;

class YRecord : public YObject {
public:
    static constexpr int32_t kBlockSize = 32742;
    static constexpr int32_t kMaxBlockSize = 32767;

    enum RowMode : int16_t { kNoRows = 0, kInlineNulls = 1, kNullArea = 2 };

    explicit YRecord(int16_t fields = 10);
    ~YRecord() override;
    YRecord(const YRecord&) = delete;
    YRecord& operator=(const YRecord&) = delete;
    Y_DECLARE_CLASS();
    std::ostream& printOn(std::ostream& os) const override;
    bool isEqual(const YObject&) const override { return true; }

    // Takes ownership; index 0 appends. Returns the index, 0 on failure.
    int16_t SetField(YField* field, int16_t index = 0);
    void DeleteField(int16_t index);
    // The field at the index; a field of the current row is attached to its
    // bytes here, on first use, rather than by NextRow.
    YField* Field(int16_t index) const
    {
        // A pending bit is only ever set for a field of the table.
        uint32_t bit = uint32_t(index - 1);
        if (bit < uint32_t(kLazyFields) && (pendingFields_ >> bit & 1))
            return AttachPending(bit);
        if (index < 1 || size_t(index) > fieldTable_.size())
            return nullptr;
        return fieldTable_[size_t(index - 1)];
    }
    void SetFieldName(int16_t index, const char* text);
    int32_t GetFieldName(int16_t index, char* buffer, int32_t size) const;
    void Clear();
    bool AssignValues(const YRecord& source);
    int32_t GetWireLength(bool wholeArea) const;
    int32_t RowLength() const;
    bool CopyLayout(const YRecord& source);
    static YRecord* Clone(const YRecord& source);

    // Building a block: the row's length, or 0 when the block is full.
    int32_t AppendRow(const YRecord& source);
    // Reading a block received from the host.
    bool SetRowBlock(const void* data, int32_t length);
    // The block area for `length` bytes that the caller fills in place (no
    // second copy); null when the length is out of bounds or memory is short.
    uint8_t* RowBlockArea(int32_t length);
    bool SetNullArea(const void* data, int32_t length);
    bool CountRows(int32_t bytes);
    void StartRows(int16_t count);
    // Whether the rows of the block (counted or started) end exactly at its
    // end, each field where the layout puts it; a null-area block must also
    // carry one indicator per null-capable field (`indicatorsPerRow`).
    bool RowsFillBlock(int32_t indicatorsPerRow);
    // Whether every value of the block (its rows filling it, as checked
    // above) is one its field's type can hold: null indicators 0 or -1,
    // packed and zoned decimals of digits and a sign, date and time texts of
    // digits and separators.
    bool ValuesSound();
    // How the rows of a block received from the host stand: filling it
    // (RowsFillBlock) and holding sound values (ValuesSound), or not.
    enum class RowCheck { Sound, Broken, Unsound };
    RowCheck CheckRows(int32_t indicatorsPerRow);
    // CountRows and CheckRows of an inline block; rows of one fixed layout
    // are counted and checked in one pass over the block.
    RowCheck CountAndCheckRows(int32_t bytes);
    // Further blocks of the same rows, as a reply's later row items bring
    // them: from BeginFurtherBlock to EndFurtherBlock the block calls
    // (RowBlockArea, CountAndCheckRows, SetNullArea, StartRows, CheckRows)
    // fill and check a new block while the rows being read stay as they
    // were. A kept block is read after those before it, with the same fields
    // and row plan; its area comes from blocks already read where it can.
    // False when a block to keep could not be held (memory).
    void BeginFurtherBlock();
    bool EndFurtherBlock(bool keep);
    // Moves to the next row, on into the blocks held after this one; false
    // at the end of the rows or on a row that breaks its bounds. Inline, as
    // a fetch calls it for every row.
    bool NextRow()
    {
        // A block of checked rows of one length whose fields are all leading
        // fixed ones: the row's place is all there is to find. The row count
        // and position are worked out from it when asked for.
        if (rows_.row < fastLastRow_) {
            rows_.row += uintptr_t(fastRowLength_);
            pendingFields_ = rows_.pending;
            return true;
        }
        return NextRowChecked();
    }

    // Reads the rows left as NextRow does, calling visit() at each until it
    // returns false. Over a block of rows of one length the row's place is
    // kept here, in a register, rather than stepped in the record, where
    // each row waits on the store of the one before on a processor that
    // does not hand a store on to the next load at once.
    template <class Visit> void ReadRows(Visit&& visit);

    uint32_t Status() const { return status_; }
    int16_t Mode() const { return rowMode_; }
    int16_t RowCount() const { return rowCount_; }
    int16_t RowsRead() const { return fastLastRow_ ? FastRowsRead() : rowsRead_; }
    int16_t FieldCount() const { return fieldCount_; }
    const uint8_t* RowBlock() const { return block_; }
    int32_t BytesUsed() const { return bytesUsed_; }
    // True after a block whose lengths broke its bounds; reading stops.
    bool BlockError() const { return blockError_; }

private:
    // A block's area and what its check found, while it waits to be read;
    // a spare one holds an area alone.
    struct HeldBlock {
        uint8_t* data = nullptr;
        int32_t capacity = 0;
        int32_t bytes = 0;
        int16_t rowCount = 0;
        int16_t mode = kNoRows;
        int32_t uniformLength = 0;
        uint8_t* nullArea = nullptr;
        int32_t nullLength = 0;
    };
    // The block being read while a further one is filled and checked, and
    // its reading state.
    struct ParkedBlock {
        HeldBlock block;
        int32_t pos = 0;
        int32_t nullPos = 0;
        int16_t rowsRead = 0;
        bool blockError = false;
    };
    // Moves the current block's state out, leaving the record without one.
    HeldBlock TakeBlock();
    // Makes a held block the current one, its rows unread.
    void PutBlock(const HeldBlock& held);
    // Moves on to the next block held after this one; false when none is.
    bool EnterBlockAhead();
    // The blocks held after this one go: a new first block came, or none.
    void DropBlocksAhead();
    // Keeps a block's area for the next further block, or frees it.
    void Recycle(HeldBlock& held);
    bool EnsureBlock(int32_t size);
    void FreeBlock();
    bool Fail();
    bool NextRowChecked();
    // The state of a block whose rows are being counted afresh.
    void BeginCount();
    // The one-pass count and check of CountAndCheckRows; false when the
    // block or this processor does not allow it, and nothing is decided.
    bool ScanFixedRows(int32_t bytes, RowCheck& check);
    // The layout or the block changed: the next row takes the checked path.
    void EndFastRows();
    // The leading fixed fields read the block's rows in place, when they all can.
    void ReadFastRowsInPlace();
    // Fields reading in place take the current row's bytes as their view.
    void LeaveRows();
    int16_t FastRowsRead() const;
    void NoteFastRows();
    bool MirrorField(int16_t index, YField* field);
    // How each field lies in a row, taken once per block rather than once
    // per field of every row.
    struct RowSlot {
        YField* field;
        int32_t size;
        int32_t offset; // from the first field of an inline row (leading fixed fields)
        bool nullable;
        bool variable;
        bool graphic;
    };
    // A leading fixed field of an inline row, attached when first asked for.
    struct LazySlot {
        YField* field;
        int32_t offset; // of the null indicator or data in the row
        int32_t data;   // of the data, past the indicator
        int32_t size;
        bool nullable;
    };
    void BuildRowPlan();
    YField* AttachPending(uint32_t bit) const;
    static void AttachLazy(const LazySlot& s, uintptr_t row);
    void AttachWholeRow();
    void EndLazyRow() { pendingFields_ = 0; }
    bool AttachSlots(size_t first, int32_t at, int32_t end);
    int32_t InlineRowEnd(int32_t at) const;
    // Where the fields of a row starting at `at` end; -1 past the block.
    int32_t FieldsEnd(int32_t at, bool inlineNulls) const;

    uint32_t status_ = 0;
    int16_t rowMode_ = kNoRows;
    int16_t rowCount_ = 0;
    int16_t rowsRead_ = 0;
    uint8_t* nullArea_ = nullptr;
    int32_t nullLength_ = 0;
    int32_t nullPos_ = 0;
    uint8_t* block_ = nullptr;
    int32_t blockCapacity_ = 0;
    int32_t pos_ = 0;
    int32_t bytesUsed_ = 0;
    int16_t fieldCount_ = 0;
    bool blockError_ = false;
    YArray fields_;
    // The same fields by index - 1 (null for empty slots): row reading and
    // Field() look here instead of going through the array's checks.
    std::vector<YField*> fieldTable_;
    std::vector<RowSlot> rowPlan_;
    // The one-pass check's lanes for the last fixed layout, serving every
    // block the record holds and shared with the records copied from it.
    // Kept here, not per thread: a thread-local with a destructor pins the
    // driver in memory.
    std::shared_ptr<const YRowScanPlan> scanPlan_;
    std::vector<YRowByte> scanKinds_;
    size_t planSlots_ = 0;
    bool planValid_ = false;
    size_t fixedSlots_ = 0;     // leading slots without a length word
    int32_t fixedBytes_ = 0;    // their bytes in an inline row
    // The row length shared by every row of the block, checked by CountRows;
    // 0 when rows differ and each row's own length word is read.
    int32_t uniformLength_ = 0;
    // While NextRow may take its short path (the row plan holds and every
    // field is a lazy leading fixed one): the uniform row length and the
    // address of the last row's fields, past which the short path stops;
    // 0 otherwise. Row count and position are then kept by rows_.row alone.
    int32_t fastRowLength_ = 0;
    uintptr_t fastLastRow_ = 0;
    // The current row's start, held as a number and away from the pending
    // bits (a field's data pointer stored while attaching could otherwise be
    // it, and each row would wait on the last), and the bits NextRow's short
    // path sets: none while the leading fixed fields read each row in place,
    // with no pointer stored per row.
    YRowSource rows_;
    bool readingInPlace_ = false;
    // The leading fixed fields of an inline row are attached when first
    // asked for, when all have indexes up to kLazyFields: their slots and
    // bits by field index - 1, and the bits not attached yet on this row.
    static constexpr int16_t kLazyFields = 64;
    std::vector<LazySlot> lazySlots_; // by field index - 1
    uint64_t lazyFields_ = 0;
    mutable uint64_t pendingFields_ = 0;
    // The checked blocks that follow the current one, in order, and the
    // areas of blocks already read, kept for the next ones.
    std::deque<HeldBlock> ahead_;
    std::vector<HeldBlock> spares_;
    ParkedBlock parked_;
    bool further_ = false;
};

template <class Visit> void YRecord::ReadRows(Visit&& visit)
{
    while (NextRow()) {
        if (!visit())
            return;
        // The first row of a block of uniform rows sets the short path up;
        // its other rows are stepped in this loop. The record keeps the
        // place for the fields, stored, never loaded back here.
        const uintptr_t last = fastLastRow_;
        const uintptr_t step = uintptr_t(fastRowLength_);
        for (uintptr_t row = rows_.row; last != 0 && row < last;) {
            row += step;
            rows_.row = row;
            pendingFields_ = rows_.pending;
            if (!visit())
                return;
            // A change to the record on that row ends the short path: the
            // next row is the checked path's.
            if (fastLastRow_ != last)
                break;
        }
    }
}

// The leading fixed fields sit at the same offsets in every inline row,
// checked once by NextRow against the row's length. Inline, as a fetch
// asks for every field of every row.
inline void YRecord::AttachLazy(const LazySlot& s, uintptr_t rowAddress)
{
    uint8_t* row = reinterpret_cast<uint8_t*>(rowAddress);
    bool isNull = s.nullable && (row[s.offset] & 0x80) != 0;
    s.field->AttachView(row + s.data, s.size, isNull);
}

inline YField* YRecord::AttachPending(uint32_t bit) const
{
    const LazySlot& s = lazySlots_[bit];
    AttachLazy(s, rows_.row);
    pendingFields_ &= ~(uint64_t(1) << bit);
    return s.field;
}

// A field for a column described by its host SQL type (odd codes are the
// nullable forms). A CCSID of 65535 gives raw bytes when asked.
YField* YCreateHostField(int32_t hostSqlType, int32_t length, int16_t precision, int16_t scale, int32_t ccsid,
                         bool bytesForBinaryCcsid, YXlate* xlate);
