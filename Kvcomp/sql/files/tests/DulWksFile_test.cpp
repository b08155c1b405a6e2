// Worksheets WKS, WK1, WK3 and WK4: the writers' bytes, round trips through
// our readers and LibreOffice, fixtures built from the record layouts, and
// hostile files.
#include "SheetFiles.h"

#include "DulEditMaskManager.h"
#include "DulInputFile.h"
#include "DulWksInputFile.h"
#include "DulWksOutputFile.h"
#include "TestLocale.h"

#include <KvlSilentModeMgr.h>
#include <mfc/CFile.h>

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>

namespace {

using Format = DulDataContainer::DulDataFileFormat;

// Fixture shared by the worksheet tests. The United States locale is declared first, so it is in
// force before the texts, masks and folder are built and is torn down after them. The tests expect
// labels in code page 437 under it.
class WorksheetFiles : public ::testing::Test {
protected:
    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    DulEditMaskManager fMasks;
    TempFolder fFolder;
};

// The end record is a type with an empty body. The reader demands it: a file that stops without
// one fails even when its last cell is intact.
const std::string kEnd = Record(0x0001, DulSheetBytes());

// Opens a WKS file with the version record and the range record. Both ends of the range are
// inclusive, so WksStart(1, 1) declares two columns and two rows. The last column and row come
// first in the parameters so that the usual start at 0, 0 can be left out.
std::string WksStart(unsigned lastColumn, unsigned lastRow, unsigned firstColumn = 0, unsigned firstRow = 0)
{
    return Record(0x0000, DulSheetBytes().U16(0x0404)) +
           Record(0x0006, DulSheetBytes().U16(firstColumn).U16(firstRow).U16(lastColumn).U16(lastRow));
}

// A WKS cell body is a format byte, then the column, then the row, 16 bits each. The apostrophe is
// the alignment prefix that goes before a label's text, and the zero ends the text; neither is
// part of the value read.
std::string WksLabel(unsigned column, unsigned row, const std::string& text)
{
    return Record(0x000F, DulSheetBytes().U8(0x80).U16(column).U16(row).Bytes("'" + text).U8(0));
}

// The integer is stored as 16-bit two's complement, so -5 goes out as 0xFFFB and has to come back
// as -5.
std::string WksInteger(unsigned column, unsigned row, int value)
{
    return Record(0x000D, DulSheetBytes().U8(0x80).U16(column).U16(row).U16(static_cast<unsigned>(value)));
}

// WK3 keeps the range inside its version record, where WKS has a record of its own for it. The
// body adds up to 26 bytes. The character set byte decides how labels are decoded: 1 is used for
// code page 437 texts and 16 for code page 932.
std::string Wk3Start(unsigned lastColumn, unsigned lastRow, unsigned characterSet = 1, unsigned version = 0x1000)
{
    return Record(0x0000, DulSheetBytes().U16(version).U16(4).U16(0).U8(0).U8(0).U16(lastRow).U8(0).U8(lastColumn)
                              .U16(0).U16(0).U8(characterSet).U8(2).Bytes(std::string(8, '\0')));
}

// A WK3 cell address has the row first and a one-byte column last, the reverse of the WKS order.
// Its four bytes begin the body of each WK3 cell record built here.
DulSheetBytes Wk3At(unsigned row, unsigned column)
{
    return DulSheetBytes().U16(row).U8(0).U8(column);
}

// Takes the ten bytes of the extended number as they are, so that a test can hand the reader an
// exact bit pattern instead of one made by our own writer.
std::string Wk3Number(unsigned row, unsigned column, const std::string& extended)
{
    return Record(0x0017, Wk3At(row, column).Bytes(extended));
}

// The 16 bits hold a packed number, not a plain integer: 0x0023 reads as 1000 and 0x0004 as 2.
// SmallNumbersOfEveryFactor shows the packing.
std::string Wk3Small(unsigned row, unsigned column, unsigned value)
{
    return Record(0x0018, Wk3At(row, column).U16(value));
}

// Unlike the WKS label, this one has no format byte: the text's prefix follows the address
// directly.
std::string Wk3Label(unsigned row, unsigned column, const std::string& text)
{
    return Record(0x0016, Wk3At(row, column).Bytes("'" + text).U8(0));
}

// One file to read and what must come of it. The options go to the reader unchanged; with 1 the
// first row supplies the headings and is not counted among the rows.
struct SheetCase {
    const char* name;
    std::string bytes;
    int options;
    Grid rows;
};

// The cells are compared whatever the result is, so a case that expects failure also pins down
// which rows survive it. Both checks are non-fatal, and the name in the message tells which case
// of a loop broke.
void ExpectReads(const TempFolder& folder, const SheetCase& c, int result)
{
    DulDataContainer container;
    EXPECT_EQ(ReadDataBytes(folder, "case.wk", c.bytes, container, c.options), result) << c.name;
    EXPECT_EQ(Cells(container), c.rows) << c.name;
}

// The second row is null, blanks and null, so the sheet writers have no cell to write for it, yet
// it still counts in the range they declare.
void FillThree(DulDataContainer& data)
{
    AddColumn(data, SqlInteger, 10, 10);
    AddColumn(data, SqlVarChar, 400, 400);
    AddColumn(data, SqlDate, 10, 10);
    AppendRows(data, {{"1", "a", "2000-01-01"}, {kNull, "   ", kNull}});
}

// Each call overwrites the same saved.wk, so a test that goes on to read the file gets the format
// it saved last.
std::string Saved(const TempFolder& folder, DulDataContainer& data, Format format, int options)
{
    ColumnFormats formats({"A", "B", "C", "D"});
    std::string path = folder.Path("saved.wk");
    EXPECT_EQ(SaveDataFile(path, data, formats, format, options), 1);
    return ReadBytes(path);
}

TEST_F(WorksheetFiles, WksStartsWithItsVersionAndRange)
{
    DulDataContainer data;
    FillThree(data);
    std::string headed = Saved(fFolder, data, DulDataContainer::WKS, 1);
    // The version record takes 6 bytes, and the range record's header and first column and row
    // take 8, so the last column and row begin at byte 14.
    EXPECT_EQ(headed.substr(0, 14), HexBytes("00 00 02 00 04 04 06 00 08 00 00 00 00 00"));
    // Last column 2 and last row 2: the headings are row 0 and the data rows 1 and 2, the empty
    // one included. Without headings the last row drops to 1.
    EXPECT_EQ(headed.substr(14, 4), HexBytes("02 00 02 00"));
    EXPECT_EQ(Saved(fFolder, data, DulDataContainer::WKS, 0).substr(14, 4), HexBytes("02 00 01 00"));
    EXPECT_EQ(Saved(fFolder, data, DulDataContainer::WK1, 0).substr(0, 6), HexBytes("00 00 02 00 06 04"));
    // the number 1.0 in column 0 of row 1 (below the headings); no record
    // for the null and the blank text
    EXPECT_NE(headed.find(HexBytes("0E 00 0D 00 80 00 00 01 00 00 00 00 00 00 00 F0 3F")), std::string::npos);
    // This would be the label in column 1 of row 2. Its length, 10, is what three blanks would
    // give: 5 bytes of format and address, the prefix, the blanks and the zero.
    EXPECT_EQ(headed.find(HexBytes("0F 00 0A 00 80 01 00 02 00")), std::string::npos);
}

TEST_F(WorksheetFiles, ExtendedValueOfOneAndOfTheLimits)
{
    // Eight bytes of mantissa, low byte first and with its leading 1 stored, come before two bytes
    // of sign and exponent biased by 16383. So 1.0 has exponent 0x3FFF, and -2.0 has 0x4000 with
    // the sign bit, 0xC000. Zero has no leading 1 and is all zero bytes.
    EXPECT_EQ(DulWk3OutputFile::ExtendedValue(1.0), HexBytes("00 00 00 00 00 00 00 80 FF 3F"));
    EXPECT_EQ(DulWk3OutputFile::ExtendedValue(-2.0), HexBytes("00 00 00 00 00 00 00 80 00 C0"));
    EXPECT_EQ(DulWk3OutputFile::ExtendedValue(0.0), std::string(10, '\0'));
    // The extended format has more mantissa bits and a wider exponent than a double, so each of
    // these must survive writing and reading exactly, denormals too. Adding 1025 epsilons sets
    // bits 0 and 10 of the fraction, which shows a lost low bit.
    for (double value : {1.0, -2.5, 0.1, DBL_MAX, -DBL_MAX, DBL_MIN, DBL_TRUE_MIN, -DBL_TRUE_MIN, 3e-310,
                         36924.0424421296, 1.0 + DBL_EPSILON * 1025}) {
        DulSheetRecord record;
        record.body = DulWk3OutputFile::ExtendedValue(value);
        EXPECT_EQ(DulWk3InputFile::ExtendedValue(record, 0), value) << value;
    }
    // Exponent 0x7FFE stands for 2 to the 16383rd, far past DBL_MAX. The reader must give an
    // infinity of the right sign, not wrap the exponent.
    DulSheetRecord huge;
    huge.body = HexBytes("00 00 00 00 00 00 00 80 FE 7F");
    EXPECT_EQ(DulWk3InputFile::ExtendedValue(huge, 0), HUGE_VAL);
    huge.body = HexBytes("00 00 00 00 00 00 00 80 FE FF");
    EXPECT_EQ(DulWk3InputFile::ExtendedValue(huge, 0), -HUGE_VAL);
    // Exponent 1 stands for 2 to the power -16382, below the smallest denormal double, so the
    // value becomes 0.
    DulSheetRecord tiny;
    tiny.body = HexBytes("00 00 00 00 00 00 00 80 01 00");
    EXPECT_EQ(DulWk3InputFile::ExtendedValue(tiny, 0), 0.0);
}

TEST_F(WorksheetFiles, SmallNumbersOfEveryFactor)
{
    // With the lowest bit clear the number is the signed value halved: 0xFFFE is -2 and gives -1.
    // With it set, the next three bits choose a factor and the upper twelve are a signed integer.
    // So 0x0023 is 2 times 500, 0x002D is 2 times 1/16, and 0xFFF1 is -1 times 5000.
    const struct {
        unsigned value;
        double expected;
    } cases[] = {{0x0021, 10000}, {0x0023, 1000}, {0x0025, 0.1}, {0x0027, 0.01}, {0x0029, 0.001},
                 {0x002B, 0.0001}, {0x002D, 0.125}, {0x002F, 0.03125}, {0x0004, 2}, {0xFFF1, -5000},
                 {0xFFFE, -1}};
    // Factors such as 0.05 have no exact double, so the comparison allows for rounding in the last
    // places.
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(DulWk3InputFile::SmallNumber(c.value), c.expected) << c.value;
}

TEST_F(WorksheetFiles, LabelsAreCutWholeCharactersAtTheirLimits)
{
    DulDataContainer data;
    AddColumn(data, SqlVarChar, 2000, 2000);
    std::string text(300, 'x');
    AppendRows(data, {{text}});
    std::string wks = Saved(fFolder, data, DulDataContainer::WKS, 0);
    // WKS keeps 240 of the 300 characters. The length 0xF7 is 247: 5 bytes of format and address,
    // the prefix, 240 characters and the zero.
    EXPECT_NE(wks.find(HexBytes("0F 00 F7 00 80 00 00 00 00 27") + std::string(240, 'x') + '\0'), std::string::npos);
    std::string wk3 = Saved(fFolder, data, DulDataContainer::WK3, 0);
    // WK3 has room for all 300: the length 0x0132 is 306, made of 4 bytes of address, the prefix,
    // the text and the zero.
    EXPECT_NE(wk3.find(HexBytes("16 00 32 01 00 00 00 00 27") + text + '\0'), std::string::npos);

    TestLocale japanese(JapaneseItems());
    DulDataContainer wide;
    AddColumn(wide, SqlVarChar, 2000, 2000);
    // The single-byte letter in front puts each two-byte kanji at an odd offset, so a cut at an
    // even byte count would split one in half.
    std::string kanji = "a";
    for (int i = 0; i < 300; ++i)
        kanji += "\xe6\x97\xa5";
    AppendRows(wide, {{kanji}});
    for (Format format : {DulDataContainer::WK1, DulDataContainer::WK4}) {
        std::string path = fFolder.Path("ja.wk");
        ColumnFormats formats({"T"});
        ASSERT_EQ(SaveDataFile(path, wide, formats, format, 0), 1);
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(path, back), 1);
        // In the sheet a kanji takes two bytes. For WK1, 1 + 2 * 119 is 239 bytes, and one more
        // kanji would pass the 240 allowed. For WK4, 255 kanji make 511 bytes and the next would
        // make 513.
        size_t characters = format == DulDataContainer::WK1 ? 119 : 255;
        // The text read back is UTF-8, where each of these kanji takes three bytes, hence the
        // factor 3 here against 2 in the file.
        EXPECT_EQ(Cells(back)[0][0], kanji.substr(0, 1 + 3 * characters)) << format;
    }
}

TEST_F(WorksheetFiles, Wk3DateColumnsGetCellFormats)
{
    DulDataContainer data;
    FillThree(data);
    std::string wk3 = Saved(fFolder, data, DulDataContainer::WK3, 1);
    // The two patterns differ only in the row, 1 and 2, so the row whose date is null gets its
    // format record as well.
    EXPECT_NE(wk3.find(HexBytes("13 00 0D 00 00 00 01 00 FF 00 00 80 01 F9 00 00 00")), std::string::npos);
    EXPECT_NE(wk3.find(HexBytes("13 00 0D 00 00 00 02 00 FF 00 00 80 01 F9 00 00 00")), std::string::npos);
    // These are the bytes Wk3Start(2, 2) builds, which ties the hand-made WK3 files of the reading
    // tests to what the writer really puts out.
    EXPECT_EQ(wk3.substr(0, 30), HexBytes("00 00 1A 00 00 10 04 00 00 00 00 00 02 00 00 02 00 00 00 00 01 02"
                                          "00 00 00 00 00 00 00 00"));
    // The named range ends at row 2 and column 2, as the version record does, and starts at row 0,
    // so it takes in the headings.
    EXPECT_NE(wk3.find(HexBytes("09 00 1A 00 00 00 44 61 74 61 62 61 73 65 00 00 00 00 00 00 00 00"
                                "00 00 00 00 02 00 00 02")),
              std::string::npos);
}

// The trailer of a WK4 file whose formatting stream ends at offset P:
// padding to four bytes, then blocks A to I with offsets from P.
TEST_F(WorksheetFiles, Wk4DiffersFromWk3InVersionAndTrailer)
{
    DulDataContainer data;
    FillThree(data);
    // WK3 is saved first and WK4 second, because the read at the end of the test opens saved.wk
    // and must find the WK4 file there.
    std::string wk3 = Saved(fFolder, data, DulDataContainer::WK3, 1);
    std::string wk4 = Saved(fFolder, data, DulDataContainer::WK4, 1);
    ASSERT_GT(wk4.size(), wk3.size());
    EXPECT_EQ(wk4.substr(4, 2), HexBytes("02 10"));
    EXPECT_EQ(wk4.substr(18, 2), HexBytes("0D 00"));
    // Past the first 20 bytes the whole WK3 file reappears unchanged, its end record included. The
    // WK4 additions are simply appended, so a change to the shared cell records shows up in both
    // formats.
    EXPECT_EQ(wk4.substr(20, wk3.size() - 20), wk3.substr(20));
    // The formatting stream is 396 bytes long and begins where the WK3 part ends, so P is its end
    // and P - 396 its start, both counted from the beginning of the file.
    uint32_t p = static_cast<uint32_t>(wk3.size()) + 396;
    uint32_t pad = p % 4;
    std::string stream = wk4.substr(wk3.size(), 396);
    EXPECT_EQ(stream.substr(0, 8), HexBytes("00 00 1A 00 07 80 04 00"));
    EXPECT_EQ(stream.substr(83, 11), HexBytes("AE 00 07 00 00 41 72 69 61 6C 00"));
    EXPECT_EQ(stream.substr(371), HexBytes("01 00 00 00 00 01 01 00 00 00 02 00 00 00 13 00 00 00 04 01 00 00 00 0D 06"));
    std::string tail = wk4.substr(p);
    // After the padding come the blocks, with four-byte offsets between them and eight bytes at
    // the end. The two bytes after the first 34 hold the padding length. The total catches a block
    // that grew or shrank before the offset checks below go astray.
    ASSERT_EQ(tail.size(), pad + 34 + 2 + 47 + 4 + 59 + 4 + 19 + 4 + 18 + 4 + 23 + 4 + 23 + 4 + 18 + 4 + 21 + 8);
    EXPECT_EQ(tail.substr(0, pad), std::string(pad, '\xFF'));
    EXPECT_EQ(tail.substr(pad, 8), std::string("FM3\0FM3 ", 8));
    DulSheetRecord fields;
    // Dropping the padding first lets the positions below count from the start of the trailer,
    // whatever the padding is.
    fields.body = tail.substr(pad);
    // Each position is a block's start plus its length, and the next block starts four bytes
    // later: the first offset is at 83, so the next block begins at 87 and, being 59 long, has its
    // offset at 146. The values are file positions, except the closing 0xF0.
    const struct {
        size_t at;
        uint32_t value;
    } offsets[] = {{34 + 2 + 47, p + pad + 0x24}, {87 + 59, p - 396}, {150 + 19, p + pad + 0x15},
                   {173 + 18, p + pad + 0x11}, {195 + 23, p - 396}, {222 + 23, p + pad + 4},
                   {249 + 18, p + pad}, {271 + 21, p + pad + 0x24}, {296, 0xF0}};
    EXPECT_EQ(fields.U16(34), pad);
    for (const auto& o : offsets)
        EXPECT_EQ(fields.U32(o.at), o.value) << o.at;
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(fFolder.Path("saved.wk"), back, 1), 1);
    // The second row writes no cell (nulls and blanks): the file holds one row.
    EXPECT_EQ(Cells(back), (Grid{{"1.0", "a", "36526.0"}}));
}

// The row limit: 65,534 data rows below the headings, the warning once,
// every generation read back by our readers.
TEST_F(WorksheetFiles, FilesAtTheRowLimitReadBack)
{
    DulDataContainer data;
    // 65,600 rows are 66 more than fit, so each format has to cut the data.
    FillMixed(data, 65600);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    DulDataContainer kept;
    // The expected rows are filled separately with just the number that fits. This relies on
    // FillMixed giving a row the same values however many rows are asked for.
    FillMixed(kept, 65534);
    Grid expected = SheetCells(kept, "CP437");
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    // Silent mode lets the test count the warnings. The manager is a single shared instance, so it
    // is switched back and emptied at the end; otherwise later tests would inherit the mode and
    // the messages.
    silent->SetSilentMode(TRUE);
    for (Format format : {DulDataContainer::WKS, DulDataContainer::WK1, DulDataContainer::WK3, DulDataContainer::WK4}) {
        silent->ClearMessages();
        std::string path = fFolder.Path("limit.wk");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 1), 1);
        EXPECT_EQ(silent->NumberOfMessages(), 1) << format;
        // A fatal failure inside a helper only leaves the helper. This wrapper ends the test as
        // well, so the remaining large files are not written after a mismatch.
        ASSERT_NO_FATAL_FAILURE(ExpectMixedRowsReadBack(path, expected, format));
    }
    silent->SetSilentMode(FALSE);
    silent->ClearMessages();
}

// What LibreOffice opens of each generation is in the README.
TEST_F(WorksheetFiles, LibreOfficeOpensTheGenerations)
{
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    DulDataContainer data;
    FillMixed(data, 2000);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    // One file of expected values serves all four generations, because they are saved from the
    // same data.
    WriteHexGrid(fFolder.Path("values.hex"), SheetValues(data, "CP437"));
    const struct {
        Format format;
        const char* name;
    } files[] = {{DulDataContainer::WKS, "wks.wks"}, {DulDataContainer::WK1, "wk1.wk1"},
                 {DulDataContainer::WK3, "wk3.wk3"}, {DulDataContainer::WK4, "wk4.wk4"}};
    std::string paths;
    for (const auto& f : files) {
        ASSERT_EQ(SaveDataFile(fFolder.Path(f.name), data, formats, f.format, 1), 1);
        // The paths are gathered with a leading space each, so a single run of the outside script
        // checks all the files.
        paths += " " + fFolder.Path(f.name);
    }
    EXPECT_EQ(RunSheets("lo-check-many " + fFolder.Path("lo") + " " + fFolder.Path("values.hex") + " 1 1e-7 drop" +
                        paths),
              0);
}

// LibreOffice shows WK3 and WK4 dates as dates and times as times.
// Timestamps stay serial numbers, their time kept: the cell formats give a
// date or a time, never both, and LibreOffice rounds a date-formatted cell
// to a whole day and drops a time-formatted value past one day.
TEST_F(WorksheetFiles, LibreOfficeShowsDatesAndTimes)
{
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    DulDataContainer data;
    AddColumn(data, SqlDate, 10, 10);
    AddColumn(data, SqlTime, 8, 8);
    AddColumn(data, SqlTimeStamp, 19, 19);
    AppendRows(data, {{"2000-02-29", "12:30:15", "2000-02-29 12:30:15"}, {kNull, kNull, kNull},
                      {"1999-12-31", "23:59:59", "1999-12-31 23:59:59"},
                      {"2024-07-01", "00:00:01", "2024-07-01 00:00:00"}});
    // Dates and times are expected as their texts and only the third column as serial numbers:
    // 2000-02-29 12:30:15 becomes about 36585.521.
    Grid expected = Cells(data);
    Grid serials = SheetValues(data, "CP437");
    for (size_t r = 0; r < expected.size(); ++r)
        expected[r][2] = serials[r][2];
    WriteHexGrid(fFolder.Path("shown.hex"), expected);
    ColumnFormats formats({"Day", "Time", "Stamp"});
    const struct {
        Format format;
        const char* name;
    } files[] = {{DulDataContainer::WK3, "wk3.wk3"}, {DulDataContainer::WK4, "wk4.wk4"}};
    std::string paths;
    for (const auto& f : files) {
        ASSERT_EQ(SaveDataFile(fFolder.Path(f.name), data, formats, f.format, 1), 1);
        paths += " " + fFolder.Path(f.name);
    }
    EXPECT_EQ(RunSheets("lo-shown-many " + fFolder.Path("lo") + " " + fFolder.Path("shown.hex") + " dtn" + paths), 0);
}

TEST_F(WorksheetFiles, CellsOfEveryKindRead)
{
    // The record carries a computed result of 3 in front of the formula itself. The reader does
    // not use that result: the cell is expected to be null.
    const std::string formula = Record(0x0010, DulSheetBytes().U8(0x80).U16(1).U16(0).Double(3).U16(1).U8(3));
    // Columns count from the start of the declared range, so with a range from column 2 a cell in
    // column 3 lands in the second column. Cells the file leaves out are null. The headings case
    // must stay at index 8, since it is read again by that index below.
    const SheetCase cases[] = {
        {"WKS cells and a missing one", WksStart(1, 1) + WksInteger(0, 0, -5) + WksLabel(1, 0, "Total") +
                                            WksLabel(1, 1, "\x82\x9c") + kEnd,
         0, {{"-5", "Total"}, {kNull, "\xc3\xa9\xc2\xa3"}}},
        {"formulas read as nulls", WksStart(1, 0) + formula + Record(0x000E, DulSheetBytes().U8(0x80).U16(0).U16(0).Double(2)) +
                                       kEnd,
         0, {{"2.0", kNull}}},
        {"WK1 blank cells", Record(0x0000, DulSheetBytes().U16(0x0406)) + Record(0x0006, DulSheetBytes().U16(0).U16(0).U16(1).U16(0)) +
                                Record(0x000C, DulSheetBytes().U8(0x80).U16(0).U16(0)) + WksLabel(1, 0, "x") + kEnd,
         0, {{kNull, "x"}}},
        {"a WKS range starting at column 2", WksStart(3, 1, 2, 0) + WksLabel(3, 0, "b") + WksInteger(2, 1, 4) + kEnd, 0,
         {{kNull, "b"}, {"4", kNull}}},
        {"WK3 numbers, small numbers, errors and labels",
         Wk3Start(3, 0) + Wk3Number(0, 0, HexBytes("00 00 00 00 00 00 00 C0 00 40")) + Wk3Small(0, 1, 0x0023) +
             Record(0x0014, Wk3At(0, 2)) + Wk3Label(0, 3, "\x82t\xe9") + kEnd,
         0, {{"3.0", "1000", kNull, "\xc3\xa9t\xce\x98"}}},
        {"WK3 labels of code page 932", Wk3Start(0, 0, 16) + Wk3Label(0, 0, "\x93\xfa\x96\x7b") + kEnd, 0,
         {{"\xe6\x97\xa5\xe6\x9c\xac"}}},
        {"WK4 read as WK3", Wk3Start(0, 1, 1, 0x1002) + Wk3Small(0, 0, 0x0004) + kEnd + Record(0x00BB, DulSheetBytes().U8(0)),
         0, {{"2.0"}}},
        {"a 40,000-byte record read whole", WksStart(0, 1) + WksLabel(0, 0, "a") + Record(0x00AA, DulSheetBytes().Bytes(std::string(40000, 'z'))) +
                                                WksLabel(0, 1, "b") + kEnd,
         0, {{"a"}, {"b"}}},
        {"headings of labels and integers", WksStart(2, 1) + WksInteger(0, 0, -5) + WksLabel(2, 0, "C") + WksLabel(1, 1, "v") + kEnd,
         1, {{kNull, "v", kNull}}},
    };
    for (const SheetCase& c : cases)
        ExpectReads(fFolder, c, 1);
    // ExpectReads compares only cells, so the headings case is read once more for its column
    // names. The integer -5 becomes the text of a heading, and column 1, which has no cell in the
    // first row, gets an empty one.
    DulDataContainer headed;
    ASSERT_EQ(ReadDataBytes(fFolder, "h.wk1", cases[8].bytes, headed, 1), 1);
    EXPECT_STREQ(headed.ColumnName(0), "-5");
    EXPECT_STREQ(headed.ColumnHeading(1), "");
    EXPECT_STREQ(headed.ColumnHeading(2), "C");
}

TEST_F(WorksheetFiles, HostileFilesFailAndKeepTheCompleteRows)
{
    // A complete first row, placed ahead of the damage in many of the cases, so that they can tell
    // a reader that keeps finished rows from one that drops everything.
    const std::string row0 = WksLabel(0, 0, "a") + WksLabel(1, 0, "b");
    const Grid kept = {{"a", "b"}};
    // A row survives once its last column is reached. A lone cell in column 0 of row 1 is dropped
    // when the file breaks off, but a cell in column 1, the last, completes the row, so it stays
    // with a null before it. The cut record's header announces 0x9C40, or 40,000, bytes and only
    // 100 follow.
    const SheetCase cases[] = {
        {"a 40,000-byte record cut by the end", WksStart(1, 2) + row0 + HexBytes("AA 00 40 9C") + std::string(100, 'z'), 0, kept},
        {"a label without its terminating zero", WksStart(1, 2) + row0 +
                                                     Record(0x000F, DulSheetBytes().U8(0x80).U16(0).U16(1).Bytes("'abc")) + kEnd,
         0, kept},
        {"a WK3 label without its terminating zero", Wk3Start(1, 2) + Wk3Label(0, 0, "a") + Wk3Label(0, 1, "b") +
                                                         Record(0x0016, Wk3At(1, 0).Bytes("'x")) + kEnd,
         0, kept},
        {"a missing range record", Record(0x0000, DulSheetBytes().U16(0x0404)) + row0 + kEnd, 0, {}},
        {"a cell before the range's first column", WksStart(3, 1, 2, 0) + WksLabel(1, 0, "x") + kEnd, 0, {}},
        {"a cell before the range's first row", WksStart(1, 3, 0, 2) + WksLabel(0, 1, "x") + kEnd, 0, {}},
        {"a row past the range", WksStart(1, 0) + row0 + WksLabel(0, 1, "c") + kEnd, 0, kept},
        {"a cell before the one read", WksStart(1, 2) + row0 + WksLabel(1, 1, "c") + WksLabel(0, 1, "d") + kEnd, 0,
         {{"a", "b"}, {kNull, "c"}}},
        {"a range reversed", WksStart(0, 0, 1, 0) + kEnd, 0, {}},
        {"a WK3 range past 65,536 rows", Wk3Start(0, 0) + Record(0x0000, DulSheetBytes().U16(0x1000)) + kEnd, 0, {}},
        {"a cell record too short", WksStart(1, 2) + row0 + Record(0x000E, DulSheetBytes().U8(0x80).U16(0).U16(1).U16(0)) + kEnd,
         0, kept},
        {"a missing end record", WksStart(1, 2) + row0 + WksLabel(0, 1, "c"), 0, kept},
    };
    for (const SheetCase& c : cases)
        ExpectReads(fFolder, c, 0);
}

// A range of 65,535 rows and 256 columns around one cell: the row of the
// cell is read to the range's last column, the rows past it hold nothing.
TEST_F(WorksheetFiles, AHugeDeclaredRangeFillsOnlyTheRowsTheFileHolds)
{
    // Column 255 is the last one declared, so a row has 256 cells, all null but the one the file
    // holds. Filling the whole range would take nearly 16.8 million cells for a file of a few
    // records.
    Grid row(1, std::vector<std::string>(256, kNull));
    row[0][0] = "a";
    // Copied after the first cell is set, so the two-row grid already holds "a" and needs only its
    // second row.
    Grid two = row;
    two.push_back(std::vector<std::string>(256, kNull));
    two[1][1] = "b";
    const SheetCase cases[] = {
        {"WKS, one cell", WksStart(255, 65534) + WksLabel(0, 0, "a") + kEnd, 0, row},
        {"WKS, a later row", WksStart(255, 65534) + WksLabel(0, 0, "a") + WksLabel(1, 1, "b") + kEnd, 0, two},
        {"WK3, one cell", Wk3Start(255, 65534) + Wk3Label(0, 0, "a") + kEnd, 0, row},
    };
    for (const SheetCase& c : cases)
        ExpectReads(fFolder, c, 1);
}

// Infinities and NaN become error cells; a denormal keeps its value.
TEST_F(WorksheetFiles, Wk3KeepsInfinitiesNaNAndDenormalsWhole)
{
    DulDataContainer data;
    AddColumn(data, SqlDouble, 15, 15);
    // Each call adds a row to column 0, so the order of the values here gives the row numbers in
    // the patterns below.
    for (double value : {HUGE_VAL, std::nan(""), DBL_TRUE_MIN, -1.5})
        data.SetValueAt(value, 0);
    ColumnFormats formats({"D"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("odd.wk3"), data, formats, DulDataContainer::WK3, 0), 1);
    std::string bytes = ReadBytes(fFolder.Path("odd.wk3"));
    // Infinity and NaN both have the exponent 0x7FFF and differ in the mantissa: 0x80 in its top
    // byte for infinity, 0xC0 for NaN.
    EXPECT_NE(bytes.find(HexBytes("17 00 0E 00 00 00 00 00 00 00 00 00 00 00 00 80 FF 7F")), std::string::npos);
    EXPECT_NE(bytes.find(HexBytes("17 00 0E 00 01 00 00 00 00 00 00 00 00 00 00 C0 FF 7F")), std::string::npos);
    // The smallest denormal is 2 to the power -1074. Its biased exponent is 16383 - 1074 = 15309,
    // or 0x3BCD, with only the leading mantissa bit set.
    EXPECT_NE(bytes.find(HexBytes("17 00 0E 00 02 00 00 00 00 00 00 00 00 00 00 80 CD 3B")), std::string::npos);
    CFile file(fFolder.Path("odd.wk3").c_str(), CFile::modeRead);
    DulDataContainer back;
    ASSERT_EQ(DulInputFile::ReadFromFile(&back, &file, "odd.wk3", DulDataContainer::NoReadOptions), 1);
    double value = 0;
    int isNull = 0;
    // Fetched as a double, column first and then row, so that the check is exact and does not
    // depend on how many digits a text would show.
    back.GetValueAt(0, 2, value, isNull);
    EXPECT_EQ(value, DBL_TRUE_MIN);
    EXPECT_EQ(Cells(back)[3][0], "-1.5");
}

// Infinities and NaN read back as such from every sheet that holds them,
// never as 0.
TEST_F(WorksheetFiles, InfinitiesAndNaNReadBackAsSuch)
{
    DulDataContainer data;
    AddColumn(data, SqlDouble, 15, 15);
    // The ordinary 2.5 comes last to show that the special values do not upset the cells after
    // them.
    for (double value : {HUGE_VAL, -HUGE_VAL, std::nan(""), 2.5})
        data.SetValueAt(value, 0);
    ColumnFormats formats({"D"});
    for (Format format : {DulDataContainer::WKS, DulDataContainer::WK1, DulDataContainer::WK3,
                          DulDataContainer::WK4, DulDataContainer::BIFF2, DulDataContainer::BIFF3,
                          DulDataContainer::BIFF4}) {
        std::string path = fFolder.Path("odd.sheet");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 0), 1) << format;
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(path, back), 1) << format;
        EXPECT_EQ(Cells(back), (Grid{{"inf"}, {"-inf"}, {"nan"}, {"2.5"}})) << format;
    }
}

// Dates and times of WKS and WK1 carry the date and time formats, so a
// sheet shows 02/29/00, not 36585.
TEST_F(WorksheetFiles, WksDatesAndTimesCarryTheirFormats)
{
    DulDataContainer data;
    AddColumn(data, SqlDate, 10, 10);
    AddColumn(data, SqlTime, 8, 8);
    AddColumn(data, SqlInteger, 10, 10);
    AppendRows(data, {{"2000-02-29", "12:30:00", "7"}});
    for (Format format : {DulDataContainer::WKS, DulDataContainer::WK1}) {
        std::string bytes = Saved(fFolder, data, format, 0);
        // The patterns stop before the eight bytes of the value, so they check just the format
        // byte, column and row: 0xF9 for the date, 0xFB for the time and 0x80 for the plain
        // integer.
        EXPECT_NE(bytes.find(HexBytes("0E 00 0D 00 F9 00 00 00 00")), std::string::npos) << format;
        EXPECT_NE(bytes.find(HexBytes("0E 00 0D 00 FB 01 00 00 00")), std::string::npos) << format;
        EXPECT_NE(bytes.find(HexBytes("0E 00 0D 00 80 02 00 00 00")), std::string::npos) << format;
    }
}

// A numeric mask of its own for each of 300 columns.
CString Mask(int c)
{
    // The remainder gives 0 to 14 decimals and the quotient 1 to 20 leading digits. The pair
    // differs for each column: 17 gives "00.00", 14 gives one digit and 14 decimals, and 15 gives
    // "00".
    std::string decimals(static_cast<size_t>(c % 15), '0');
    return (std::string(static_cast<size_t>(1 + c / 15), '0') + (decimals.empty() ? "" : "." + decimals)).c_str();
}

// Column numbers are one byte: the 257th column and later are left out,
// with the output-limit warning. Formats past an 8-bit index are General.
TEST_F(WorksheetFiles, At256ColumnsTheRestIsLeftOutWithAWarning)
{
    DulDataContainer data;
    std::vector<std::string> headings;
    Grid row(1);
    for (int c = 0; c < 300; ++c) {
        AddColumn(data, SqlInteger, 10, 10);
        headings.push_back("C" + std::to_string(c));
        row[0].push_back(std::to_string(c));
    }
    AppendRows(data, row);
    ColumnFormats formats(headings);
    // Distinct masks keep the writer from sharing one number format among the columns, which is
    // what drives the format count past an 8-bit index.
    for (int c = 0; c < 300; ++c)
        ASSERT_TRUE(formats.At(c).SetEditMask(Mask(c))) << Mask(c);
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    silent->SetSilentMode(TRUE);
    for (Format format : {DulDataContainer::BIFF2, DulDataContainer::BIFF4, DulDataContainer::WKS, DulDataContainer::WK3}) {
        // Cleared for each format, so the count of one below belongs to this save alone and the
        // warning cannot be repeated per column.
        silent->ClearMessages();
        std::string path = fFolder.Path("wide.sheet");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 1), 1);
        EXPECT_EQ(silent->NumberOfMessages(), 1) << format;
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(path, back, 1), 1) << format;
        ASSERT_EQ(back.NumberOfColumns(), 256) << format;
        // Column 255 is the last that fits. Its heading and value both carry its number, so a
        // shift by one would show in either.
        EXPECT_STREQ(back.ColumnHeading(255), "C255");
        EXPECT_EQ(Cells(back)[0][255], "255.0") << format;
        if (format == DulDataContainer::BIFF2) {
            // 256 format records are the most an 8-bit index can tell apart, so the count must
            // stop there although 300 masks were set.
            EXPECT_EQ(CountRecords(ReadBytes(path), 0x001E), 256);
            EXPECT_GT(CountRecords(ReadBytes(path), 0x0044), 0);  // IXFE before cells of XF 63 and up
        }
    }
    silent->SetSilentMode(FALSE);
    silent->ClearMessages();
}

} // namespace
