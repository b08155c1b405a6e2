// The readers of BIFF2, BIFF3 and BIFF4 worksheets: one text column per
// column of the DIMENSIONS, cells by record number (a BIFF2 number reads the
// BIFF2 layout whatever the file's version), texts in the CODEPAGE's code
// page (Windows-1252 without one) read as UTF-8.
#pragma once

#include "DulSheetInputFile.h"
#include "DulSheetText.h"

#include <memory>

class DulBiff2InputFile : public DulSheetInputFile {
public:
    DulBiff2InputFile(CFile* file, DulDataContainer* container, ReadOptions options);
    ~DulBiff2InputFile() override;
    static int IsFileFormat(CFile* file);

protected:
    Decoded Decode(const DulSheetRecord& record, Cell& cell) override;

private:
    Decoded DecodeDimensions(const DulSheetRecord& record);
    Decoded DecodeCell(const DulSheetRecord& record, Cell& cell);
    Decoded DecodeValue(const DulSheetRecord& record, Cell& cell);
    static Decoded Value(const DulSheetRecord& record, size_t at, size_t count, Cell::Kind kind, long integer,
                         Cell& cell);
    Decoded DecodeLabel(const DulSheetRecord& record, Cell& cell);
    Decoded DecodeFormula(const DulSheetRecord& record, size_t at, Cell& cell);
    Decoded DecodeFormulaText(const DulSheetRecord& record, Cell& cell);
    Decoded Text(const DulSheetRecord& record, size_t lengthAt, size_t lengthBytes, Cell& cell) const;
    static void DecodeRk(uint32_t value, Cell& cell);

    std::unique_ptr<DulSheetCodePage> fCodePage;
};

class DulBiff3InputFile : public DulBiff2InputFile {
public:
    using DulBiff2InputFile::DulBiff2InputFile;
    static int IsFileFormat(CFile* file);
};

class DulBiff4InputFile : public DulBiff3InputFile {
public:
    using DulBiff3InputFile::DulBiff3InputFile;
    static int IsFileFormat(CFile* file);
};
