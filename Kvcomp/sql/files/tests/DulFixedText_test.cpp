// Fixed-width text: headings padded to the columns they may widen, records
// of padded fields with no line end after the last, and 100,000 rows split
// back by the column widths.
#include "DataFileFixture.h"

#include "TestLocale.h"

#include <gtest/gtest.h>

namespace {

class FixedText : public ::testing::Test {
protected:
    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

TEST_F(FixedText, HeadingsWidenTheirColumnsAndTheLastRecordHasNoLineEnd)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    AddColumn(data, SqlVarChar, 5, 5);
    AddColumn(data, SqlDate, 10, 10);
    AppendRows(data, {{"42", "abcdefg", "2024-02-29"}, {kNull, "\xe6\x97\xa5\xe6\x9c\xac", kNull}});
    ColumnFormats formats({"Id", "Long heading", "Day"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("f.txt"), data, formats, DulDataContainer::FIXED, 1), 1);
    // An INTEGER shows in 11 characters (its sign included); a null one is
    // blanks, and so is a null date, which zeros would make a value.
    EXPECT_EQ(ReadBytes(fFolder.Path("f.txt")), "         IdLong headingDay       \r\n"
                                                "         42abcdefg     2024-02-29\r\n"
                                                "           \xe6\x97\xa5\xe6\x9c\xac                ");
}

TEST_F(FixedText, EmptyReportWritesTheHeadingsRunTogether)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    AddColumn(data, SqlVarChar, 5, 5);
    ColumnFormats formats({"Id", "Two\r\nLines"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("h.txt"), data, formats, DulDataContainer::FIXED, 1), 1);
    EXPECT_EQ(ReadBytes(fFolder.Path("h.txt")), "IdTwo Lines\r\n");
    ASSERT_EQ(SaveDataFile(fFolder.Path("e.txt"), data, formats, DulDataContainer::FIXED, 0), 1);
    EXPECT_EQ(ReadBytes(fFolder.Path("e.txt")), "");
}

std::string Trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(' ');
    return first == std::string::npos ? "" : text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// Records are the sum of the widths long, so texts holding line breaks do
// not disturb the split.
TEST_F(FixedText, LargeFilesSplitBackByTheColumnWidths)
{
    DulDataContainer data;
    FillMixed(data, 100000);
    Grid cells = Cells(data);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("rows.txt"), data, formats, DulDataContainer::FIXED, 0), 1);
    std::string bytes = ReadBytes(fFolder.Path("rows.txt"));
    DulReport report(&data);
    std::vector<size_t> widths;
    size_t recordLength = 0;
    for (int c = 0; c < data.NumberOfColumns(); ++c)
        recordLength += widths.emplace_back(static_cast<size_t>(report.GetColumnLength(c)));
    ASSERT_EQ(bytes.size(), cells.size() * (recordLength + 2) - 2);
    for (size_t r = 0, at = 0; r < cells.size(); ++r, at += 2) {
        for (size_t c = 0; c < widths.size(); ++c, at += widths[c - 1]) {
            std::string want = cells[r][c];
            if (want == kNull)
                want = "";
            ASSERT_EQ(Trimmed(bytes.substr(at, widths[c])), Trimmed(want)) << r << "," << c;
        }
    }
}

} // namespace
