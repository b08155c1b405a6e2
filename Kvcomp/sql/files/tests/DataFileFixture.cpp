/*
 * Moves table data between texts, containers and files for the data-file tests. A test fills a
 * container from a grid of texts, saves it through a report view of its cells, reads the file back
 * into a second container and compares the two as grids. Nulls travel through the grids as the
 * marker kNull, compared by content, so a real text equal to the marker cannot be told from a
 * null. For checks by outside programs the grids pass through hex-coded files, which keep blanks,
 * line breaks and non-ASCII bytes intact.
 */
#include "DataFileFixture.h"

#include "DulInputFile.h"

#include <mfc/CFile.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

TempFolder::TempFolder()
{
    // mkdtemp fills in the X's in place, so this must be a writable array.
    char pattern[] = "/tmp/kvdatafilesXXXXXX";
    fPath = mkdtemp(pattern);
}

TempFolder::~TempFolder()
{
    std::filesystem::remove_all(fPath);
}

std::string ReadBytes(const std::string& path)
{
    // Binary mode keeps line ends as they are. A file that cannot be opened gives an empty string.
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const std::string& path, const std::string& bytes)
{
    // The stream is a temporary, so the file is flushed and closed when the statement ends and can
    // be opened for reading right after.
    std::ofstream(path, std::ios::binary) << bytes;
}

int ReadDataFile(const std::string& path, DulDataContainer& container, int options)
{
    CFile file(path.c_str(), CFile::modeRead);
    return DulInputFile::ReadFromFile(&container, &file, path.c_str(),
                                      static_cast<DulDataContainer::ReadOptions>(options));
}

int ReadDataBytes(const TempFolder& folder, const std::string& name, const std::string& bytes,
                  DulDataContainer& container, int options)
{
    WriteBytes(folder.Path(name), bytes);
    return ReadDataFile(folder.Path(name), container, options);
}

ColumnFormats::ColumnFormats(const std::vector<std::string>& headings)
{
    // fArray holds bare pointers to objects that fFormats owns. They stay valid while the vector
    // grows, because only the unique_ptrs move and not the objects.
    for (const std::string& heading : headings) {
        fFormats.push_back(std::make_unique<DulFormatInfo>());
        fFormats.back()->SetHeadingText(heading.c_str());
        fArray.Add(fFormats.back().get());
    }
}

int SaveDataFile(const std::string& path, DulDataContainer& data, const ColumnFormats& formats,
                 DulDataContainer::DulDataFileFormat format, int options, CStringArray* lines1,
                 CStringArray* lines2)
{
    ContainerCells cells(&data);
    CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
    // The last row is the largest 32-bit number, so the writer has to stop where the cells end.
    // The file is closed on return, when it goes out of scope.
    return DulOutputFile::SaveToFile(&cells, &file, formats.Array(), format, 0, data.NumberOfColumns() - 1, 0,
                                     0x7FFFFFFF, static_cast<DulReportCells::SaveOptions>(options), lines1, lines2);
}

void AddColumn(DulDataContainer& container, SqlDataType type, long length, long precision, short scale)
{
    container.AddColumn(type, OdbcCNoType, "", "", "", length, length, precision, scale, 1, 0, 0, "",
                        UpdateUnknown, 0, 0, SearchSearchable);
}

Grid Cells(const DulDataContainer& container)
{
    Grid grid;
    for (long r = 0; r < container.TotalNumberOfRows(); ++r) {
        grid.emplace_back();
        for (int c = 0; c < container.NumberOfColumns(); ++c) {
            CString text;
            int isNull = 0;
            container.GetValueAt(c, r, text, isNull, nullptr, -1);
            grid.back().push_back(isNull ? kNull : std::string(text));
        }
    }
    return grid;
}

void AppendRows(DulDataContainer& container, const Grid& rows)
{
    for (const auto& row : rows)
        for (size_t c = 0; c < row.size(); ++c) {
            int column = static_cast<int>(c);
            if (row[c] == kNull)
                container.SetColumnValueNull(column);
            else
                container.SetValueAt(row[c].c_str(), column);
        }
}

// An empty text becomes "=", because fields are separated by blanks and an empty one would vanish
// on reading. "Zo" becomes 5a6f.
static std::string Hex(const std::string& text)
{
    static const char digits[] = "0123456789abcdef";
    std::string out;
    for (unsigned char c : text) {
        out += digits[c >> 4];
        out += digits[c & 15];
    }
    return out.empty() ? "=" : out;
}

static std::string Unhex(const std::string& hex)
{
    std::string out;
    // Takes two digits at a time. The "=" of an empty text has a single character, so the loop
    // does not run and the result is empty again.
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += static_cast<char>(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

void WriteHexGrid(const std::string& path, const Grid& grid)
{
    std::ofstream out(path, std::ios::binary);
    for (const auto& row : grid) {
        // A row of "Zo", a null and an empty text becomes the line "5a6f - =".
        for (size_t c = 0; c < row.size(); ++c)
            out << (c ? " " : "") << (row[c] == kNull ? "-" : Hex(row[c]));
        out << '\n';
    }
}

Grid ReadHexGrid(const std::string& path)
{
    Grid grid;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    // An empty line gives a row without cells, so the row count survives.
    while (std::getline(in, line)) {
        grid.emplace_back();
        std::istringstream fields(line);
        std::string field;
        while (fields >> field)
            grid.back().push_back(field == "-" ? kNull : Unhex(field));
    }
    return grid;
}

int RunReaders(const std::string& arguments)
{
    // The path macro has to be a string literal, as it is joined to its neighbours at compile
    // time. The shell splits the arguments, so callers quote what contains blanks. The value
    // returned is that of std::system: 0 is success, while an exit code of 1 arrives as 256 on
    // Linux.
    std::string command = "/usr/bin/python3 " KV_FILES_TEST_DIR "/readers.py " + arguments;
    return std::system(command.c_str());
}
