/*
 * Scans a worksheet block once and answers lookups from the indexes it built. Build must run
 * first: it walks from offset 0 to the end-of-file record, keeps every record it passes and
 * indexes names, cells and formula strings on the way. Lookups return pointers into those
 * containers, or null when nothing matches. The raw readers test no bounds, so callers ask Inside
 * first.
 */
#include "DbqSheetIndex.h"

#include <cctype>
#include <cstring>

namespace dbq {
namespace {

constexpr std::uint16_t kEof = 0x000A, kName = 0x0018, kString = 0x0007, kRk = 0x007E;

// Expects a kind with bit 0x0200 already removed: type 0x027E arrives as 0x007E.
bool IsCell(std::uint16_t kind)
{
    return (kind >= 0x0001 && kind <= 0x0006) || kind == kRk;
}

} // namespace

std::uint16_t SheetIndex::U16(std::size_t offset) const
{
    return static_cast<std::uint16_t>(fFile[offset] | fFile[offset + 1] << 8);
}

std::uint32_t SheetIndex::U32(std::size_t offset) const
{
    std::uint32_t value;
    std::memcpy(&value, fFile + offset, 4);
    return value;
}

double SheetIndex::F64(std::size_t offset) const
{
    double value;
    std::memcpy(&value, fFile + offset, 8);
    return value;
}

bool SheetIndex::Build(ReadReport& report)
{
    std::size_t at = 0;
    while (at < fSize) {
        if (fSize - at < 4) {
            report.result = ReadResult::PastEnd;
            return false;
        }
        SheetRecord record{U16(at), at, U16(at + 2)};
        // The test above leaves at least 4 bytes, so this subtraction cannot wrap.
        if (record.size > fSize - at - 4) {
            report.result = ReadResult::PastEnd;
            return false;
        }
        ++report.recordsVisited;
        fRecords.push_back(record);
        std::size_t index = fRecords.size() - 1;
        std::uint16_t kind = record.Kind();
        if (kind == kEof)
            return true;
        if (kind == kName && !IndexName(index, report))
            return false;
        if (IsCell(kind))
            IndexCell(index);
        if (kind == kString) {
            // A string record answers every formula met since the previous one, just as a walk
            // from any of them would reach this record first.
            for (std::size_t formula : fPendingFormulas)
                fFormulaStrings[formula] = index;
            fPendingFormulas.clear();
        }
        at += 4 + record.size;
    }
    report.result = ReadResult::NoEndRecord;
    return false;
}

bool SheetIndex::IndexName(std::size_t index, ReadReport& report)
{
    const SheetRecord& record = fRecords[index];
    // The two layouts place the fields differently, and the formula size is 2 bytes wide in BIFF3
    // but 1 in BIFF2.
    std::size_t lengthAt = record.offset + (record.Biff3() ? 9 : 7);
    std::size_t sizeAt = record.offset + (record.Biff3() ? 10 : 8);
    std::size_t charsAt = record.offset + (record.Biff3() ? 12 : 9);
    // The length byte lies before charsAt, so the zero-width test covers it too.
    if (!Inside(record, charsAt, 0) || !Inside(record, sizeAt, record.Biff3() ? 2 : 1)) {
        report.result = ReadResult::PastEnd;
        return false;
    }
    std::size_t length = U8(lengthAt);
    std::size_t formulaSize = record.Biff3() ? U16(sizeAt) : U8(sizeAt);
    if (!Inside(record, charsAt, length + formulaSize)) {
        report.result = ReadResult::PastEnd;
        return false;
    }
    std::string name;
    // Keys are stored in upper case, so Name must be asked in upper case.
    for (std::size_t i = 0; i < length; ++i)
        name += static_cast<char>(std::toupper(U8(charsAt + i)));
    // BIFF2 has one more byte after the formula. For a record at 100 with a 3-byte name and a
    // 4-byte formula, the formula starts at 112 and the array at 117.
    SheetName entry{index, charsAt + length, formulaSize, charsAt + length + formulaSize + (record.Biff3() ? 0 : 1)};
    fNames.emplace(name, entry); // the first of a name wins
    return true;
}

// A walk for (row, column) stops at the first cell past it, so a cell is
// found only when no earlier cell lies past it.
void SheetIndex::IndexCell(std::size_t index)
{
    const SheetRecord& record = fRecords[index];
    if (record.size < 4)
        return;
    std::pair<int, int> position{U16(record.offset + 4), U16(record.offset + 6)};
    // With cells met in the order (1,1), (3,1), (2,1), the last is not indexed, because (3,1)
    // already lies past it. For a repeated position emplace keeps the first record.
    if (!fLastCell || *fLastCell <= position)
        fCells.emplace(position, index);
    if (!fLastCell || *fLastCell < position)
        fLastCell = position;
    // Queued even when the cell itself was not indexed, because the following string belongs to
    // the sequence of records.
    if (record.Kind() == 0x0006)
        fPendingFormulas.push_back(record.offset);
}

const SheetName* SheetIndex::Name(const std::string& upper) const
{
    auto found = fNames.find(upper);
    return found == fNames.end() ? nullptr : &found->second;
}

const SheetRecord* SheetIndex::Cell(int row, int column) const
{
    auto found = fCells.find({row, column});
    return found == fCells.end() ? nullptr : &fRecords[found->second];
}

const SheetRecord* SheetIndex::FormulaString(const SheetRecord& formula) const
{
    auto found = fFormulaStrings.find(formula.offset);
    return found == fFormulaStrings.end() ? nullptr : &fRecords[found->second];
}

} // namespace dbq
