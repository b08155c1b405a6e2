// The values of a block received from the host, checked before any is
// read: a reply whose bytes no value of its column's type can be is refused
// whole rather than read as some other value.
#include "yrecord.h"

#include "ydatetime.h"
#include "ynumeric.h"

#include <array>
#include <string_view>

namespace {

enum class Shape { Any, Packed, Zoned, DateText };

Shape ShapeOf(const YField* field)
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

bool Digit(uint8_t nibble) { return nibble <= 9; }
bool Sign(uint8_t nibble) { return nibble >= 0xA; }

bool SoundPacked(const uint8_t* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (!Digit(p[i] >> 4) || !(i + 1 < n ? Digit(p[i] & 0x0F) : Sign(p[i] & 0x0F)))
            return false;
    }
    return true;
}

bool SoundZoned(const uint8_t* p, int32_t n)
{
    for (int32_t i = 0; i < n; ++i) {
        if (!Digit(p[i] & 0x0F) || !(i + 1 < n ? (p[i] >> 4) == 0xF : Sign(p[i] >> 4)))
            return false;
    }
    return true;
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

bool SoundValue(Shape shape, const uint8_t* p, int32_t n)
{
    // Zero bytes are what is sent for a value that has none.
    bool zero = true;
    for (int32_t i = 0; i < n && zero; ++i)
        zero = p[i] == 0;
    if (zero)
        return true;
    switch (shape) {
    case Shape::Packed: return SoundPacked(p, n);
    case Shape::Zoned: return SoundZoned(p, n);
    case Shape::DateText: return SoundDateText(p, n);
    case Shape::Any: return true;
    }
    return true;
}

bool SoundIndicator(const uint8_t* p) { return (p[0] == 0 && p[1] == 0) || (p[0] == 0xFF && p[1] == 0xFF); }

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
            if (!isNull && !SoundValue(shapes[i], block_ + at, length))
                return false;
            at += length;
        }
    }
    return true;
}
