// Delimited text files, one row per line: the reader (every field read as
// text) and the writer (each cell's text as the report formats it), with
// the CSV variant (the profile's list separator) and TEXT (TAB).
#pragma once

#include "DulInputFile.h"
#include "DulOutputFile.h"
#include "DulPreParser.h"

#include <memory>
#include <string>

class DulDelimitedFields;
class DulSheetCodePage;

class KVSQL_EXPORT DulDelimittedTextInputFile : public DulInputFile {
public:
    // Text without control bytes (TAB, CR and LF allowed, a Ctrl-Z only as
    // the very last byte): UTF-8, or else the user's code page, which is
    // read into UTF-8; an empty file is text.
    static int IsFileFormat(CFile* file);
    ~DulDelimittedTextInputFile() override;

    int PrepareForInput() override;
    int ReadInputData() override;
    int EndOfInput() override { return 1; }
    // One byte of the file; the number of bytes read (0 at the end).
    unsigned ReadNextCharacter(char& c);

protected:
    DulDelimittedTextInputFile(CFile* file, DulDataContainer* container, ReadOptions options, char delimiter);

private:
    int CountColumns();
    void AddColumns();
    int ReadHeadings();
    void StoreField(DulDelimitedFields& fields, int column);
    void FinishLine(DulDelimitedFields& fields, int column);
    void Rewind();
    void ChooseEncoding();
    std::string FieldText(const DulDelimitedFields& fields) const;

    char fDelimiter;
    std::unique_ptr<DulSheetCodePage> fCodePage; // none for UTF-8
    int fHighestIndex = 0;
    std::string fBlock;
    size_t fBlockPosition = 0;
};

class KVSQL_EXPORT DulCsvInputFile : public DulDelimittedTextInputFile {
public:
    DulCsvInputFile(CFile* file, DulDataContainer* container, ReadOptions options);
    static int IsFileFormat(CFile*) { return 1; }
};

class KVSQL_EXPORT DulTextInputFile : public DulDelimittedTextInputFile {
public:
    DulTextInputFile(CFile* file, DulDataContainer* container, ReadOptions options);
};

class KVSQL_EXPORT DulDelimittedTextOutputFile : public DulOutputFile {
public:
    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override { return 1; }
    unsigned long GetOutputRowCount() const override { return fRowsWritten; }

protected:
    DulDelimittedTextOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                                int endingColumn, SaveOptions options, char delimiter);

private:
    void AppendField(std::string& line, const CString& text) const;
    void AppendCell(std::string& line, int column, long row);

    char fDelimiter;
    DulPreParser fSeparators;
    unsigned long fRowsWritten = 0;
};

class KVSQL_EXPORT DulCsvOutputFile : public DulDelimittedTextOutputFile {
public:
    DulCsvOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                     int endingColumn, SaveOptions options);
};

class KVSQL_EXPORT DulTextOutputFile : public DulDelimittedTextOutputFile {
public:
    DulTextOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                      int endingColumn, SaveOptions options);
};
