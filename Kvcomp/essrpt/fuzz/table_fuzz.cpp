// A result table over any server output: the first bytes choose the row and
// column dimensions, calculations and ranking; every column, cell and row of
// the table reads without going outside it.
#include "EssbaseResultSet.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace {

// Names are the prefix plus a letter counted from 'A': a count of 3 with "Row" gives RowA, RowB
// and RowC. A count of 0 gives an empty list.
EssbaseDimensionList Dimensions(int count, const char* prefix)
{
    EssbaseDimensionList dimensions;
    for (int i = 0; i < count; ++i)
        dimensions.Add(EssbaseDimension(EssbaseMember(CString(prefix) + static_cast<char>('A' + i), "", 0)));
    return dimensions;
}

void ReadLines(const std::string& text, EssbaseLineTable& lines)
{
    EssOutputReader reader(lines);
    // No length goes along with c_str(), so the output ends at the first zero byte of the text.
    reader.AddBlock(text.c_str());
    reader.Finish();
}

void ReadEverything(const EssbaseResultSet& result)
{
    // Both ends go one past the valid range, so index -1 and the index equal to the count are
    // asked for as well.
    for (int column = -1; column <= result.GetColumnCount(); ++column) {
        result.ColumnHandle(column);
        result.ColumnName(column, nullptr);
        result.ColumnAlias(column, "/");
    }
    double value = 0;
    for (int row = -1; row <= result.GetRowCount(); ++row)
        for (int column = -1; column <= result.GetColumnCount(); ++column) {
            result.CellText(row, column);
            result.CellNumber(row, column, value);
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    // Three bytes hold the settings and the rest is the server output, which may be empty.
    if (size < 3)
        return 0;
    const EssbaseDimensionList rows = Dimensions(data[0] % 4, "Row");
    const EssbaseDimensionList columns = Dimensions((data[0] >> 2) % 4, "Col");
    const std::string text(reinterpret_cast<const char*>(data) + 3, size - 3);
    EssbaseLineTable lines;
    ReadLines(text, lines);
    EssRptContext context{nullptr};
    EssbaseResultSet result(context);
    EssColumnMap map;
    CString message;
    // The shift binds before the mask. A first byte of 0x39 gives 1 row dimension, 2 column
    // dimensions and 3 for this argument.
    if (!result.BuildColumns(lines, rows, columns, nullptr, data[0] >> 4 & 3, map, message))
        return 0;
    EssbaseCalculationList calculations;
    static const char* const kFormulas[] = {"C1", "C1 / C2", "-C2 * 2", "C3 - C1"};
    for (int i = 0; i < (data[1] & 3); ++i) {
        EssbaseCalculation calculation;
        int at = 0;
        // The outcome is not looked at: a calculation joins the list even when its formula names a
        // column the table lacks.
        calculation.SetFormula(kFormulas[i], result.GetDataColumnCount(), at, nullptr, false);
        calculation.SetPosition((data[1] >> 2 & 3) - 1);
        calculations.Add(calculation);
    }
    result.TakeCalculations(calculations, nullptr, map);
    EssbaseTopBottom ranking;
    // This can be 0 to 7 whatever the table's width, so the ranked column may lie outside it.
    ranking.column = data[2] % 8;
    ranking.top = (data[2] & 8) != 0;
    ranking.bottom = (data[2] & 16) != 0;
    // The two counts share the top two bits: 0xB0 gives a top count of 11 and a bottom count of 2.
    ranking.topCount = data[1] >> 4;
    ranking.bottomCount = data[1] >> 6;
    ranking.rowGroup = (data[2] & 32) != 0 ? -1 : 0;
    EssbaseOrderBy order;
    if ((data[2] & 64) != 0)
        order.columns.push_back({data[2] % 8, (data[2] & 128) != 0});
    result.TakeRows(lines, true, ranking, order);
    ReadEverything(result);
    // The copy is read in full while the original is still alive.
    const EssbaseResultSet copy(result);
    ReadEverything(copy);
    return 0;
}
