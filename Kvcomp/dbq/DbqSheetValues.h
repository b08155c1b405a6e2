// Values of a worksheet query file: cells and defined names read as texts,
// integers and numbers, and the array values of a name.
#pragma once

#include "DbqSheetIndex.h"

#include <optional>
#include <string>
#include <vector>

namespace dbq {

class SheetValues {
public:
    explicit SheetValues(const SheetIndex& index) : fIndex(index) {}

    // A cell as text of fewer than max bytes (Windows-1252, then UTF-8);
    // with quiet, a boolean or error cell reads as no cell.
    std::string CellText(int row, int column, std::size_t max, bool quiet = false) const;
    std::int32_t CellInteger(int row, int column, int digits) const;

    struct Reference {
        int firstRow = 0, lastRow = 0, firstColumn = 0, lastColumn = 0;
    };
    bool HasName(const std::string& name) const { return fIndex.Name(name) != nullptr; }
    // The cell or range a name points at.
    std::optional<Reference> NameReference(const std::string& name) const;
    // A name's value as text, present only when it is shorter than max.
    std::optional<std::string> NameText(const std::string& name, std::size_t max) const;
    std::optional<double> NameNumber(const std::string& name) const;
    // The array values of a name as texts, row by row; empty when the array
    // is incomplete.
    std::vector<std::string> NameArray(const std::string& name, int& columns) const;

private:
    struct Token {
        std::uint8_t code = 0;
        std::size_t at = 0;
        std::size_t size = 0;
        const SheetRecord* record = nullptr;
    };
    std::optional<Token> FirstToken(const std::string& name) const;
    std::string RawCellText(const SheetRecord& cell, bool quiet, bool& number, double& value) const;
    bool ArrayValue(std::size_t& at, std::size_t& record, std::string& text) const;

    const SheetIndex& fIndex;
};

} // namespace dbq
