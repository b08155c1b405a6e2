// Delimited, CSV and TEXT files: the field rules, hostile input, the
// writer's quoting, and round trips through outside readers and writers.
#include "DataFileFixture.h"

#include "TestLocale.h"

#include <gtest/gtest.h>

namespace {

// Checks the delimited reader and writer against files in a temporary folder, comparing results as
// grids of cell texts or as exact bytes. Reading tests pass bytes or a path to ReadDataBytes or
// ReadDataFile and turn the filled container into a Grid with Cells. Writing tests build a
// container with AddColumn and AppendRows, save it through SaveDataFile and look at the bytes. The
// large tests join both directions and put RunReaders between them, with a hex copy of the
// expected cells as the measure. A result of 1 is success and 0 is failure, and kNull marks a null
// cell.
class DelimitedText : public ::testing::Test {
protected:
    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

struct ReadCase {
    const char* name;
    std::string bytes;
    Grid rows;
};

TEST_F(DelimitedText, FieldsFollowTheQuotingRules)
{
    // Short rows are filled with nulls up to the column count, so "d" after a three-field line
    // gives d, null, null. The code page case holds bytes that are no valid UTF-8, and there
    // single bytes are converted: e9 becomes c3 a9, and c3 before "(" becomes c3 83.
    const ReadCase cases[] = {
        {"empty field is null", "a,,c\r\nd\r\n", {{"a", kNull, "c"}, {"d", kNull, kNull}}},
        {"doubled quote", "\"x\"\"y\",z\n", {{"x\"y", "z"}}},
        {"leading doubled quote kept", "\"\"\"x\"\n", {{"\"x"}}},
        {"only a quote", "\"\"\"\"\n", {{"\""}}},
        {"quote inside unquoted text", "ab\"c,d\n", {{"ab\"c", "d"}}},
        {"quote in text counts as no quoting", "a\"b,c\nd,e\n", {{"a\"b", "c"}, {"d", "e"}}},
        {"line break inside quotes", "\"a\r\nb\",c\n", {{"a\r\nb", "c"}}},
        {"LF and CR LF alike", "a\nb\r\n", {{"a"}, {"b"}}},
        {"empty quoted field is null", "\"\",x\n", {{kNull, "x"}}},
        {"last line without line end", "a,b\nc", {{"a", "b"}, {"c", kNull}}},
        {"Ctrl-Z at the end stops", "a,b\nc\x1a", {{"a", "b"}}},
        {"UTF-8 texts", "\xe6\x97\xa5\xe6\x9c\xac,caf\xc3\xa9\n", {{"\xe6\x97\xa5\xe6\x9c\xac", "caf\xc3\xa9"}}},
        {"UTF-8 mark is no part of the first field", "\xef\xbb\xbf" "a,b\n", {{"a", "b"}}},
        {"not UTF-8: the user's code page", "caf\xe9,\x80 5\n\xc3(\n",
         {{"caf\xc3\xa9", "\xe2\x82\xac 5"}, {"\xc3\x83(", kNull}}},
        {"empty file", "", {}},
    };
    for (const ReadCase& c : cases) {
        // A new container per case keeps the rows of one case out of the next comparison.
        DulDataContainer container;
        EXPECT_EQ(ReadDataBytes(fFolder, "case.csv", c.bytes, container), 1) << c.name;
        EXPECT_EQ(Cells(container), c.rows) << c.name;
    }
}

TEST_F(DelimitedText, TextFilesSplitAtTabsOnly)
{
    DulDataContainer container;
    // No format is passed, so the .txt name is what tells the reader to split at tabs; the comma
    // stays in the first field.
    ASSERT_EQ(ReadDataBytes(fFolder, "data.txt", "a,b\tc\n", container), 1);
    EXPECT_EQ(Cells(container), (Grid{{"a,b", "c"}}));
}

TEST_F(DelimitedText, FirstLineGivesTheHeadings)
{
    DulDataContainer container;
    // The final 1 asks for headings. They come from the first record, not the first physical line:
    // the quoted second heading runs over a line break, and the data starts after it.
    ASSERT_EQ(ReadDataBytes(fFolder, "h.csv", "\xef\xbb\xbfName,\"Two\r\nLines\"\r\nx,1\r\n", container, 1), 1);
    EXPECT_STREQ(container.ColumnHeading(0), "Name");
    EXPECT_STREQ(container.ColumnHeading(1), "Two\r\nLines");
    // The heading text goes to ColumnHeading alone; the column name stays empty.
    EXPECT_STREQ(container.ColumnName(1), "");
    EXPECT_EQ(Cells(container), (Grid{{"x", "1"}}));
}

TEST_F(DelimitedText, HostileFilesFailAndKeepTheCompleteRows)
{
    const struct {
        const char* name;
        // The NUL case gives its length, 6, because a string built from the bare literal would end
        // before the NUL. The Ctrl-Z literal is split so that the following "c" is not read as
        // another hex digit.
        std::string bytes;
        // An unclosed quote keeps the rows before it, while a NUL or an early Ctrl-Z leaves no row
        // at all, not even the complete "a,b".
        Grid kept;
    } cases[] = {
        {"unclosed quote at the end", "a,b\nc,\"d\n", {{"a", "b"}}},
        {"NUL byte", std::string("a,b\nc\0", 6), {}},
        {"Ctrl-Z before the end", "a,b\n\x1a" "c\n", {}},
    };
    for (const auto& c : cases) {
        DulDataContainer container;
        EXPECT_EQ(ReadDataBytes(fFolder, "bad.csv", c.bytes, container), 0) << c.name;
        EXPECT_EQ(Cells(container), c.kept) << c.name;
    }
}

TEST_F(DelimitedText, WriterQuotesOnlyWhatNeedsIt)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    AddColumn(data, SqlVarChar, 40, 40);
    AppendRows(data, {{"1", "plain"}, {kNull, "a,b"}, {"-3", "say \"hi\""}, {"4", "two\r\nlines"}, {"5", kNull}});
    // A line break in a heading is written as one blank, and this heading is then quoted for its
    // comma. Line breaks in cells are kept, inside quotes.
    ColumnFormats formats({"Id", "Text\r\nof, it"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("out.csv"), data, formats, DulDataContainer::CSV, 1), 1);
    EXPECT_EQ(ReadBytes(fFolder.Path("out.csv")), "Id,\"Text of, it\"\r\n"
                                                  "1,plain\r\n"
                                                  ",\"a,b\"\r\n"
                                                  "-3,\"say \"\"hi\"\"\"\r\n"
                                                  "4,\"two\r\nlines\"\r\n"
                                                  "5,\r\n");
}

TEST_F(DelimitedText, EmptyReportWithoutHeadingsWritesNothing)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    ColumnFormats formats({"Id"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("empty.txt"), data, formats, DulDataContainer::TEXT, 0), 1);
    EXPECT_EQ(ReadBytes(fFolder.Path("empty.txt")), "");
}

TEST_F(DelimitedText, NumbersTakeTheProfileSeparators)
{
    // Declared after the fixture's locale, so the German items are the ones in force when the file
    // is saved.
    TestLocale german(GermanItems());
    DulDataContainer data;
    AddColumn(data, SqlDecimal, 6, 4, 1);
    AddColumn(data, SqlVarChar, 10, 10);
    AppendRows(data, {{"1.5", "x;y"}});
    ColumnFormats formats({"N", "T"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("de.csv"), data, formats, DulDataContainer::CSV, 0), 1);
    // The delimiter changes along with the decimal sign: 1,5 needs no quotes because fields part
    // at semicolons, while x;y does.
    EXPECT_EQ(ReadBytes(fFolder.Path("de.csv")), "1,5;\"x;y\"\r\n");
}

// 100,000 rows of every kind of cell, read by Python's csv module and by
// our reader; LibreOffice converts the CSV where it is installed.
TEST_F(DelimitedText, LargeFilesRoundTripThroughOutsideReaders)
{
    DulDataContainer data;
    FillMixed(data, 100000);
    // Taken before anything is written, so the outside reader and our own are measured against the
    // same cells.
    Grid expected = Cells(data);
    WriteHexGrid(fFolder.Path("expected.hex"), expected);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    const struct {
        const char* name;
        DulDataContainer::DulDataFileFormat format;
        // The tab sits in single quotes because the arguments are joined into one command string,
        // where a bare tab would pass for the space between two of them.
        const char* delimiter;
    } files[] = {{"rows.csv", DulDataContainer::CSV, ","}, {"rows.txt", DulDataContainer::TEXT, "'\t'"}};
    for (const auto& f : files) {
        std::string path = fFolder.Path(f.name);
        ASSERT_EQ(SaveDataFile(path, data, formats, f.format, 1), 1);
        EXPECT_EQ(RunReaders("csv-check " + path + " " + fFolder.Path("expected.hex") + " " + f.delimiter + " 1"), 0)
            << f.name;
        DulDataContainer back;
        // The 1 matches the headings written above; without it the heading line would come back as
        // an extra row.
        ASSERT_EQ(ReadDataFile(path, back, 1), 1) << f.name;
        EXPECT_TRUE(Cells(back) == expected) << f.name;
        EXPECT_STREQ(back.ColumnHeading(5), "Stamp");
    }
}

// LibreOffice takes every column as text, keeps line breaks inside a cell
// as LF only and writes its own CSV, which our reader reads back.
TEST_F(DelimitedText, LibreOfficeReadsLargeFilesAndItsFilesReadBack)
{
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    DulDataContainer data;
    FillMixed(data, 100000);
    Grid expected = Cells(data);
    // Drops the CR of each CR LF pair and searches again until none is left, so "a\r\nb" becomes
    // "a\nb", the form LibreOffice gives back.
    for (auto& row : expected)
        for (std::string& cell : row)
            for (size_t at; (at = cell.find("\r\n")) != std::string::npos;)
                cell.erase(at, 1);
    WriteHexGrid(fFolder.Path("expected.hex"), expected);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("rows.csv"), data, formats, DulDataContainer::CSV, 1), 1);
    std::string converted = fFolder.Path("lo");
    // Stops the test on failure, since the checks below need the converted file.
    ASSERT_EQ(RunReaders("lo-csv " + fFolder.Path("rows.csv") + " " + converted + " 8"), 0);
    EXPECT_EQ(RunReaders("csv-check " + converted + "/rows.csv " + fFolder.Path("expected.hex") + " , 1"), 0);
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(converted + "/rows.csv", back, 1), 1);
    EXPECT_TRUE(Cells(back) == expected);
}

TEST_F(DelimitedText, FilesFromPythonReadBack)
{
    std::string path = fFolder.Path("python.csv");
    // The script writes the CSV and, as hex, the cells it stands for, so the expected grid does
    // not pass through our reader.
    ASSERT_EQ(RunReaders("csv-write " + path + " " + fFolder.Path("python.hex")), 0);
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(path, back), 1);
    EXPECT_EQ(Cells(back), ReadHexGrid(fFolder.Path("python.hex")));
}

} // namespace
