// The cell protocol the worksheet readers follow: cells in sequence, gaps
// filled with nulls, the rest of the last row filled at the end, and a cell
// out of sequence refused.
#include "DataFileFixture.h"
#include "DulInputFile.h"

#include <gtest/gtest.h>
#include <mfc/CMemFile.h>

namespace {

// Feeds a list of cells through the DulInputFile protocol and compares the container's rows with
// the expected grid. PrepareForInput must run first, since it adds the columns and sets the range
// and the next expected cell. ReadInputData then checks, fills and stores cell by cell, with the
// position kept in the base class.
struct Cell {
    unsigned long row;
    int column;
    const char* text;
};

// A reader of a range rows 1..3, columns 0..2 whose file is a list of cells.
class CellListReader : public DulInputFile {
public:
    CellListReader(CFile* file, DulDataContainer* container, std::vector<Cell> cells)
        : DulInputFile(file, container, DulDataContainer::NoReadOptions), fCells(std::move(cells))
    {
    }

    int PrepareForInput() override
    {
        for (int c = 0; c < 3; ++c)
            AddColumn(*Container(), SqlVarChar, 10, 10);
        SetStartingRow(1);
        SetEndingRow(3);
        SetStartingColumn(0);
        SetEndingColumn(2);
        SetNextRow(1);
        SetNextColumn(0);
        return 1;
    }

    int ReadInputData() override
    {
        for (const Cell& cell : fCells) {
            // Checked before anything is stored, so a refused cell leaves no value behind; rows
            // begun earlier remain.
            if (!ValidateCellSequence(cell.row, cell.column))
                return 0;
            // The gap is filled before the value is set: with b at 1,1 and then g at 3,0, the
            // nulls for 1,2 and all of row 2 come first.
            if (IsCellSkipped(cell.row, cell.column))
                ProcessSkipCells(cell.row, cell.column);
            SetDataValue(cell.text, cell.column);
            SetCurrentRow(cell.row);
            SetCurrentColumn(static_cast<unsigned short>(cell.column));
            // Zero ends the reading as a success, without the trailing fill below.
            if (!SetNextRowColumnNumber(cell.row, cell.column))
                return 1;
        }
        if (!IsEndingCell())
            ProcessTrailingBlankCells();
        return 1;
    }

    int EndOfInput() override { return 1; }

private:
    std::vector<Cell> fCells;
};

TEST(InputFileCells, GapsAndTheLastRowFillWithNullsAndDisorderIsRefused)
{
    const struct {
        const char* name;
        std::vector<Cell> cells;
        int result;
        Grid rows;
    } cases[] = {
        {"every cell", {{1, 0, "a"}, {1, 1, "b"}, {1, 2, "c"}, {2, 0, "d"}, {2, 1, "e"}, {2, 2, "f"},
                        {3, 0, "g"}, {3, 1, "h"}, {3, 2, "i"}}, 1,
         {{"a", "b", "c"}, {"d", "e", "f"}, {"g", "h", "i"}}},
        {"gaps across rows", {{1, 1, "b"}, {3, 0, "g"}}, 1,
         {{kNull, "b", kNull}, {kNull, kNull, kNull}, {"g", kNull, kNull}}},
        {"a cell before the one expected", {{1, 1, "b"}, {1, 0, "a"}}, 0, {{kNull, "b", kNull}}},
        {"a column past the range", {{1, 3, "x"}}, 0, {}},
    };
    for (const auto& c : cases) {
        DulDataContainer container;
        // Serves the constructor alone; this reader takes its cells from the list.
        CMemFile file;
        CellListReader reader(&file, &container, c.cells);
        // The && keeps ReadInputData from running after a failed preparation.
        int result = reader.PrepareForInput() && reader.ReadInputData();
        EXPECT_EQ(result, c.result) << c.name;
        EXPECT_EQ(Cells(container), c.rows) << c.name;
    }
}

} // namespace
