// DulInputFile: the base of the data-file readers. ReadFromFile detects a
// file's format from its content and name and fills a container; the
// protected cell protocol keeps the row and column bookkeeping every reader
// shares (skipped cells, trailing cells, typed stores).
#pragma once

#include "DulDataContainer.h"
#include "KvsqlExport.h"

#include <mfc/CString.h>

class CFile;

class KVSQL_EXPORT DulInputFile {
public:
    using ReadOptions = DulDataContainer::ReadOptions;
    using DulDataFileFormat = DulDataContainer::DulDataFileFormat;

    virtual ~DulInputFile() = default;
    DulInputFile(const DulInputFile&) = delete;
    DulInputFile& operator=(const DulInputFile&) = delete;

    // The format by content, then CSV or TEXT by the name; kNoKnownFormat
    // when nothing matches.
    static unsigned GetFileFormat(CFile* file, const CString& fileName);
    // CSV when the three characters after the first dot of the file's own
    // name (not its folders) are CSV in any case, else TEXT.
    static DulDataFileFormat GetFileExtension(const CString& fileName);
    // Reads the whole file into an empty container: 1 when every record was
    // read, 0 when the format is unknown or the reading stopped short (a
    // refused cell, a record cut off); the complete rows stay either way.
    // The file is the caller's: it is neither opened nor closed here.
    static int ReadFromFile(DulDataContainer* container, CFile* file, const CString& fileName,
                            ReadOptions options);

    virtual int PrepareForInput() = 0;
    virtual int ReadInputData() = 0;
    virtual int EndOfInput() = 0;

    unsigned long GetStartingRow() const { return fStartingRow; }
    void SetStartingRow(unsigned long row) { fStartingRow = row; }
    unsigned long GetEndingRow() const { return fEndingRow; }
    void SetEndingRow(unsigned long row) { fEndingRow = row; }
    int GetStartingColumn() const { return fStartingColumn; }
    void SetStartingColumn(int column) { fStartingColumn = column; }
    int GetEndingColumn() const { return fEndingColumn; }
    void SetEndingColumn(int column) { fEndingColumn = column; }
    unsigned long GetNextRow() const { return fNextRow; }
    void SetNextRow(unsigned long row) { fNextRow = row; }
    int GetNextColumn() const { return fNextColumn; }
    void SetNextColumn(int column) { fNextColumn = column; }
    unsigned long GetCurrentRow() const { return fCurrentRow; }
    void SetCurrentRow(unsigned long row) { fCurrentRow = row; }
    void SetCurrentColumn(unsigned short column) { fCurrentColumn = column; }

protected:
    DulInputFile(CFile* file, DulDataContainer* container, ReadOptions options);

    CFile* File() const { return fFile; }
    DulDataContainer* Container() const { return fContainer; }
    ReadOptions Options() const { return fOptions; }
    unsigned long StartPosition() const { return fStartPosition; }
    void SetStartPosition(unsigned long position) { fStartPosition = position; }

    int ValidateCellSequence(unsigned long row, int column) const;
    int IsCellSkipped(unsigned long row, int column) const;
    void ProcessSkipCells(unsigned long row, int column);
    void ProcessTrailingBlankCells();
    int IsEndingCell() const;
    int SetNextRowColumnNumber(unsigned long row, int column);
    // Heading and name of the container column.
    void SetValueToDataContainer(CString& text, unsigned short column);
    // Each appends one cell to the column; a refused value throws the user
    // exception that ReadFromFile catches.
    void SetDataValue(const char* text, int column);
    void SetDataValue(const short& value, int column);
    void SetDataValue(const long& value, int column);
    void SetDataValue(const double& value, int column);
    void SetDataNull(int column);
    // Readers count each record they finish; a reading that stops short
    // keeps this many rows.
    void RowCompleted() { ++fCompleteRows; }

private:
    static DulInputFile* CreateReader(unsigned format, CFile* file, DulDataContainer* container,
                                      ReadOptions options);
    int Read();
    static void Checked(DulData::DataErrorStatus status);

    CFile* fFile;
    DulDataContainer* fContainer;
    ReadOptions fOptions;
    unsigned long fStartPosition = 0;
    unsigned long fStartingRow = ~0ul;
    unsigned long fEndingRow = 0;
    int fStartingColumn = -1;
    int fEndingColumn = 0;
    unsigned long fNextRow = ~0ul;
    int fNextColumn = -1;
    unsigned long fCurrentRow = ~0ul;
    unsigned short fCurrentColumn = 0xFFFF;
    long fCompleteRows = 0;
};
