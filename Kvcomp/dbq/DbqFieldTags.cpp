/*
 * Turns tagged field records into values inside the packed document blocks. Each table pairs a
 * record type with a byte offset, a kind and, for text, a size. ApplyField searches the table it
 * is given and hands the match to ApplyTag, which picks the read method and position from the low
 * byte of the record's type and converts the value to the field's kind. A field is written only
 * after its read succeeded. The tables must follow the structures of DbqLayouts.h, since writing
 * goes by offset and not by member type.
 */
#include "DbqFieldTags.h"

#include "DbqLayouts.h"
#include "DbqText.h"

#include <cfloat>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <string>

namespace dbq {
namespace {

// The size limits both the read and the copy, so it must equal the member's array size. Offsets
// fit 16 bits because the largest target block, DbqPrompt, has 835 bytes.
constexpr FieldTag Text(std::uint16_t tag, std::size_t offset, std::size_t size, TextKind kind = TextKind::Free)
{
    return {tag, static_cast<std::uint16_t>(offset), FieldKind::Text, static_cast<std::uint16_t>(size), kind};
}

constexpr FieldTag Number(std::uint16_t tag, std::size_t offset, FieldKind kind)
{
    return {tag, static_cast<std::uint16_t>(offset), kind, 0};
}

// An f64 that goes to an integer field is cut toward zero, held in its range.
long long Cut(double value, long long low, long long high)
{
    // NaN fails both comparisons below and would reach the integer cast, which is undefined for
    // it.
    if (std::isnan(value))
        return 0;
    double cut = std::trunc(value);
    // The range is tested while the value is still a double, because casting one that does not fit
    // is undefined. For a 16-bit field 40000.7 becomes 32767 and -3.9 becomes -3; infinities end
    // at the bounds.
    return cut < low ? low : cut > high ? high : static_cast<long long>(cut);
}

float ToFloat(double value)
{
    // fmin and fmax drop a NaN in favour of their other argument, so without this test NaN would
    // turn into FLT_MAX.
    if (std::isnan(value))
        return static_cast<float>(value);
    return static_cast<float>(std::fmax(-FLT_MAX, std::fmin(FLT_MAX, value)));
}

template <class T>
void Put(void* target, std::uint16_t offset, T value)
{
    // The blocks are packed, so a field may start at an odd address; memcpy needs no alignment. T
    // alone decides how many bytes are written, which is why ApplyTag converts to the field's
    // width first.
    std::memcpy(static_cast<std::uint8_t*>(target) + offset, &value, sizeof value);
}

} // namespace

constexpr FieldKind I16 = FieldKind::I16, I32 = FieldKind::I32, F64 = FieldKind::F64, F32 = FieldKind::F32;

// The bound of each table is repeated in its extern declaration, where ApplyField gets its loop
// count, so a new row means changing both. Row order is free as long as no tag occurs twice,
// because the first match wins.
const FieldTag kSettings1Tags[17] = {
    Text(0x1784, offsetof(DbqSettings1, a), 85), Text(0x1884, offsetof(DbqSettings1, b), 33),
    Number(0x1983, offsetof(DbqSettings1, c), I32), Number(0x1A81, offsetof(DbqSettings1, d), I16),
    Number(0x1B81, offsetof(DbqSettings1, e), I32), Number(0x1C81, offsetof(DbqSettings1, f), I16),
    Text(0x1D84, offsetof(DbqSettings1, g), 85), Text(0x7484, offsetof(DbqSettings1, h), 33),
    Number(0x7583, offsetof(DbqSettings1, i), I32), Number(0x7681, offsetof(DbqSettings1, j), I16),
    Number(0x7781, offsetof(DbqSettings1, k), I32), Number(0x7881, offsetof(DbqSettings1, l), I16),
    Number(0x1E83, offsetof(DbqSettings1, m), F64), Number(0x1F83, offsetof(DbqSettings1, m) + 8, F64),
    Number(0x2083, offsetof(DbqSettings1, m) + 16, F64), Number(0x2183, offsetof(DbqSettings1, m) + 24, F64),
    Number(0x2281, offsetof(DbqSettings1, n), I16),
};

const FieldTag kSettings2Tags[10] = {
    Number(0x2381, offsetof(DbqSettings2, p), I16), Number(0x2481, offsetof(DbqSettings2, p) + 2, I16),
    Number(0x2581, offsetof(DbqSettings2, p) + 4, I16), Number(0x2681, offsetof(DbqSettings2, p) + 6, I16),
    Text(0x2784, offsetof(DbqSettings2, q), 256), Text(0x2884, offsetof(DbqSettings2, r), 129),
    Number(0x2985, offsetof(DbqSettings2, s), I16), Number(0x2A85, offsetof(DbqSettings2, s) + 2, I16),
    Number(0x2B85, offsetof(DbqSettings2, s) + 4, I16), Number(0x2C85, offsetof(DbqSettings2, s) + 6, I16),
};

const FieldTag kTableTags[3] = {
    Text(0x7984, offsetof(DbqTable, name), 37, TextKind::Name),
    Text(0x2D84, offsetof(DbqTable, description), 51),
    Text(0x1684, offsetof(DbqTable, alias), 43, TextKind::Name),
};

const FieldTag kColumnTags[19] = {
    Text(0x2E84, offsetof(DbqColumn, name), 11, TextKind::Name), Text(0x2F84, offsetof(DbqColumn, text), 51),
    Text(0x3084, offsetof(DbqColumn, typeName), 21, TextKind::Name),
    Number(0x3181, offsetof(DbqColumn, length), I16), Number(0x3281, offsetof(DbqColumn, decimals), I16),
    Number(0x3381, offsetof(DbqColumn, typeCode), I16), Text(0x3484, offsetof(DbqColumn, text2), 3),
    Text(0x3584, offsetof(DbqColumn, text3), 65), Text(0x3684, offsetof(DbqColumn, text4), 21),
    Text(0x3784, offsetof(DbqColumn, text5), 21), Text(0x3884, offsetof(DbqColumn, text6), 21),
    Text(0x3984, offsetof(DbqColumn, text7), 41), Text(0x3A84, offsetof(DbqColumn, text8), 41),
    Text(0x3B84, offsetof(DbqColumn, text9), 41), Number(0x3C81, offsetof(DbqColumn, number1), I16),
    Number(0x3D81, offsetof(DbqColumn, number2), I16), Number(0x3E85, offsetof(DbqColumn, number3), I16),
    Text(0x3F84, offsetof(DbqColumn, text10), 11), Number(0x8381, offsetof(DbqColumn, number4), I16),
};

const FieldTag kQueryTags[4] = {
    Number(0x4081, offsetof(DbqQuery, unionType), I16), Number(0x4185, offsetof(DbqQuery, distinct), I16),
    Number(0x4285, offsetof(DbqQuery, joinType), I16), Number(0x4385, offsetof(DbqQuery, groupFlag), I16),
};

// heading is three strings of 21 bytes, reached as separate fields at 0, 21 and 42. Tags ending in
// 81 or 85 carry 16-bit values, which the I32 rows widen.
const FieldTag kDisplayColumnTags[13] = {
    Number(0x4581, offsetof(DbqDisplayColumn, number1), I32),
    Text(0x4684, offsetof(DbqDisplayColumn, heading), 21),
    Text(0x4784, offsetof(DbqDisplayColumn, heading) + 21, 21),
    Text(0x4884, offsetof(DbqDisplayColumn, heading) + 42, 21),
    Number(0x4981, offsetof(DbqDisplayColumn, number2), I16), Number(0x4A81, offsetof(DbqDisplayColumn, number3), I16),
    Text(0x4B84, offsetof(DbqDisplayColumn, text4), 173), Number(0x4C81, offsetof(DbqDisplayColumn, number4), I16),
    Number(0x4D81, offsetof(DbqDisplayColumn, number5), I16), Number(0x4E81, offsetof(DbqDisplayColumn, number6), I16),
    Number(0x4F85, offsetof(DbqDisplayColumn, number7), I32), Number(0x5083, offsetof(DbqDisplayColumn, width), F32),
    Number(0x5185, offsetof(DbqDisplayColumn, number8), I32),
};

const FieldTag kDisplayItemTags[5] = {
    Number(0x5285, offsetof(DbqDisplayItem, inUse), I32), Text(0x5484, offsetof(DbqDisplayItem, text), 33),
    Number(0x5583, offsetof(DbqDisplayItem, number1), I32), Number(0x5381, offsetof(DbqDisplayItem, number2), I16),
    Number(0x5681, offsetof(DbqDisplayItem, number3), I32),
};

const FieldTag kTextSetTags[12] = {
    Number(0x5785, offsetof(DbqDisplayTextSet, inUse), I16),
    Text(0x5884, offsetof(DbqDisplayTextSet, lines), 81),
    Number(0x5985, offsetof(DbqDisplayTextSet, lines) + 81, I16),
    Text(0x5A84, offsetof(DbqDisplayTextSet, lines) + 83, 81),
    Number(0x5B85, offsetof(DbqDisplayTextSet, lines) + 83 + 81, I16),
    Text(0x5C84, offsetof(DbqDisplayTextSet, lines) + 166, 81),
    Number(0x5D85, offsetof(DbqDisplayTextSet, lines) + 166 + 81, I16),
    Text(0x5E84, offsetof(DbqDisplayTextSet, lines) + 249, 81),
    Number(0x5F85, offsetof(DbqDisplayTextSet, lines) + 249 + 81, I16),
    Text(0x6084, offsetof(DbqDisplayTextSet, lines) + 332, 81),
    Number(0x6185, offsetof(DbqDisplayTextSet, lines) + 332 + 81, I16),
    Number(0x6281, offsetof(DbqDisplayTextSet, final), I16),
};

// The key fields query, kind, item, part and partIndex have no tag; InsertPrompt fills them. The
// value handles have none either.
const FieldTag kPromptTags[19] = {
    Number(0x6381, offsetof(DbqPrompt, operatorClass), I16), Text(0x6484, offsetof(DbqPrompt, text), 128),
    Number(0x6581, offsetof(DbqPrompt, typeIndex), I16), Number(0x6681, offsetof(DbqPrompt, length), I16),
    Number(0x6781, offsetof(DbqPrompt, decimals), I16), Number(0x6881, offsetof(DbqPrompt, number4), I16),
    Text(0x6984, offsetof(DbqPrompt, text2), 129), Number(0x6A85, offsetof(DbqPrompt, number5), I16),
    Number(0x6B85, offsetof(DbqPrompt, number6), I16), Number(0x6C85, offsetof(DbqPrompt, number7), I16),
    Number(0x8485, offsetof(DbqPrompt, number8), I16), Number(0x6D85, offsetof(DbqPrompt, number9), I16),
    Text(0x6E84, offsetof(DbqPrompt, text3), 129), Text(0x6F84, offsetof(DbqPrompt, text4), 129),
    Text(0x8184, offsetof(DbqPrompt, text5), 65), Text(0x8284, offsetof(DbqPrompt, text6), 65),
    Number(0x7081, offsetof(DbqPrompt, number10), I16), Text(0x7184, offsetof(DbqPrompt, text7), 11),
    Text(0x7284, offsetof(DbqPrompt, text8), 126),
};

bool ApplyTag(RecordSource& source, const Record& record, const FieldTag& tag, void* target)
{
    // The low byte selects form and position: 0x84 is text at 18, 0x83 a real at 14, 0x81 a 16-bit
    // integer at 14 and 0x85 one at 16.
    std::uint8_t low = record.type & 0xFF;
    if (tag.kind == FieldKind::Text) {
        std::string text;
        // Two failures share this branch. A record that is not text is reported through Fail,
        // while a failed Text call just passes its false on.
        if (low != 0x84 || !source.Text(record, 18, tag.size, tag.text, text))
            return low == 0x84 ? false : source.Fail(ReadResult::ShortRecord);
        CopyToField(static_cast<char*>(target) + tag.offset, tag.size, text);
        return true;
    }
    double value;
    std::int16_t small;
    if (low == 0x83) {
        if (!source.Real(record, 14, value))
            return false;
    } else if (low == 0x81 || low == 0x85) {
        if (!source.Int16(record, low == 0x81 ? 14 : 16, small))
            return false;
        value = small;
    } else {
        return source.Fail(ReadResult::ShortRecord);
    }
    switch (tag.kind) {
    case FieldKind::I16: Put(target, tag.offset, static_cast<std::int16_t>(Cut(value, -32768, 32767))); break;
    // Tag 0x5583, for one, brings a real to a 32-bit field, so 12.9 is stored as 12.
    case FieldKind::I32:
        Put(target, tag.offset, static_cast<std::int32_t>(Cut(value, -2147483647LL - 1, 2147483647LL)));
        break;
    case FieldKind::F32: Put(target, tag.offset, ToFloat(value)); break;
    case FieldKind::F64: Put(target, tag.offset, value); break;
    case FieldKind::Text: break;
    }
    return true;
}

} // namespace dbq
