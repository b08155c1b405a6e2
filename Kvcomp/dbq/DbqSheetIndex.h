// One pass over a BIFF2 or BIFF3 worksheet in memory: every record checked
// against the block, the defined names and the cells indexed so that a
// lookup answers as a walk from the first record would, without one.
#pragma once

#include "DbqReadResult.h"

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace dbq {

struct SheetRecord {
    std::uint16_t type = 0; // as stored, bit 0x0200 included
    std::size_t offset = 0; // of the header
    std::uint16_t size = 0; // of the data
    std::uint16_t Kind() const { return type & ~0x0200; }
    bool Biff3() const { return (type & 0x0200) != 0; }
};

struct SheetName {
    std::size_t record = 0; // index of the NAME record
    std::size_t formula = 0;
    std::size_t formulaSize = 0;
    std::size_t arrayStart = 0;
};

class SheetIndex {
public:
    SheetIndex(const std::uint8_t* file, std::size_t size) : fFile(file), fSize(size) {}
    // False with the cause when a record or NAME runs past the block or
    // there is no end-of-file record.
    bool Build(ReadReport& report);

    const SheetName* Name(const std::string& upper) const;
    // The cell record a walk from the start would find at (row, column).
    const SheetRecord* Cell(int row, int column) const;
    // The string record that holds a formula cell's text result.
    const SheetRecord* FormulaString(const SheetRecord& formula) const;
    const SheetRecord& Record(std::size_t index) const { return fRecords[index]; }
    std::size_t Records() const { return fRecords.size(); }

    const std::uint8_t* At(std::size_t offset) const { return fFile + offset; }
    std::uint8_t U8(std::size_t offset) const { return fFile[offset]; }
    std::uint16_t U16(std::size_t offset) const;
    std::uint32_t U32(std::size_t offset) const;
    double F64(std::size_t offset) const;
    // Whether width bytes at offset lie inside the record's header and data.
    bool Inside(const SheetRecord& record, std::size_t offset, std::size_t width) const
    {
        return offset >= record.offset && offset + width <= record.offset + 4 + record.size;
    }

private:
    bool IndexName(std::size_t index, ReadReport& report);
    void IndexCell(std::size_t index);

    const std::uint8_t* fFile;
    std::size_t fSize;
    std::vector<SheetRecord> fRecords;
    std::map<std::string, SheetName> fNames;
    std::map<std::pair<int, int>, std::size_t> fCells;
    std::optional<std::pair<int, int>> fLastCell; // the greatest cell position met so far
    std::map<std::size_t, std::size_t> fFormulaStrings; // formula offset to string record
    std::vector<std::size_t> fPendingFormulas;        // offsets of formulas awaiting theirs
};

} // namespace dbq
