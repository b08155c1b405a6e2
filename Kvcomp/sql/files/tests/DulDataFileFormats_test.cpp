// The format tables and the format a file name or its content gives.
#include "DataFileTexts.h"
#include "DulDataContainer.h"
#include "DulInputFile.h"

#include <gtest/gtest.h>
#include <mfc/CMemFile.h>

namespace {

using Container = DulDataContainer;

struct FormatCase {
    unsigned format;
    // Chooses the table the number is looked up in. The tables number their formats separately:
    // with 0 here, 9 is the Amyuni PDF format and 10 is already unknown, while with 1 the unknown
    // number checked is 16.
    int isOutput;
    const char* id;
    const char* extension;
    const char* name;
};

const FormatCase kFormats[] = {
    {Container::BIFF2, 1, "BIFF2", ".xls", "Excel 2.0 ( Biff2 )"},
    {Container::WK4, 1, "WK4", ".wk4", "Lotus 1-2-3 (Wk4)"},
    {Container::TEXT, 1, "TEXT", ".txt", "Text"},
    {Container::CSV, 1, "CSV", ".csv", "Comma Separated Value"},
    {Container::DBASE4, 1, "DBASE4", ".dbf", "dBase IV"},
    {Container::FIXED, 1, "FIXED", ".txt", "Fixed Length Text"},
    {Container::HTML, 1, "HTML", ".htm", "HTML"},
    {Container::PDFAmyuni, 1, "PDFAmyuni", ".pdf", "Amyuni PDF Converter (pdf)"},
    {0, 0, "RPT", ".rpt", "Adobe Acrobat (pdf)"},
    {2, 0, "BIFF4", ".xls", "Excel Files (xls)"},
    {5, 0, "CSV", ".csv", "Comma Delimited Files (csv)"},
    {9, 0, "PDFAmyuni", ".pdf", "Amyuni PDF Converter (pdf)"},
    // Unknown numbers give empty texts.
    {16, 1, "", "", ""},
    {10, 0, "", "", ""},
    {0xFFFFFFFFu, 1, "", "", ""},
};

TEST(DataFileFormats, TablesNameEachFormatAndNothingPastTheirEnd)
{
    DataFileTextLoader texts;
    for (const FormatCase& c : kFormats) {
        // The strings are new for each row, so a text left over from the row before can't pass for
        // a result.
        CString id, extension, name;
        Container::GetFormatUniqueID(c.format, id, c.isOutput);
        Container::GetFormatExtension(c.format, extension, c.isOutput);
        Container::GetFormatName(c.format, name, c.isOutput);
        EXPECT_STREQ(id, c.id) << c.format;
        EXPECT_STREQ(extension, c.extension) << c.format;
        EXPECT_STREQ(name, c.name) << c.format;
    }
}

TEST(DataFileFormats, IdentifiersAndNamesLeadBackToTheirFormat)
{
    DataFileTextLoader texts;
    unsigned format = 0;
    // The lookup ignores case. An identifier gives back the number in the table that the last
    // argument selects.
    EXPECT_TRUE(Container::GetFormatFromUniqueID(format, "biff4", 1));
    EXPECT_EQ(format, 2u);
    EXPECT_TRUE(Container::GetFormatFromUniqueID(format, "wkq", 0));
    EXPECT_EQ(format, 7u);
    // A failed lookup still writes the format: the 7 found before becomes 16, a number that has no
    // texts in this table.
    EXPECT_FALSE(Container::GetFormatFromUniqueID(format, "DIFF", 1));
    EXPECT_EQ(format, 16u);
    EXPECT_EQ(Container::GetOutputTypeFromName("dbase iii"), Container::DBASE3);
    // The whole name has to match. With a filter pattern behind it, even the name of CSV is
    // unknown, and an unknown name gives TEXT.
    EXPECT_EQ(Container::GetOutputTypeFromName("Comma Separated Value|*.csv"), Container::TEXT);
    // The read/write names count from BIFF4: callers add 2.
    auto rw = [](const char* name) { return static_cast<int>(Container::GetRWOutputTypeFromName(name)) + 2; };
    EXPECT_EQ(rw("Excel Files (xls)"), static_cast<int>(Container::DulRWDataFileFormat::BIFF4));
    EXPECT_EQ(rw("comma delimited files (csv)"), static_cast<int>(Container::DulRWDataFileFormat::CSV));
    // An unmatched name returns 8, so adding 2 gives 10, which the other table has no texts for.
    EXPECT_EQ(rw("nothing"), 10);
}

TEST(DataFileFormats, TheFileNamesLastDotTellsCsvFromText)
{
    // Case doesn't matter and the extension need only begin with csv, as "data.csvx" shows. A dot
    // in a folder name doesn't count, so "/home/u/.csv/data" has no extension and is TEXT like any
    // name without one.
    const struct {
        const char* name;
        unsigned format;
    } cases[] = {
        {"data.CSV", Container::CSV},
        {"data.csvx", Container::CSV},
        {"my.data.csv", Container::CSV},
        {"orders.2024.csv", Container::CSV},
        {"orders.csv.txt", Container::TEXT},
        {"data", Container::TEXT},
        {"/home/u/.local/share/data.csv", Container::CSV},
        {"/home/u/.csv/data", Container::TEXT},
        {"/home/u/.local/data.txt", Container::TEXT},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DulInputFile::GetFileExtension(c.name), c.format) << c.name;
}

TEST(DataFileFormats, ContentDecidesBeforeTheName)
{
    // The name decides only between the two text formats, and an empty file goes by its name
    // alone. A 0x1A is accepted as the last byte, the old DOS end mark, but a byte after it or a
    // NUL makes the content unknown. A dBASE header must also hold a possible date: month 0x0C
    // passes and 0x0D doesn't. For dBASE II, 8 bytes are enough and 3 are not.
    const struct {
        // A string with its own length, since several cases hold NUL bytes that would end a plain
        // C string.
        std::string bytes;
        const char* name;
        unsigned format;
    } cases[] = {
        {"a,b\r\n", "x.csv", Container::CSV},
        {"a\tb\r\n", "x.txt", Container::TEXT},
        {"", "empty.csv", Container::CSV},
        {"caf\xc3\xa9,\xe6\x97\xa5\xe6\x9c\xac\n", "x.csv", Container::CSV},
        {"a\x1a", "x.csv", Container::CSV},
        {"a\x1a" "b", "x.csv", Container::kNoKnownFormat},
        {std::string("a\0b", 3), "x.csv", Container::kNoKnownFormat},
        // Bytes that are not UTF-8 are text of the user's code page.
        {"caf\xe9\n", "x.csv", Container::CSV},
        {"\xc3", "x.csv", Container::CSV},
        {"\xc0\xaf", "x.txt", Container::TEXT},
        {std::string("\x03\x7a\x01\x01") + std::string(28, '\0'), "x.csv", Container::DBASE3},
        {std::string("\x8b\x7a\x0c\x01") + std::string(28, '\0'), "x.csv", Container::DBASE4},
        {std::string("\x8b\x7a\x0d\x01") + std::string(28, '\0'), "x.csv", Container::kNoKnownFormat},
        {std::string("\x02\0\0\0\0\0\0\0", 8), "x.csv", Container::DBASE2},
        {std::string("\x02\0\0", 3), "x.csv", Container::kNoKnownFormat},
    };
    for (const auto& c : cases) {
        // The memory file works directly on the bytes of the case, which stay owned by the string.
        // The constructor wants a writable pointer, hence the cast.
        CMemFile file(reinterpret_cast<BYTE*>(const_cast<char*>(c.bytes.data())), static_cast<UINT>(c.bytes.size()));
        EXPECT_EQ(DulInputFile::GetFileFormat(&file, c.name), c.format) << c.bytes;
    }
}

} // namespace
