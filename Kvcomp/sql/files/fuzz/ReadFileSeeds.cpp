// Writes the seeds of the file-reading fuzzer into the folder it is given:
// a small table of mixed cells saved in every format that has a reader,
// each behind the file name that reads it.
#include "../tests/ContainerCells.h"
#include "DulFormatInfo.h"
#include "DulOutputFile.h"

#include <mfc/CMemFile.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

void AddColumn(DulDataContainer& data, SqlDataType type, long length, long precision, short scale)
{
    data.AddColumn(type, OdbcCNoType, "", "", "", length, length, precision, scale, 1, 0, 0, "", UpdateUnknown, 0,
                   0, SearchSearchable);
}

void FillTable(DulDataContainer& data)
{
    AddColumn(data, SqlInteger, 10, 10, 0);
    AddColumn(data, SqlDecimal, 8, 6, 2);
    AddColumn(data, SqlVarChar, 20, 20, 0);
    AddColumn(data, SqlDate, 10, 10, 0);
    AddColumn(data, SqlBit, 1, 1, 0);
    // Together the rows hold a null in four of the five columns, a negative number, a text with a
    // comma, quotes and a line break, and a UTF-8 text.
    const char* rows[][5] = {{"1", "2.50", "plain", "2024-01-31", "1"},
                             {"-7", nullptr, "a, \"b\"\r\nc", nullptr, "0"},
                             {nullptr, "0.01", "\xe6\x97\xa5\xe6\x9c\xac", "1999-12-31", nullptr}};
    // A null pointer in the table stands for a null cell. Cells go in column by column, so a null
    // has to be set and not skipped.
    for (auto& row : rows)
        for (int c = 0; c < 5; ++c)
            row[c] ? data.SetValueAt(row[c], c) : data.SetColumnValueNull(c);
}

// version: a version byte put in place of the one written (0: kept).
void Save(const std::string& path, const std::string& name, DulDataContainer& data,
          DulDataContainer::DulDataFileFormat format, int options, char version = 0)
{
    std::vector<std::unique_ptr<DulFormatInfo>> formats;
    CPtrArray columns;
    for (const char* heading : {"Number", "Amount", "Text", "Day", "Flag"}) {
        formats.push_back(std::make_unique<DulFormatInfo>());
        formats.back()->SetHeadingText(heading);
        columns.Add(formats.back().get());
    }
    ContainerCells cells(&data);
    CMemFile file;
    // The columns are 0 to 4; the row range up to 100 reaches well past the three rows of the
    // table.
    DulOutputFile::SaveToFile(&cells, &file, columns, format, 0, 4, 0, 100,
                              static_cast<DulReportCells::SaveOptions>(options), nullptr, nullptr);
    std::vector<char> bytes(file.GetLength());
    // Writing leaves the position at the end of the file, so it has to go back to the start before
    // the bytes can be read.
    file.SeekToBegin();
    file.Read(bytes.data(), static_cast<UINT>(bytes.size()));
    // The version is the first byte of a dBASE file, so it can be replaced after saving without
    // moving anything else.
    if (version)
        bytes[0] = version;
    std::ofstream out(path, std::ios::binary);
    // The fuzzer looks for the line feed within the first 64 bytes and takes what precedes it as
    // the name. A name here can therefore have at most 63 bytes and no line feed of its own.
    out << name << '\n';
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

} // namespace

int main(int argc, char** argv)
{
    // The folder has to exist already, since opening an output file creates no folders.
    if (argc < 2)
        return 2;
    std::string folder = argv[1];
    DulDataContainer data;
    FillTable(data);
    Save(folder + "/csv", "data.csv", data, DulDataContainer::CSV, 1);
    // The path has a dot in a folder name as well as the one before the extension, so a search for
    // the extension meets two.
    Save(folder + "/text", "/home/u/.local/data.txt", data, DulDataContainer::TEXT, 0);
    Save(folder + "/dbase2", "data.dbf", data, DulDataContainer::DBASE2, 0);
    Save(folder + "/dbase3", "data.dbf", data, DulDataContainer::DBASE3, 0);
    Save(folder + "/dbase4", "DATA.DBF", data, DulDataContainer::DBASE4, 0, '\x8b');
    return 0;
}
