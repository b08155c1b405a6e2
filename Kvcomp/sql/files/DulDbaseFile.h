// dBASE tables (II, III and IV) read into a container and written from a
// report, and fixed-width text, which is the dBASE II writer with records
// of padded fields on lines of their own and no file header.
#pragma once

#include "DulEditMaskManager.h"
#include "DulInputFile.h"
#include "DulOutputFile.h"
#include "DulSheetText.h"

#include <memory>
#include <string>
#include <vector>

// One field of a dBASE table as a descriptor gives it.
struct DulDbaseField {
    std::string name;
    char type = 'C';
    unsigned char length = 0;
    unsigned char decimals = 0;
};

class KVSQL_EXPORT DulDbase2InputFile : public DulInputFile {
public:
    DulDbase2InputFile(CFile* file, DulDataContainer* container, ReadOptions options);
    // Version byte 2 in a whole 8-byte header.
    static int IsFileFormat(CFile* file);

    int PrepareForInput() override;
    int ReadInputData() override;
    int EndOfInput() override { return 1; }

    static SqlDataType ConvertDataType(char type);

protected:
    struct Layout {
        unsigned headerSize;      // bytes before the first descriptor
        unsigned descriptorSize;
        unsigned long dataStart;  // 0: where the header says
    };
    DulDbase2InputFile(CFile* file, DulDataContainer* container, ReadOptions options, const Layout& layout);
    // Record count, header length (0 when the format has none) and record
    // length from the header bytes.
    virtual void ReadHeader(const unsigned char* header, unsigned long& records, unsigned& headerLength,
                            unsigned& recordLength) const;
    virtual DulDbaseField ReadDescriptor(const unsigned char* descriptor) const;
    // The code page the header declares for the texts; 0 when it declares none.
    virtual unsigned DeclaredCodePage(const unsigned char*) const { return 0; }

private:
    bool ReadDescriptors(unsigned long limit);
    bool LayoutIsSound(unsigned long fileSize) const;
    void SetColumnInfo(const DulDbaseField& field);
    void SetValueToDataContainer(int column, const char* buffer, unsigned length);
    void ReadRecord(const std::string& record);
    std::string TextOf(const char* bytes) const;

    Layout fLayout;
    std::unique_ptr<DulSheetCodePage> fCodePage;
    bool fTextsDeclared = false;
    std::vector<DulDbaseField> fFields;
    unsigned long fRecords = 0;
    unsigned fHeaderLength = 0;
    unsigned fRecordLength = 0;
    unsigned long fRecordsPresent = 0;
};

class KVSQL_EXPORT DulDbase3InputFile : public DulDbase2InputFile {
public:
    DulDbase3InputFile(CFile* file, DulDataContainer* container, ReadOptions options);
    // Version byte 3 in a whole 32-byte header.
    static int IsFileFormat(CFile* file);

protected:
    void ReadHeader(const unsigned char* header, unsigned long& records, unsigned& headerLength,
                    unsigned& recordLength) const override;
    DulDbaseField ReadDescriptor(const unsigned char* descriptor) const override;
    unsigned DeclaredCodePage(const unsigned char* header) const override;
};

// The code page that a dBASE III or IV header's language byte declares; 0
// for a byte that declares none.
unsigned DulDbaseCodePage(unsigned char languageByte);
// The language byte of a Windows code page; 0 for one without.
unsigned char DulDbaseLanguageByte(unsigned codePage);

class KVSQL_EXPORT DulDbase4InputFile : public DulDbase3InputFile {
public:
    using DulDbase3InputFile::DulDbase3InputFile;
    // Version byte 0x8B or 0x43 and a month of 1 to 12.
    static int IsFileFormat(CFile* file);
};

class KVSQL_EXPORT DulDbase2OutputFile : public DulOutputFile {
public:
    DulDbase2OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                        int endingColumn, SaveOptions options, unsigned long maximumRows,
                        unsigned long maximumColumns);

    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override;
    unsigned long GetOutputRowCount() const override { return fRowsWritten; }
    // Writes what goes before or after a record: the blank status byte.
    virtual void WriteRecordStatus();

    unsigned long GetMaximumColumn() const { return fMaximumColumns; }
    unsigned long GetMaximumRow() const { return fMaximumRows; }
    unsigned short GetColumnWidth(int position) const { return fWidths[static_cast<size_t>(position)]; }
    void SetColumnWidth(int position, unsigned short width);

protected:
    // The field a report column becomes (type, width and decimals).
    virtual DulDbaseField FieldOf(int column);
    virtual void WriteHeaderSpace();
    virtual void WriteDescriptor(const DulDbaseField& field);
    virtual void WriteDescriptorsEnd();
    virtual void WriteHeader();
    virtual unsigned RecordLimit() const { return 1000; }
    void Pad(unsigned short n);
    // The field of the cell, width bytes long.
    void AppendField(std::string& record, int column, long row, unsigned short width);
    void AppendRecord(std::string& record, long row);
    void SetDateMask(DulEditMask* mask) { fDateMask = mask; }
    unsigned short RecordLength() const { return fRecordLength; }
    void CountRow() { ++fRowsWritten; }
    void AddWidth(unsigned short width) { fWidths.push_back(width); }
    // The name of the column's field: letters and digits of its heading,
    // at most 10 bytes, unique among the fields already named.
    std::string FieldName(int column);
    // The bytes a text field holds for the UTF-8 text, cut to the width
    // where the format cuts: the text itself unless the file declares a
    // code page.
    virtual std::string FieldBytes(const std::string& text, unsigned short) const { return text; }

    // DOUBLE, FLOAT and REAL.
    static bool IsApproximate(SqlDataType type);

private:
    void AppendNumber(std::string& record, int column, long row, unsigned short width);
    // A floating cell too wide for its field with fewer significant digits.
    std::string FittedApproximate(int column, long row, unsigned short width);
    void AppendLogical(std::string& record, int column, long row);
    void AppendText(std::string& record, int column, long row, unsigned short width, DulEditMask* mask);
    bool AddField(int column, unsigned& fields);
    void WarnRowLimit() const;

    unsigned long fRowsWritten = 0;
    unsigned long fHeaderPosition = 0;
    unsigned short fRecordLength = 1;
    DulEditMask* fDateMask = nullptr;
    unsigned long fMaximumColumns;
    unsigned long fMaximumRows;
    std::vector<unsigned short> fWidths;
    std::vector<std::string> fNames;
};

class KVSQL_EXPORT DulDbase3OutputFile : public DulDbase2OutputFile {
public:
    DulDbase3OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                        int endingColumn, SaveOptions options, unsigned char version);
    // Characters a field name may hold: letters and digits.
    virtual int IsValidChar(int c);

protected:
    DulDbaseField FieldOf(int column) override;
    void WriteHeaderSpace() override;
    void WriteDescriptor(const DulDbaseField& field) override;
    void WriteDescriptorsEnd() override;
    void WriteHeader() override;
    unsigned RecordLimit() const override { return 4000; }
    // Texts are written in the user's code page, which the header declares.
    std::string FieldBytes(const std::string& text, unsigned short width) const override;

private:
    unsigned char fVersion;
    unsigned fFields = 0;
    DulEditMaskManager fMasks;
    DulSheetCodePage fCodePage;
};

class KVSQL_EXPORT DulDbase4OutputFile : public DulDbase3OutputFile {
public:
    DulDbase4OutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                        int endingColumn, SaveOptions options);
    int IsValidChar(int c) override;
};

class KVSQL_EXPORT DulFixedOutputFile : public DulDbase2OutputFile {
public:
    DulFixedOutputFile(CFile* file, DulReportCells* report, const CPtrArray& columns, int startingColumn,
                       int endingColumn, SaveOptions options);

    int PrepareForOutput() override;
    int WriteOutputData(long firstRow, long lastRow) override;
    int EndOfOutput() override { return 1; }
    // CR LF between records.
    void WriteRecordStatus() override;

private:
    void WriteHeadingLine();
};
