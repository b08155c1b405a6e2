// DulSheetInputFile: what the BIFF and worksheet readers share. A reader
// decodes its records into cells; this base reads every record whole, keeps
// the range, reads the heading row, and stores cells by the cell protocol
// with container column = sheet column - first column of the range.
#pragma once

#include "DulInputFile.h"
#include "DulSheetRecord.h"

#include <string>

class DulSheetInputFile : public DulInputFile {
public:
    int PrepareForInput() override;
    int ReadInputData() override;
    int EndOfInput() override { return 0; }

protected:
    struct Cell {
        // kBlank reads null and is no heading; kError reads null and heads
        // its column with its text.
        enum Kind { kBlank, kError, kText, kDouble, kInteger, kBoolean } kind = kBlank;
        unsigned long row = 0;
        unsigned column = 0;
        std::string text;
        double number = 0;
        long integer = 0;
    };
    enum Decoded { kOther, kRange, kCell, kEnd, kBad };

    DulSheetInputFile(CFile* file, DulDataContainer* container, ReadOptions options);

    // What the record is. A range record calls SetRange; a cell record fills
    // cell; a record too short for its fields is kBad.
    virtual Decoded Decode(const DulSheetRecord& record, Cell& cell) = 0;
    // The rectangle of the sheet and one text column per sheet column; kBad
    // when it is reversed or past 65536 rows or 256 columns.
    Decoded SetRange(unsigned long firstRow, unsigned long lastRow, unsigned firstColumn,
                     unsigned lastColumn, long columnLength);
    // 1 with the record read whole, 0 at the end of the file, -1 when the
    // file ends inside it.
    int ReadRecord(DulSheetRecord& record);
    // Looks ahead from the file position for a record of number wanted,
    // never past a record of number end; the file position and the record
    // being read stay as they were. 1 when found.
    int FindRecord(unsigned wanted, unsigned end, DulSheetRecord& found);

private:
    int FindRange();
    int ReadHeadings();
    int HeadingCell(const Cell& cell);
    int StoreCell(const Cell& cell);
    void StoreValue(const Cell& cell, int column);
    bool Accepts(const Cell& cell) const;
    void CountCompleteRows(unsigned long row, int column);
    void CompleteLastRow();
    static std::string HeadingText(const Cell& cell);

    bool fHasRange = false;
    bool fComplete = false;  // the last cell of the range is stored
    unsigned fFirstColumn = 0;
    unsigned long fDataRow = 0;
    unsigned long fRecordStart = 0;
    long fCompleteRows = 0;
};
