// What the data-file tests share: a folder of their own, files read into a
// container and saved from one, the container's cells as texts, column
// formats, and the outside readers and writers run through Python.
#pragma once

#include "ContainerCells.h"
#include "DulDataContainer.h"
#include "DulFormatInfo.h"
#include "DulOutputFile.h"

#include <memory>
#include <string>
#include <vector>

using Grid = std::vector<std::vector<std::string>>;
constexpr const char* kNull = "<null>";

class TempFolder {
public:
    TempFolder();
    ~TempFolder();
    std::string Path(const std::string& name) const { return fPath + "/" + name; }

private:
    std::string fPath;
};

std::string ReadBytes(const std::string& path);
void WriteBytes(const std::string& path, const std::string& bytes);

// ReadFromFile over the file at path (its name decides CSV or TEXT).
int ReadDataFile(const std::string& path, DulDataContainer& container, int options = 0);
// ReadFromFile over bytes written to a file called name.
int ReadDataBytes(const TempFolder& folder, const std::string& name, const std::string& bytes,
                  DulDataContainer& container, int options = 0);

// One column format per report column, headings as given.
class ColumnFormats {
public:
    explicit ColumnFormats(const std::vector<std::string>& headings);
    const CPtrArray& Array() const { return fArray; }
    DulFormatInfo& At(int c) { return *fFormats[static_cast<size_t>(c)]; }

private:
    std::vector<std::unique_ptr<DulFormatInfo>> fFormats;
    CPtrArray fArray;
};

// SaveToFile of every row and column into the file at path.
int SaveDataFile(const std::string& path, DulDataContainer& data, const ColumnFormats& formats,
                 DulDataContainer::DulDataFileFormat format, int options, CStringArray* lines1 = nullptr,
                 CStringArray* lines2 = nullptr);

void AddColumn(DulDataContainer& container, SqlDataType type, long length, long precision = 0, short scale = 0);
// Every cell as its text, kNull for a null cell.
Grid Cells(const DulDataContainer& container);
// Rows of cells appended from texts (kNull appends a null).
void AppendRows(DulDataContainer& container, const Grid& rows);

// Cells as lines of hex-coded fields ("-" for null) that the Python side
// reads and writes.
void WriteHexGrid(const std::string& path, const Grid& grid);
Grid ReadHexGrid(const std::string& path);
// Runs tests/readers.py with the arguments; its exit status.
int RunReaders(const std::string& arguments);

// Eight columns of mixed types (INTEGER, DOUBLE, DECIMAL(12,2), VARCHAR(64),
// DATE, TIMESTAMP, BIT, BIGINT), rows of values and nulls; the texts hold
// delimiters, quotes, line breaks and UTF-8 of several scripts.
void FillMixed(DulDataContainer& container, long rows);
