// 2,000 rows of hard values (times at the edges of the day, huge and tiny
// doubles, dates far apart, accented texts and nulls) written in the data
// formats with masks on and off and read back by outside readers.
#include "DataFileFixture.h"
#include "DulEditMaskManager.h"
#include "SheetFiles.h"

#include "TestLocale.h"

#include <gtest/gtest.h>

namespace {

using Format = DulDataContainer::DulDataFileFormat;

class HardValues : public ::testing::Test {
protected:
    void SetUp() override
    {
        AddColumn(fData, SqlTime, 8, 8);
        AddColumn(fData, SqlDouble, 15, 15);
        AddColumn(fData, SqlDate, 10, 10);
        AddColumn(fData, SqlVarChar, 30, 30);
        const char* times[] = {"23:59:59", "00:00:00", "12:00:00", "11:59:59", "13:05:09"};
        const char* doubles[] = {"1e+300", "-1e-300", "1.79769313486232e+308", "2.2250738585073e-308",
                                 "3.14159265358979", "-2.5", "0", "123456789012345"};
        const char* dates[] = {"2000-02-29", "1900-03-01", "9999-12-31", "1999-12-31"};
        const char* texts[] = {"caf\xc3\xa9", "\xc3\x91" "and\xc3\xba", "Zo\xc3\xab \xc3\x86r\xc3\xb8",
                               "na\xc3\xafve fa\xc3\xa7" "ade", "plain"};
        for (long i = 0; i < 2000; ++i)
            AppendRows(fData, {{i % 17 == 0 ? kNull : times[i % 5], i % 13 == 0 ? kNull : doubles[i % 8],
                                i % 11 == 0 ? kNull : dates[i % 4],
                                i % 7 == 0 ? kNull : std::string(texts[i % 5]) + " " + std::to_string(i)}});
    }

    // The cells through the formats' masks at a width that cuts nothing.
    Grid Masked(ColumnFormats& formats) const
    {
        Grid grid = Cells(fData);
        for (size_t r = 0; r < grid.size(); ++r)
            for (int c = 0; c < 4; ++c) {
                CString text;
                int isNull = 0;
                fData.GetValueAt(c, static_cast<long>(r), text, isNull, formats.At(c).EditMask(), 32767);
                grid[r][static_cast<size_t>(c)] = static_cast<const char*>(text);
            }
        return grid;
    }

    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    DulEditMaskManager fMasks;
    TempFolder fFolder;
    DulDataContainer fData;
};

const std::vector<std::string> kHeadings = {"Time", "Value", "Day", "Name"};

// With masks the CSV holds every cell as its mask writes it, never cut
// to the column's display size; Python's csv and LibreOffice read it so.
TEST_F(HardValues, CsvKeepsEveryCellWithAndWithoutMasks)
{
    ColumnFormats plain(kHeadings);
    ColumnFormats masked(kHeadings);
    ASSERT_TRUE(masked.At(0).SetEditMask("", DulEditMask::Time));
    ASSERT_TRUE(masked.At(1).SetEditMask("#,##0.00"));
    ASSERT_TRUE(masked.At(2).SetEditMask("", DulEditMask::Date));
    const struct {
        const char* name;
        ColumnFormats* formats;
        int options;
        Grid expected;
    } cases[] = {{"plain.csv", &plain, 1, Cells(fData)}, {"masked.csv", &masked, 3, Masked(masked)}};
    for (const auto& c : cases) {
        WriteHexGrid(fFolder.Path("expected.hex"), c.expected);
        ASSERT_EQ(SaveDataFile(fFolder.Path(c.name), fData, *c.formats, DulDataContainer::CSV, c.options), 1);
        EXPECT_EQ(RunReaders("csv-check " + fFolder.Path(c.name) + " " + fFolder.Path("expected.hex") + " , 1"), 0)
            << c.name;
        if (HaveLibreOffice()) {
            ASSERT_EQ(RunReaders("lo-csv " + fFolder.Path(c.name) + " " + fFolder.Path("lo") + " 4"), 0);
            EXPECT_EQ(RunReaders("csv-check " + fFolder.Path("lo/") + c.name + " " + fFolder.Path("expected.hex") +
                                 " , 1"),
                      0)
                << c.name;
        }
    }
    // A width from the column would cut these: 23:59:59 to 11:59:59, 1e300 to 24 digits.
    Grid masks = Masked(masked);
    Grid cells = Cells(fData);
    for (size_t r = 0; r < cells.size(); ++r) {
        if (cells[r][0] == "23:59:59") {
            EXPECT_EQ(masks[r][0], "11:59:59 PM") << r;
        }
        if (cells[r][1] == "1e+300") {
            EXPECT_EQ(masks[r][1].size(), 404u) << r << ": 301 digits, 100 separators and the decimals";
        }
    }
}

// dbfread and the dbf package read the table in its declared code page:
// times as texts, doubles to 12 significant digits at least, nulls as null.
TEST_F(HardValues, DbaseTablesReadEqualInDbfreadAndTheDbfPackage)
{
    Grid expected = Cells(fData);
    for (auto& row : expected)
        if (row[2] != kNull)
            row[2] = row[2].substr(0, 4) + row[2].substr(5, 2) + row[2].substr(8, 2);
    WriteHexGrid(fFolder.Path("expected.hex"), expected);
    ColumnFormats formats(kHeadings);
    for (Format format : {DulDataContainer::DBASE3, DulDataContainer::DBASE4}) {
        std::string path = fFolder.Path("hard.dbf");
        ASSERT_EQ(SaveDataFile(path, fData, formats, format, 0), 1);
        EXPECT_EQ(RunReaders("dbf-check " + path + " " + fFolder.Path("expected.hex") + " 1e-11"), 0) << format;
        EXPECT_EQ(RunReaders("dbf-package-check " + path + " " + fFolder.Path("expected.hex") + " 1e-11"), 0)
            << format;
    }
}

// xlrd reads every BIFF version, LibreOffice every worksheet generation,
// with the values of the cells (worksheets to LibreOffice's 8 digits).
TEST_F(HardValues, SheetsHoldTheValuesForXlrdAndLibreOffice)
{
    ColumnFormats formats(kHeadings);
    WriteHexGrid(fFolder.Path("biff.hex"), SheetValues(fData, "CP1252"));
    for (Format format : {DulDataContainer::BIFF2, DulDataContainer::BIFF3, DulDataContainer::BIFF4}) {
        std::string path = fFolder.Path("hard.xls");
        ASSERT_EQ(SaveDataFile(path, fData, formats, format, 1), 1);
        EXPECT_EQ(RunSheets("xlrd-check " + path + " " + fFolder.Path("biff.hex") + " 1"), 0) << format;
    }
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    WriteHexGrid(fFolder.Path("wks.hex"), SheetValues(fData, "CP437"));
    const struct {
        Format format;
        const char* name;
    } files[] = {{DulDataContainer::WKS, "wks.wks"}, {DulDataContainer::WK1, "wk1.wk1"},
                 {DulDataContainer::WK3, "wk3.wk3"}, {DulDataContainer::WK4, "wk4.wk4"}};
    std::string paths;
    for (const auto& f : files) {
        ASSERT_EQ(SaveDataFile(fFolder.Path(f.name), fData, formats, f.format, 1), 1);
        paths += " " + fFolder.Path(f.name);
    }
    EXPECT_EQ(RunSheets("lo-check-many " + fFolder.Path("lo") + " " + fFolder.Path("wks.hex") + " 1 1e-7 drop" +
                        paths),
              0);
}

// A timestamp's fraction of a second reaches the serial of every sheet:
// xlrd reads it from BIFF, our reader from the worksheets (LibreOffice keeps
// worksheet numbers to 8 digits, too few for it).
TEST_F(HardValues, TimestampsKeepTheirFractionOfASecondInEverySheet)
{
    DulDataContainer data;
    AddColumn(data, SqlTimeStamp, 26, 26, 6);
    AppendRows(data, {{"1999-12-31 23:59:59.5"}, {kNull}, {"2000-02-29 00:00:00.25"}});
    const double serials[] = {36525 + 86399.5 / 86400, 36585 + 0.25 / 86400};
    char text[2][40];
    for (int k = 0; k < 2; ++k)
        snprintf(text[k], sizeof text[k], "%.17g", serials[k]);
    WriteHexGrid(fFolder.Path("stamps.hex"), {{text[0]}, {kNull}, {text[1]}});
    ColumnFormats formats({"Stamp"});
    for (Format format : {DulDataContainer::BIFF2, DulDataContainer::BIFF3, DulDataContainer::BIFF4}) {
        std::string path = fFolder.Path("stamps.xls");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 1), 1);
        EXPECT_EQ(RunSheets("xlrd-check " + path + " " + fFolder.Path("stamps.hex") + " 1"), 0) << format;
    }
    for (Format format : {DulDataContainer::WKS, DulDataContainer::WK1, DulDataContainer::WK3, DulDataContainer::WK4}) {
        std::string path = fFolder.Path("stamps.wk");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 1), 1);
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(path, back, 1), 1) << format;
        ASSERT_EQ(back.TotalNumberOfRows(), 3) << format;
        for (int k = 0; k < 2; ++k) {
            double value = 0;
            int isNull = 0;
            back.GetValueAt(0, 2 * k, value, isNull);
            EXPECT_NEAR(value, serials[k], 1e-9) << format << " row " << k;
        }
    }
}

} // namespace
