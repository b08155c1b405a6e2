/*
 * Turns indexed worksheet records into text and numbers. For cells, RawCellText decodes the record
 * by its kind; CellText then cuts and converts the result, and CellInteger scales it. For defined
 * names, the first token of the formula gives a reference, a text or a number, and NameArray reads
 * the values stored behind the formula. A missing or unreadable cell gives empty text or 0, and
 * such a name gives nullopt or an empty vector.
 */
#include "DbqSheetValues.h"

#include "DbqNumbers.h"
#include "DbqStrings.h"
#include "DbqText.h"

#include <cmath>
#include <cstring>

namespace dbq {
namespace {

std::string ErrorText(int code)
{
    // The place in this list selects the string: code 23 is at index 3 and gives String(227). An
    // unlisted code gives empty text.
    static const int kCodes[] = {0, 7, 15, 23, 29, 36, 42};
    for (int i = 0; i < 7; ++i) {
        if (kCodes[i] == code)
            return String(224 + i);
    }
    return "";
}

std::string BoolText(int value)
{
    return String(value ? 231 : 232);
}

// An RK value: an integer, or the high half of a double, either over 100.
std::string RkText(std::uint32_t rk)
{
    // Bit 0 asks for division by 100 and bit 1 marks an integer in the upper 30 bits. For 4939
    // both are set: 4939 >> 2 is 1234, so the text is that of 12.34.
    bool hundredth = rk & 1;
    if (rk & 2) {
        auto integer = static_cast<std::int32_t>(rk) >> 2;
        return hundredth ? NumberToText(integer / 100.0) : std::to_string(integer);
    }
    // The two flag bits are cleared and the rest becomes the upper half of the double; the lower
    // half is 0.
    std::uint64_t bits = static_cast<std::uint64_t>(rk & 0xFFFFFFFCu) << 32;
    double value;
    std::memcpy(&value, &bits, sizeof value);
    return NumberToText(hundredth ? value / 100 : value, 6);
}

std::string Cut(std::string raw, std::size_t max)
{
    // max counts a closing zero, so 11 keeps 10 bytes, and 0 means no limit. The cut comes before
    // the conversion, while each character is still one byte, so the UTF-8 result may be longer
    // than max - 1.
    if (max > 0 && raw.size() > max - 1)
        raw.resize(max - 1);
    return FromWindows1252(raw);
}

} // namespace

std::string SheetValues::RawCellText(const SheetRecord& cell, bool quiet, bool& number, double& value) const
{
    const SheetIndex& s = fIndex;
    std::size_t o = cell.offset;
    bool b3 = cell.Biff3();
    // Set to true only where value is filled in. An RK cell leaves it false although it holds a
    // number, and CellInteger allows for that.
    number = false;
    switch (cell.Kind()) {
    case 0x0002:
        if (!s.Inside(cell, o + 12, 2))
            return "";
        number = true;
        value = s.U16(o + 12);
        return std::to_string(s.U16(o + 12));
    case 0x0003:
        if (!s.Inside(cell, o + 16, 8))
            return "";
        number = true;
        value = s.F64(o + 16);
        return NumberToText(value);
    case 0x0004: {
        std::size_t lengthAt = o + (b3 ? 12 : 11), charsAt = o + (b3 ? 14 : 12);
        if (!s.Inside(cell, lengthAt, b3 ? 2 : 1))
            return "";
        std::size_t length = b3 ? s.U16(lengthAt) : s.U8(lengthAt);
        if (!s.Inside(cell, charsAt, length))
            return "";
        std::string text(reinterpret_cast<const char*>(s.At(charsAt)), length);
        // For a text of blanks only, the search gives npos, and npos + 1 is 0, so everything is
        // erased.
        return text.erase(text.find_last_not_of(' ') + 1);
    }
    case 0x0005: {
        std::size_t at = o + (b3 ? 12 : 11);
        // quiet suppresses booleans and errors, here and for formula results, so a caller after
        // numbers does not get their wording.
        if (quiet || !s.Inside(cell, at, 2))
            return "";
        // The second byte tells an error code from a boolean.
        return s.U8(at + 1) ? ErrorText(s.U8(at)) : BoolText(s.U8(at));
    }
    case 0x0006: {
        if (!s.Inside(cell, o + 16, 8))
            return "";
        // The 8-byte result at 16 is a double unless its last two bytes, at 22, are 0xFFFF; then
        // its first byte says what kind of result it is.
        if (!s.Inside(cell, o + 22, 2) || s.U16(o + 22) != 0xFFFF) {
            number = true;
            value = s.F64(o + 16);
            return NumberToText(value);
        }
        int kind = s.U8(o + 16), result = s.U8(o + 18);
        if (kind == 1 || kind == 2)
            return quiet ? "" : kind == 1 ? BoolText(result) : ErrorText(result);
        // The text of a string result is in a separate record, which Build tied to this formula's
        // offset. Unlike a text cell, its trailing blanks are kept.
        const SheetRecord* string = s.FormulaString(cell);
        if (!string)
            return "";
        std::size_t lengthAt = string->offset + 4, charsAt = string->offset + (string->Biff3() ? 6 : 5);
        if (!s.Inside(*string, lengthAt, string->Biff3() ? 2 : 1))
            return "";
        std::size_t length = string->Biff3() ? s.U16(lengthAt) : s.U8(lengthAt);
        if (!s.Inside(*string, charsAt, length))
            return "";
        return std::string(reinterpret_cast<const char*>(s.At(charsAt)), length);
    }
    case 0x007E:
        if (!s.Inside(cell, o + 12, 4))
            return "";
        return RkText(s.U32(o + 12));
    default:
        return "";
    }
}

std::string SheetValues::CellText(int row, int column, std::size_t max, bool quiet) const
{
    const SheetRecord* cell = fIndex.Cell(row, column);
    if (!cell)
        return "";
    bool number;
    double value;
    // number and value are only placeholders here; CellText needs nothing but the text.
    return Cut(RawCellText(*cell, quiet, number, value), max);
}

std::int32_t SheetValues::CellInteger(int row, int column, int digits) const
{
    const SheetRecord* cell = fIndex.Cell(row, column);
    // Boolean and error cells count as 0. A formula with such a result ends at 0 too, because the
    // quiet read returns empty text for it.
    if (!cell || cell->Kind() == 0x0005)
        return 0;
    bool number = false;
    double value = 0;
    std::string text = RawCellText(*cell, true, number, value);
    if (!number) {
        // RawCellText gives an RK value only as text, so it is parsed back. Text cells and text
        // formulas are parsed too, but only from 1 to 32 bytes.
        if (cell->Kind() == 0x007E)
            value = TextToNumber(text);
        else if ((cell->Kind() == 0x0004 || cell->Kind() == 0x0006) && !text.empty() && text.size() <= 32)
            value = TextToNumber(text);
        else
            return 0;
    }
    std::int32_t result = 0;
    ScaledInteger(value, digits, 0, result);
    return result;
}

std::optional<SheetValues::Token> SheetValues::FirstToken(const std::string& name) const
{
    const SheetName* found = fIndex.Name(name);
    // An empty formula has no first byte to read as a token.
    if (!found || found->formulaSize == 0)
        return std::nullopt;
    return Token{fIndex.U8(found->formula), found->formula, found->formulaSize, &fIndex.Record(found->record)};
}

std::optional<SheetValues::Reference> SheetValues::NameReference(const std::string& name) const
{
    std::optional<Token> token = FirstToken(name);
    if (!token)
        return std::nullopt;
    std::size_t at = token->at;
    // A single cell takes 4 bytes: the code, a 16-bit value and a byte, each used for both ends of
    // the reference. The range form takes 7, with two of each. Exact sizes rule out formulas that
    // go on after the first token.
    if (token->code == 0x2C && token->size == 4)
        return Reference{fIndex.U16(at + 1), fIndex.U16(at + 1), fIndex.U8(at + 3), fIndex.U8(at + 3)};
    if (token->code == 0x2D && token->size == 7)
        return Reference{fIndex.U16(at + 1), fIndex.U16(at + 3), fIndex.U8(at + 5), fIndex.U8(at + 6)};
    return std::nullopt;
}

std::optional<std::string> SheetValues::NameText(const std::string& name, std::size_t max) const
{
    std::optional<Token> token = FirstToken(name);
    if (!token)
        return std::nullopt;
    std::size_t at = token->at;
    std::string text;
    // A string token is the code, a length byte and the characters, so "abc" needs a formula of
    // exactly 5 bytes. The test for at least 2 comes first, so that the length byte belongs to the
    // formula.
    if (token->code == 0x17 && token->size >= 2 && token->size == fIndex.U8(at + 1) + 2u)
        text.assign(reinterpret_cast<const char*>(fIndex.At(at + 2)), fIndex.U8(at + 1));
    else if (std::optional<double> number = NameNumber(name))
        text = NumberToText(*number);
    else
        return std::nullopt;
    // A text that is too long is refused rather than cut as in CellText. The test counts the bytes
    // before the conversion.
    if (text.size() >= max)
        return std::nullopt;
    return FromWindows1252(text);
}

std::optional<double> SheetValues::NameNumber(const std::string& name) const
{
    std::optional<Token> token = FirstToken(name);
    if (!token)
        return std::nullopt;
    std::size_t at = token->at;
    switch (token->code) {
    case 0x17: {
        if (token->size < 2 || token->size != fIndex.U8(at + 1) + 2u)
            return std::nullopt;
        std::string text(reinterpret_cast<const char*>(fIndex.At(at + 2)), fIndex.U8(at + 1));
        // A string constant passes as a number when its text reads as one.
        if (!IsNumberText(text))
            return std::nullopt;
        return TextToNumber(text);
    }
    case 0x1C:
    case 0x1D:
        return token->size == 2 ? std::optional<double>(fIndex.U8(at + 1)) : std::nullopt;
    case 0x1E:
        // The value starts at byte 2, not directly after the code; for 0x1F the double starts at
        // byte 8.
        return token->size == 4 ? std::optional<double>(fIndex.U16(at + 2)) : std::nullopt;
    case 0x1F:
        return token->size == 16 ? std::optional<double>(fIndex.F64(at + 8)) : std::nullopt;
    default:
        return std::nullopt;
    }
}

// One value of an array at at, moving on to the next CONTINUE record's data
// at the end of the record; false when there is none.
bool SheetValues::ArrayValue(std::size_t& at, std::size_t& record, std::string& text) const
{
    // at and record belong to the caller and move on with each value, so the next call resumes
    // where this one stopped.
    const SheetRecord* current = &fIndex.Record(record);
    if (at >= current->offset + 4 + current->size) {
        if (record + 1 >= fIndex.Records() || fIndex.Record(record + 1).Kind() != 0x003C)
            return false;
        current = &fIndex.Record(++record);
        at = current->offset + 4;
    }
    // A value must lie wholly within one record. This also stops at a CONTINUE record without
    // data.
    if (!fIndex.Inside(*current, at, 1))
        return false;
    std::uint8_t type = fIndex.U8(at);
    if (type == 2) {
        if (!fIndex.Inside(*current, at, 2) || !fIndex.Inside(*current, at + 2, fIndex.U8(at + 1)))
            return false;
        text = FromWindows1252(std::string(reinterpret_cast<const char*>(fIndex.At(at + 2)), fIndex.U8(at + 1)));
        // A string takes 2 bytes plus its length: "abc" moves at on by 5.
        at += 2 + fIndex.U8(at + 1);
        return true;
    }
    // The other types take 16 bytes each: a number is at 8, a boolean at 1, and type 16 gives
    // empty text.
    if ((type != 1 && type != 4 && type != 16) || !fIndex.Inside(*current, at, 16))
        return false;
    text = type == 1 ? NumberToText(fIndex.F64(at + 8)) : type == 4 ? BoolText(fIndex.U8(at + 1)) : "";
    at += 16;
    return true;
}

std::vector<std::string> SheetValues::NameArray(const std::string& name, int& columns) const
{
    const SheetName* found = fIndex.Name(name);
    if (!found)
        return {};
    std::size_t record = found->record, at = found->arrayStart;
    const SheetRecord& nameRecord = fIndex.Record(record);
    // columns is left untouched when the name is unknown or this 4-byte head does not fit.
    if (!fIndex.Inside(nameRecord, at, 4))
        return {};
    // A column byte of 0 counts 256 columns, for the size and the positions.
    columns = fIndex.U8(at) ? fIndex.U8(at) : 256;
    // The row count is the 16-bit value at 2: 3 columns and 2 rows want 6 values.
    std::size_t wanted = static_cast<std::size_t>(columns) * fIndex.U16(at + 2);
    at += 4;
    std::vector<std::string> values;
    std::string text;
    while (values.size() < wanted && ArrayValue(at, record, text))
        values.push_back(text);
    // All or nothing: a short array is dropped, so a caller who gets values can rely on full rows.
    if (values.size() < wanted)
        values.clear();
    return values;
}

} // namespace dbq
