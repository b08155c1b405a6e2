// The values of a block received from the host, checked before any is
// read: a reply whose bytes no value of its column's type can be is refused
// whole rather than read as some other value.
#include "yrecord.h"

#include "ydatetime.h"
#include "ynumeric.h"
#include "yrowscan.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <string_view>
#include <typeinfo>

namespace {

enum class Shape { Any, Packed, Zoned, DateText };

Shape CastShape(const YField* field)
{
    if (dynamic_cast<const YPacked*>(field))
        return Shape::Packed;
    if (dynamic_cast<const YZoned*>(field))
        return Shape::Zoned;
    if (dynamic_cast<const YDate*>(field) || dynamic_cast<const YTime*>(field) ||
        dynamic_cast<const YTimeStamp*>(field))
        return Shape::DateText;
    return Shape::Any;
}

// The shape of each field class met, by its type: every block of a reply
// asks again for fields of the same few classes, and a failed cast compares
// class names.
Shape ShapeOf(const YField* field)
{
    struct Known {
        const std::type_info* type;
        Shape shape;
    };
    static thread_local std::array<Known, 16> known{};
    static thread_local size_t next = 0;
    const std::type_info* type = &typeid(*field);
    for (const Known& k : known)
        if (k.type == type)
            return k.shape;
    const Shape shape = CastShape(field);
    known[next] = {type, shape};
    next = (next + 1) % known.size();
    return shape;
}

constexpr bool Digit(uint8_t nibble) { return nibble <= 9; }
constexpr bool Sign(uint8_t nibble) { return nibble >= 0xA; }

// What a byte can be: kInner one before the last of its value, kLast the last.
constexpr uint8_t kInner = 1, kLast = 2;

template <bool (*Inner)(uint8_t), bool (*Last)(uint8_t)>
constexpr std::array<uint8_t, 256> ByteKinds()
{
    std::array<uint8_t, 256> kinds{};
    for (int b = 0; b < 256; ++b)
        kinds[size_t(b)] = uint8_t((Inner(uint8_t(b)) ? kInner : 0) | (Last(uint8_t(b)) ? kLast : 0));
    return kinds;
}

constexpr bool PackedInner(uint8_t b) { return Digit(b >> 4) && Digit(b & 0x0F); }
constexpr bool PackedLast(uint8_t b) { return Digit(b >> 4) && Sign(b & 0x0F); }
constexpr bool ZonedInner(uint8_t b) { return Digit(b & 0x0F) && (b >> 4) == 0xF; }
constexpr bool ZonedLast(uint8_t b) { return Digit(b & 0x0F) && Sign(b >> 4); }

constexpr auto kPackedBytes = ByteKinds<PackedInner, PackedLast>();
constexpr auto kZonedBytes = ByteKinds<ZonedInner, ZonedLast>();

// Packed digits of up to eight bytes at once, read as one word that ends
// inside the block: each nibble but the last a digit (adding 6 to a nibble
// of 10 or more carries into bit 4 of its byte), the last nibble a sign.
bool SoundPackedWord(const uint8_t* p, int32_t n)
{
    uint64_t x;
    std::memcpy(&x, p, sizeof x);
    const uint64_t bytes = n == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * n)) - 1;
    const uint64_t six = 0x0606060606060606ULL & bytes;
    const uint64_t carries = 0x1010101010101010ULL & bytes;
    const uint64_t lastLow = uint64_t(0x10) << (8 * (n - 1));
    const uint64_t high = (x >> 4) & 0x0F0F0F0F0F0F0F0FULL & bytes;
    const uint64_t low = x & 0x0F0F0F0F0F0F0F0FULL & bytes;
    return ((high + six) & carries) == 0 && ((low + six) & carries) == lastLow;
}

bool SoundDigits(const std::array<uint8_t, 256>& kinds, const uint8_t* p, int32_t n)
{
    if (n <= 0)
        return true;
    for (int32_t i = 0; i + 1 < n; ++i)
        if (!(kinds[p[i]] & kInner))
            return false;
    return (kinds[p[n - 1]] & kLast) != 0;
}

// Digits, the separators of every date and time format and the letters of
// AM and PM, in the host's code or in ASCII.
bool SoundDateText(const uint8_t* p, int32_t n)
{
    static const auto kAllowed = [] {
        std::array<bool, 256> allowed{};
        for (uint8_t c : {0xF0, 0xF1, 0xF2, 0xF3, 0xF4, 0xF5, 0xF6, 0xF7, 0xF8, 0xF9, 0x40, 0x4B, 0x6B, 0x60, 0x61,
                          0x7A, 0xC1, 0xD4, 0xD7})
            allowed[c] = true;
        for (char c : std::string_view("0123456789 .,-/:AMPT"))
            allowed[static_cast<uint8_t>(c)] = true;
        return allowed;
    }();
    for (int32_t i = 0; i < n; ++i) {
        if (!kAllowed[p[i]])
            return false;
    }
    return true;
}

bool AllZero(const uint8_t* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i)
        if (p[i] != 0)
            return false;
    return true;
}

// Zero bytes are what is sent for a value that has none; they are looked
// for only when the bytes are no value of the shape.
// end: the end of the block that holds the value.
inline bool SoundValue(Shape shape, const uint8_t* p, int32_t n, const uint8_t* end)
{
    switch (shape) {
    case Shape::Packed:
        return (n > 0 && n <= 8 && end - p >= 8 ? SoundPackedWord(p, n) : SoundDigits(kPackedBytes, p, n)) ||
               AllZero(p, n);
    case Shape::Zoned: return SoundDigits(kZonedBytes, p, n) || AllZero(p, n);
    case Shape::DateText: return SoundDateText(p, n) || AllZero(p, n);
    case Shape::Any: return true;
    }
    return true;
}

bool SoundIndicator(const uint8_t* p) { return (p[0] == 0 && p[1] == 0) || (p[0] == 0xFF && p[1] == 0xFF); }

// A value to check in a row of fixed layout: its offset in the row, and its
// indicator's (in the row, or in the row's share of the null area), or -1.
// A packed value of up to eight bytes is read as one word, its masks worked
// out once for the block.
struct FixedCheck {
    int32_t offset;
    int32_t length;
    int32_t indicator;
    Shape shape;
    bool word = false;
    uint64_t bytes = 0, six = 0, carries = 0, lastLow = 0;

    FixedCheck(int32_t offset, int32_t length, int32_t indicator, Shape shape)
        : offset(offset), length(length), indicator(indicator), shape(shape)
    {
        if (shape != Shape::Packed || length <= 0 || length > 8)
            return;
        word = true;
        bytes = length == 8 ? ~uint64_t(0) : (uint64_t(1) << (8 * length)) - 1;
        six = 0x0606060606060606ULL & bytes;
        carries = 0x1010101010101010ULL & bytes;
        lastLow = uint64_t(0x10) << (8 * (length - 1));
    }

    // The word check above without the per-value setup; zero bytes (no
    // value) pass as well.
    bool SoundWord(const uint8_t* p) const
    {
        uint64_t x;
        std::memcpy(&x, p, sizeof x);
        const uint64_t high = (x >> 4) & 0x0F0F0F0F0F0F0F0FULL & bytes;
        const uint64_t low = x & 0x0F0F0F0F0F0F0F0FULL & bytes;
        return (((high + six) & carries) == 0 && ((low + six) & carries) == lastLow) || (x & bytes) == 0;
    }
};

// How a column's values are looked at: its indicator alone, its indicator
// (if any) and a packed word, or value by value.
enum class Pass { Indicator, Word, Value };

// One value of each row, in rows [first, last): the unsound ones are
// gathered rather than branched on, as the block is refused whole. Taken a
// column at a time, so the check's masks stay in registers.
template <Pass pass>
bool ColumnSound(const FixedCheck& c, int32_t first, int32_t last, int32_t stride, const uint8_t* block,
                 const uint8_t* indicators, int32_t indicatorStride, const uint8_t* end)
{
    bool sound = true;
    const bool nullable = c.indicator >= 0;
    int64_t value = int64_t(first) * stride + c.offset;
    int64_t indicator = int64_t(first) * indicatorStride + c.indicator;
    for (int32_t r = first; r < last; ++r, value += stride, indicator += indicatorStride) {
        uint16_t w = 0;
        if (pass == Pass::Indicator || nullable) {
            std::memcpy(&w, indicators + indicator, 2);
            sound &= uint16_t(w + 1) <= 1;  // 0 or -1
        }
        if constexpr (pass == Pass::Word)
            sound &= w != 0 || c.SoundWord(block + value);
        else if constexpr (pass == Pass::Value)
            if (w == 0 && !SoundValue(c.shape, block + value, c.length, end))
                return false;
    }
    return sound;
}

// Rows of one layout: the bounds checked once for the block, then only the
// values that can be unsound looked at, in rows first .. last - 1. Rows
// whose packed words all end inside the block take the word check without
// asking, the rest value by value.
bool FixedRowsSound(const std::vector<FixedCheck>& checks, int32_t stride, int32_t nullStride, const uint8_t* block,
                    int32_t bytesUsed, YRowRange rows, bool inlineNulls, const uint8_t* nullArea, int32_t nullLength)
{
    if (int64_t(rows.last) * stride > bytesUsed)
        return false;
    if (nullStride > 0 && rows.last > 0 && (!nullArea || int64_t(rows.last) * nullStride > nullLength))
        return false;
    const uint8_t* end = block + bytesUsed;
    const uint8_t* indicators = inlineNulls ? block : nullArea;
    const int32_t indicatorStride = inlineNulls ? stride : nullStride;
    bool sound = true;
    for (const FixedCheck& c : checks) {
        // Rows before wordRows hold this value's whole word inside the block.
        int32_t wordRows = rows.first;
        if (c.word && stride > 0 && bytesUsed >= c.offset + 8)
            wordRows = std::clamp((bytesUsed - c.offset - 8) / stride + 1, rows.first, rows.last);
        if (c.shape == Shape::Any) {
            sound &= ColumnSound<Pass::Indicator>(c, rows.first, rows.last, stride, block, indicators,
                                                  indicatorStride, end);
            continue;
        }
        sound &= ColumnSound<Pass::Word>(c, rows.first, wordRows, stride, block, indicators, indicatorStride, end) &&
                 ColumnSound<Pass::Value>(c, wordRows, rows.last, stride, block, indicators, indicatorStride, end);
    }
    return sound;
}

// A field of a layout without varying fields, as its values are checked.
struct FixedSlot {
    int32_t size;
    bool nullable;
    Shape shape;
};

// The checks of such a layout's values, and its row's stride (with the
// length word of an inline row) and indicators' stride in a null area.
std::vector<FixedCheck> FixedChecks(const std::vector<FixedSlot>& slots, bool inlineNulls, int32_t& stride,
                                    int32_t& nullStride)
{
    std::vector<FixedCheck> checks;
    checks.reserve(slots.size());
    stride = inlineNulls ? 2 : 0;
    nullStride = 0;
    for (const FixedSlot& s : slots) {
        int32_t indicator = -1;
        if (s.nullable) {
            indicator = inlineNulls ? stride : nullStride;
            (inlineNulls ? stride : nullStride) += 2;
        }
        if (indicator >= 0 || s.shape != Shape::Any)
            checks.emplace_back(stride, s.size, indicator, s.shape);
        stride += s.size;
    }
    return checks;
}

// Adds what each byte of a field of such a layout in an inline row must
// be; false when its shape is not one the one-pass scan knows.
bool AddRowBytes(std::vector<YRowByte>& kinds, const FixedSlot& s)
{
    if (s.nullable)
        kinds.insert(kinds.end(), {YRowByte::IndicatorFirst, YRowByte::IndicatorSecond});
    if (s.shape == Shape::DateText)
        return false;
    bool packed = s.shape == Shape::Packed, zoned = s.shape == Shape::Zoned;
    YRowByte inner = packed ? YRowByte::PackedInner : zoned ? YRowByte::ZonedInner : YRowByte::Any;
    YRowByte last = packed ? YRowByte::PackedLast : zoned ? YRowByte::ZonedLast : YRowByte::Any;
    kinds.insert(kinds.end(), size_t(std::max(s.size - 1, 0)), inner);
    if (s.size > 0)
        kinds.push_back(last);
    return true;
}

} // namespace

bool YRecord::ValuesSound()
{
    if (!planValid_)
        BuildRowPlan();
    std::vector<Shape> shapes(planSlots_);
    bool any = false;
    for (size_t i = 0; i < planSlots_; ++i) {
        shapes[i] = ShapeOf(rowPlan_[i].field);
        any = any || shapes[i] != Shape::Any || rowPlan_[i].nullable;
    }
    if (!any)
        return true;
    bool inlineNulls = rowMode_ == kInlineNulls;
    if (fixedSlots_ == planSlots_) {
        // Rows without varying fields all have one layout.
        std::vector<FixedSlot> slots;
        slots.reserve(planSlots_);
        for (size_t i = 0; i < planSlots_; ++i)
            slots.push_back({rowPlan_[i].size, rowPlan_[i].nullable, shapes[i]});
        int32_t stride = 0, nullStride = 0;
        std::vector<FixedCheck> checks = FixedChecks(slots, inlineNulls, stride, nullStride);
        return FixedRowsSound(checks, stride, nullStride, block_, bytesUsed_, {0, rowCount_}, inlineNulls, nullArea_,
                              nullLength_);
    }
    int32_t at = 0, nulls = 0;
    for (int32_t row = 0; row < rowCount_; ++row) {
        if (inlineNulls)
            at += 2;  // the row's length word, checked with the block
        for (size_t i = 0; i < planSlots_; ++i) {
            const RowSlot& s = rowPlan_[i];
            bool isNull = false;
            if (s.nullable) {
                const uint8_t* indicator = inlineNulls ? block_ + at : nullArea_ ? nullArea_ + nulls : nullptr;
                if (!indicator || (inlineNulls ? at + 2 > bytesUsed_ : nulls + 2 > nullLength_) ||
                    !SoundIndicator(indicator))
                    return false;
                isNull = indicator[0] != 0;
                (inlineNulls ? at : nulls) += 2;
            }
            int32_t length = s.size;
            if (s.variable) {
                if (at + 2 > bytesUsed_)
                    return false;
                length = int32_t(block_[at] << 8 | block_[at + 1]) * (s.graphic ? 2 : 1);
                at += 2;
            }
            if (at + length > bytesUsed_)
                return false;
            if (!isNull && !SoundValue(shapes[i], block_ + at, length, block_ + bytesUsed_))
                return false;
            at += length;
        }
    }
    return true;
}

// The block is counted and checked by one pass over it: the rows' length
// words and the bytes each value may hold. Only the rows around a byte the
// pass turns down are checked value by value, as ValuesSound does.
bool YRecord::ScanFixedRows(int32_t bytes, RowCheck& check)
{
    if (!YRowScanAvailable() || !block_ || bytes < 2 || bytes > bytesUsed_)
        return false;
    BeginCount();
    BuildRowPlan();
    const int32_t length = 2 + fixedBytes_;
    if (fixedSlots_ != planSlots_ || bytes % length != 0 || (block_[0] << 8 | block_[1]) != length)
        return false;
    // The row's byte kinds are built where the last block's were: a reply's
    // blocks ask for them again and again, and a new list each would be an
    // allocation per block.
    std::vector<YRowByte>& kinds = scanKinds_;
    kinds.clear();
    kinds.push_back(YRowByte::LengthHigh);
    kinds.push_back(YRowByte::LengthLow);
    for (size_t i = 0; i < planSlots_; ++i)
        if (!AddRowBytes(kinds, {rowPlan_[i].size, rowPlan_[i].nullable, ShapeOf(rowPlan_[i].field)}))
            return false;
    std::vector<YRowRange> suspects;
    if (!YScanFixedRows(block_, bytes, kinds, scanPlan_, suspects))
        return false;
    rowCount_ = int16_t(bytes / length);
    bytesUsed_ = bytes;
    uniformLength_ = length;
    check = RowCheck::Sound;
    if (suspects.empty())
        return true;
    std::vector<FixedSlot> slots;
    slots.reserve(planSlots_);
    for (size_t i = 0; i < planSlots_; ++i)
        slots.push_back({rowPlan_[i].size, rowPlan_[i].nullable, ShapeOf(rowPlan_[i].field)});
    int32_t stride = 0, nullStride = 0;
    std::vector<FixedCheck> checks = FixedChecks(slots, true, stride, nullStride);
    for (YRowRange rows : suspects)
        if (!FixedRowsSound(checks, stride, nullStride, block_, bytesUsed_, rows, true, nullptr, 0))
            check = RowCheck::Unsound;
    return true;
}
