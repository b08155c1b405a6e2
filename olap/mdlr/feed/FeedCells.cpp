/*
 * Reads single cells of a loaded result as text, float, integer or date. Each reader first checks
 * row and column against the result's bounds, then asks the result set, and returns 0 for a value,
 * 1 for a null and -1 outside the result.
 */
#include "FeedCells.h"

#include <DulResultSet.h>

#include <cmath>
#include <cstring>

namespace mdlr {

namespace {

bool InResult(const FeedData& data, long row, long column)
{
    return row >= 0 && row < data.rows && column >= 0 && column < data.columns;
}

// The length without a last UTF-8 sequence that lacks bytes.
size_t WholeCharacters(const char* text, size_t length)
{
    // Steps back over continuation bytes to the last lead byte. For "ab" followed by E2 82 the
    // lead needs three bytes but has two, so 2 is returned.
    size_t start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    if (start == 0)
        return length;
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const size_t needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) < needed ? start - 1 : length;
}

} // namespace

void TrimCellText(char* text)
{
    // The broken sequence goes first, so that blanks in front of it count as trailing ones.
    size_t length = WholeCharacters(text, std::strlen(text));
    while (length > 0 && text[length - 1] == ' ')
        --length;
    text[length] = '\0';
    const size_t lead = std::strspn(text, " ");
    // The ranges overlap, hence memmove; the extra byte is the terminator. "  ab " moves three
    // bytes.
    std::memmove(text, text + lead, length - lead + 1);
}

int CellText(const FeedData& data, long row, long column, char* buffer)
{
    if (buffer == nullptr || !InResult(data, row, column))
        return -1;
    char cell[kCellTextSize] = {};
    char* target = cell;
    int isNull = 0;
    data.set->GetValueAt(static_cast<int>(column), row, target, kCellTextSize, isNull);
    // Ends the text even if the whole array was filled, since trimming relies on strlen.
    cell[kCellTextSize - 1] = '\0';
    if (isNull) {
        buffer[0] = '\0';
        return 1;
    }
    TrimCellText(cell);
    // The caller's buffer needs room for up to kCellTextSize bytes; it is left untouched when -1
    // is returned.
    std::memcpy(buffer, cell, std::strlen(cell) + 1);
    return 0;
}

int CellFloat(const FeedData& data, long row, long column, double& value)
{
    if (!InResult(data, row, column))
        return -1;
    int isNull = 0;
    data.set->GetValueAt(static_cast<int>(column), row, value, isNull);
    return isNull ? 1 : 0;
}

int CellInteger(const FeedData& data, long row, long column, int32_t& value)
{
    if (!InResult(data, row, column))
        return -1;
    long cell = 0;
    int isNull = 0;
    data.set->GetValueAt(static_cast<int>(column), row, cell, isNull);
    value = static_cast<int32_t>(cell);
    return isNull ? 1 : 0;
}

int CellDate(const FeedData& data, long row, long column, double& value)
{
    if (!InResult(data, row, column))
        return -1;
    int isNull = 0;
    data.set->GetValueAt(static_cast<int>(column), row, value, isNull);
    // Drops the time of day from time stamps: 38000.75 becomes 38000.
    if (data.set->ColumnDataTypeCategory(static_cast<int>(column)) == DulData::CategoryTimeStamp)
        value = std::floor(value);
    return isNull ? 1 : 0;
}

} // namespace mdlr
