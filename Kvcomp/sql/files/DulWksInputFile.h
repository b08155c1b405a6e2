// The readers of worksheets of the older spreadsheet program: WKS and WK1
// (range record, blank, integer, number and label cells) and WK3 and WK4
// (range in the start record, error, label, number and small-number cells).
// Texts are read from the DOS code page (932 where the start record says
// so, or for WKS and WK1 under a Japanese locale) into UTF-8.
#pragma once

#include "DulSheetInputFile.h"
#include "DulSheetText.h"

#include <memory>

class DulWksInputFile : public DulSheetInputFile {
public:
    DulWksInputFile(CFile* file, DulDataContainer* container, ReadOptions options);
    ~DulWksInputFile() override;
    static int IsFileFormat(CFile* file);

protected:
    Decoded Decode(const DulSheetRecord& record, Cell& cell) override;

private:
    DulSheetCodePage fCodePage;
};

class DulWk1InputFile : public DulWksInputFile {
public:
    using DulWksInputFile::DulWksInputFile;
    static int IsFileFormat(CFile* file);
};

class DulWk3InputFile : public DulSheetInputFile {
public:
    DulWk3InputFile(CFile* file, DulDataContainer* container, ReadOptions options);
    ~DulWk3InputFile() override;
    static int IsFileFormat(CFile* file);

    // The double of a 10-byte extended value: 0 below a double's range, an
    // infinity past it.
    static double ExtendedValue(const DulSheetRecord& record, size_t at);
    static double SmallNumber(unsigned value);

protected:
    Decoded Decode(const DulSheetRecord& record, Cell& cell) override;

private:
    Decoded DecodeStart(const DulSheetRecord& record);

    std::unique_ptr<DulSheetCodePage> fCodePage;
};

class DulWk4InputFile : public DulWk3InputFile {
public:
    using DulWk3InputFile::DulWk3InputFile;
    static int IsFileFormat(CFile* file);
};
