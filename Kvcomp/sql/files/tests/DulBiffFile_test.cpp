// BIFF2, BIFF3 and BIFF4 worksheets: the writers' record sequence, files
// read back by xlrd, LibreOffice and our readers, fixtures built from the
// record layouts, and hostile files.
#include "SheetFiles.h"

#include "DulEditMaskManager.h"
#include "DulInputFile.h"
#include "TestLocale.h"

#include <KvlSilentModeMgr.h>
#include <mfc/CFile.h>

#include <gtest/gtest.h>

namespace {

using Format = DulDataContainer::DulDataFileFormat;

class BiffFiles : public ::testing::Test {
protected:
    // The United States locale makes the writers use code page 1252, which the expected bytes
    // below depend on.
    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

// The version word is 7; the detection test shows that the same record with version 2 is refused.
std::string Bof2()
{
    return Record(0x0009, DulSheetBytes().U16(7).U16(0x0010));
}

// From BIFF3 on the opcode tells the version, so the version word can be 0, as in the files our
// writers make.
std::string Bof3()
{
    return Record(0x0209, DulSheetBytes().U16(0).U16(0x0010).U16(0));
}

// The two ends are exclusive: 0, 3, 0, 2 covers rows 0 to 2 and columns 0 and 1.
std::string Dimensions2(unsigned firstRow, unsigned rowsEnd, unsigned firstColumn, unsigned columnsEnd)
{
    return Record(0x0000, DulSheetBytes().U16(firstRow).U16(rowsEnd).U16(firstColumn).U16(columnsEnd));
}

std::string Dimensions3(unsigned firstRow, unsigned rowsEnd, unsigned firstColumn, unsigned columnsEnd)
{
    return Record(0x0200, DulSheetBytes().U16(firstRow).U16(rowsEnd).U16(firstColumn).U16(columnsEnd).U16(0));
}

// BIFF2 cells: row, column, three attribute bytes; BIFF3: row, column, XF.
DulSheetBytes At2(unsigned row, unsigned column)
{
    return DulSheetBytes().U16(row).U16(column).U8(0).U8(0).U8(0);
}

DulSheetBytes At3(unsigned row, unsigned column)
{
    return DulSheetBytes().U16(row).U16(column).U16(0);
}

// The length takes one byte, so a BIFF2 label holds at most 255 bytes. The BIFF3 record uses a
// word for it.
std::string Label2(unsigned row, unsigned column, const std::string& text)
{
    return Record(0x0004, At2(row, column).U8(static_cast<unsigned>(text.size())).Bytes(text));
}

std::string Number2(unsigned row, unsigned column, double value)
{
    return Record(0x0003, At2(row, column).Double(value));
}

// The two low bits of the value say how to decode it. Bit 0 means divide by 100; bit 1 means the
// upper 30 bits are a signed integer, otherwise they are the top bits of a double whose remaining
// bits are zero.
std::string Rk(unsigned row, unsigned column, uint32_t value)
{
    return Record(0x027E, At3(row, column).U32(value));
}

// A FORMULA result: eight bytes, then a token of no meaning.
std::string Formula2(unsigned row, unsigned column, const std::string& result)
{
    // A result that ends in FF FF is not a number; its first byte then tells a text (0), a boolean
    // (1) or an error (2). After the result come a flag byte and the length of the token, one byte
    // each.
    return Record(0x0006, At2(row, column).Bytes(result).U8(0).U8(1).U8(0x1E));
}

std::string Formula3(unsigned row, unsigned column, const std::string& result)
{
    // Differs from BIFF2 in the cell header and in the two fields after the result, which are
    // words here.
    return Record(0x0206, At3(row, column).Bytes(result).U16(0).U16(1).U8(0x1E));
}

const std::string kEof = Record(0x000A, DulSheetBytes());

// options are the read options, where 1 takes the first row as headings. rows is what the
// container must hold afterwards, for reads that fail as well.
struct SheetCase {
    const char* name;
    std::string bytes;
    int options;
    Grid rows;
};

// The rows are compared whatever the result is, so a failing read is also checked for what it
// leaves in the container.
void ExpectReads(const TempFolder& folder, const SheetCase& c, int result)
{
    DulDataContainer container;
    EXPECT_EQ(ReadDataBytes(folder, "case.xls", c.bytes, container, c.options), result) << c.name;
    EXPECT_EQ(Cells(container), c.rows) << c.name;
}

// The two-column, three-row report of the golden file.
void FillSmall(DulDataContainer& data)
{
    AddColumn(data, SqlInteger, 10, 10);
    AddColumn(data, SqlVarChar, 20, 20);
    // The three rows bring out a character beyond ASCII, a null number and trailing blanks, which
    // the writer strips.
    AppendRows(data, {{"1", "a"}, {"2", "Zo\xc3\xab"}, {kNull, "b  "}});
}

// Compares the whole file byte by byte, so a change to the order, the length or the content of a
// record shows up here.
TEST_F(BiffFiles, Biff2RecordSequenceOfASmallReport)
{
    DulDataContainer data;
    FillSmall(data);
    ColumnFormats formats({"Id", "Name"});
    // The font has height 0, and the expected FONT record still carries C8 00, which is 200
    // twentieths of a point, or 10 points.
    LOGFONT font = {};
    strcpy(font.lfFaceName, "Arial");
    formats.At(0).SetDataFont(font, 0);
    ASSERT_EQ(SaveDataFile(fFolder.Path("small.xls"), data, formats, DulDataContainer::BIFF2, 1), 1);

    // The record for General stands apart from the loop. With the 20 texts below there are 21
    // records, while the FORMATCOUNT record says 20.
    std::string formatRecords = HexBytes("1E 00 08 00 07 47 65 6E 65 72 61 6C");
    for (const char* text : {"0", "0.00", "#,##0", "#,##0.00", "$#,##0 );($#,##0)", "$#,##0 );[Red] ($#,##0)",
                             "$#,##0.00 );($#,##0.00)", "$#,##0.00 );[Red] ($#,##0.00)", "0%", "0.00%", "0.00E+00",
                             "m/d/yy", "d-mmm-yy", "d-mmm", "mmm-yy", "h:mm AM/PM", "h:mm:ss AM/PM", "h:mm",
                             "h:mm:ss", "m/d/yy h:mm"}) {
        std::string t = text;
        // Opcode, a two-byte body length, then the text with its length byte in front: "0.00"
        // gives 1E 00 05 00 04 and the four characters.
        formatRecords += HexBytes("1E 00") + static_cast<char>(t.size() + 1) + '\0' + static_cast<char>(t.size()) + t;
    }
    // A BIFF2 cell has 7 bytes before its content. The label "Id" therefore has length 0A (7, a
    // length byte and 2 characters) and a number has length 0F (7 and an 8-byte double).
    // DIMENSIONS counts the heading row, so three data rows give 4.
    std::string expected = HexBytes("09 00 04 00 07 00 10 00"              // BOF
                                    "42 00 02 00 E4 04"                    // CODEPAGE 1252
                                    "31 00 0A 00 C8 00 00 00 05 41 72 69 61 6C" // FONT Arial
                                    "45 00 02 00 00 00"                    // EFONT
                                    "1F 00 02 00 14 00") +                 // FORMATCOUNT 20
                           formatRecords +
                           HexBytes("43 00 04 00 00 00 00 01"              // XF General left, centre, right
                                    "43 00 04 00 00 00 00 02"
                                    "43 00 04 00 00 00 00 03"
                                    "24 00 04 00 00 00 00 14"              // COLWIDTH 20 characters
                                    "24 00 04 00 01 01 00 14"
                                    "00 00 08 00 00 00 04 00 00 00 02 00"  // DIMENSIONS 0, 4, 0, 2
                                    "04 00 0A 00 00 00 00 00 01 00 00 02 49 64"          // Id, centred
                                    "04 00 0C 00 00 00 01 00 01 00 00 04 4E 61 6D 65"    // Name
                                    "18 00 15 00 00 00 00 08 07 44 61 74 61 62 61 73 65" // NAME Database
                                    "2D 00 00 03 00 00 01 07"
                                    "03 00 0F 00 01 00 00 00 00 00 00 00 00 00 00 00 00 F0 3F" // 1.0
                                    "04 00 09 00 01 00 01 00 00 00 00 01 61"
                                    "03 00 0F 00 02 00 00 00 00 00 00 00 00 00 00 00 00 00 40" // 2.0
                                    "04 00 0B 00 02 00 01 00 00 00 00 03 5A 6F EB"           // Zoe in 1252
                                    "01 00 07 00 03 00 00 00 00 00 00"                       // BLANK
                                    "04 00 09 00 03 00 01 00 00 00 00 01 62"                 // blanks stripped
                                    "0A 00 00 00");
    EXPECT_EQ(ReadBytes(fFolder.Path("small.xls")), expected);
}

// A format without a font face names the sheet programs' default font.
TEST_F(BiffFiles, FontRecordsNameAFont)
{
    DulDataContainer data;
    FillSmall(data);
    ColumnFormats formats({"Id", "Name"});
    for (auto format : {DulDataContainer::BIFF2, DulDataContainer::BIFF3, DulDataContainer::BIFF4}) {
        ASSERT_EQ(SaveDataFile(fFolder.Path("font.xls"), data, formats, format, 1), 1);
        // The length byte 5 is searched for together with the name. The literal is split because
        // the A would otherwise be read as a further digit of the hex escape.
        EXPECT_NE(ReadBytes(fFolder.Path("font.xls")).find("\x05" "Arial"), std::string::npos) << format;
    }
}

TEST_F(BiffFiles, LaterVersionsWriteTheirOwnRecords)
{
    DulDataContainer data;
    FillSmall(data);
    ColumnFormats formats({"Id", "Name"});
    // Right alignment gives the second column an extended format of its own. Its number is 13 hex,
    // or 19, the first one after the 16 + 3 that are written in any case.
    formats.At(1).SetDataAlignment(DulFormatInfo::Right);
    // start is compared with the beginning of the file, while cells may stand anywhere in it. For
    // BIFF3 that is the first data row: the number 1.0 and the label "a", whose length is a word.
    // For BIFF4 it is the row record of row 0, with columns 0 up to but not including 2.
    const struct {
        Format format;
        std::string start;
        std::string cells;
    } cases[] = {
        {DulDataContainer::BIFF3, HexBytes("09 02 06 00 00 00 10 00 00 00 42 00 02 00 E4 04"),
         HexBytes("03 02 0E 00 01 00 00 00 10 00 00 00 00 00 00 00 F0 3F"
                  "04 02 09 00 01 00 01 00 13 00 01 00 61")},
        {DulDataContainer::BIFF4, HexBytes("09 04 06 00 00 00 10 00 00 00 42 00 02 00 E4 04"),
         HexBytes("08 02 10 00 00 00 00 00 02 00 B1 03 00 00 00 00 40 00 00 00")},
    };
    for (const auto& c : cases) {
        ASSERT_EQ(SaveDataFile(fFolder.Path("v.xls"), data, formats, c.format, 1), 1);
        std::string bytes = ReadBytes(fFolder.Path("v.xls"));
        EXPECT_EQ(bytes.substr(0, c.start.size()), c.start) << c.format;
        EXPECT_NE(bytes.find(c.cells), std::string::npos) << c.format;
        // The end record has to be the last four bytes, with nothing after it.
        EXPECT_EQ(bytes.substr(bytes.size() - 4), HexBytes("0A 00 00 00"));
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(fFolder.Path("v.xls"), back, 1), 1);
        EXPECT_STREQ(back.ColumnName(1), "Name");
        // The integers come back as 1.0 and 2.0 because the file stores them as doubles, and "b"
        // has lost its trailing blanks.
        EXPECT_EQ(Cells(back), (Grid{{"1.0", "a"}, {"2.0", "Zo\xc3\xab"}, {kNull, "b"}}));
    }
}

// A new mask is written once; a later column shares the first column's XF
// only with the same alignment.
TEST_F(BiffFiles, ColumnsShareFormatsAndExtendedFormats)
{
    DulEditMaskManager masks;
    DulDataContainer data;
    for (int c = 0; c < 3; ++c)
        AddColumn(data, SqlDouble, 15, 15);
    AppendRows(data, {{"1.5", "2.5", "3.5"}});
    ColumnFormats formats({"A", "B", "C"});
    for (int c = 0; c < 3; ++c)
        ASSERT_TRUE(formats.At(c).SetEditMask("0.000"));
    // Same mask as the other two columns but another alignment, so the third column shares their
    // number format and not their extended format.
    formats.At(2).SetDataAlignment(DulFormatInfo::Right);
    // The first two columns share one extended format and the third needs its own, which adds 2 to
    // the fixed ones: 3 in BIFF2, 16 + 3 in BIFF3.
    const struct {
        Format format;
        int xfs;
    } cases[] = {{DulDataContainer::BIFF2, 3 + 2}, {DulDataContainer::BIFF3, 16 + 3 + 2}};
    for (const auto& c : cases) {
        ASSERT_EQ(SaveDataFile(fFolder.Path("f.xls"), data, formats, c.format, 0), 1);
        std::string bytes = ReadBytes(fFolder.Path("f.xls"));
        // General, the 20 built-in formats and the one new mask make 22, although three columns
        // use that mask.
        EXPECT_EQ(CountRecords(bytes, 0x001E), 22) << c.format;
        EXPECT_EQ(CountRecords(bytes, c.format == DulDataContainer::BIFF2 ? 0x0043 : 0x0243), c.xfs) << c.format;
    }
}

TEST_F(BiffFiles, JapaneseLocaleWritesCodePage932)
{
    // Replaces the fixture's locale until the end of the test, so writing and reading back both
    // happen under the Japanese one.
    TestLocale japanese(JapaneseItems());
    DulDataContainer data;
    AddColumn(data, SqlVarChar, 20, 20);
    AppendRows(data, {{"\xe6\x97\xa5\xe6\x9c\xac"}});
    ColumnFormats formats({"T"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("ja.xls"), data, formats, DulDataContainer::BIFF3, 0), 1);
    std::string bytes = ReadBytes(fFolder.Path("ja.xls"));
    // The BIFF3 BOF takes 10 bytes, 4 of header and 6 of body, so CODEPAGE starts at offset 10. A4
    // 03 is 932 with the low byte first.
    EXPECT_EQ(bytes.substr(10, 6), HexBytes("42 00 02 00 A4 03"));
    // The length word counts bytes and not characters: the two characters take two bytes each,
    // which gives 4.
    EXPECT_NE(bytes.find(HexBytes("04 00 93 FA 96 7B")), std::string::npos);
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(fFolder.Path("ja.xls"), back), 1);
    EXPECT_EQ(Cells(back), (Grid{{"\xe6\x97\xa5\xe6\x9c\xac"}}));
}

TEST_F(BiffFiles, LabelsAreCutWholeCharactersAt255Bytes)
{
    DulDataContainer data;
    AddColumn(data, SqlVarChar, 400, 400);
    std::string text = "x";
    for (int i = 0; i < 300; ++i)
        text += "\xc3\xa9";
    AppendRows(data, {{text}, {"\xe2\x82\xac\xe4\xb8\x80"}});
    ColumnFormats formats({"T"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("long.xls"), data, formats, DulDataContainer::BIFF2, 0), 1);
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(fFolder.Path("long.xls"), back), 1);
    // The limit counts bytes in code page 1252, where the accented letter takes one: 255 bytes
    // hold the x and 254 letters. Read back as UTF-8 these letters take two bytes each, hence 1 +
    // 2 * 254.
    EXPECT_EQ(Cells(back)[0][0], text.substr(0, 1 + 2 * 254));
    // The euro sign exists in code page 1252 and survives; the Chinese character does not and
    // turns into a question mark.
    EXPECT_EQ(Cells(back)[1][0], "\xe2\x82\xac?");
}

// The row limit: 65,534 data rows below the headings, the warning once;
// xlrd reads each version, and so do our readers.
TEST_F(BiffFiles, FilesAtTheRowLimitReadBackInXlrdAndOurReaders)
{
    DulDataContainer data;
    // 66 rows more than fit. With the heading row the file has 65,535 rows, the largest row end
    // that the 16-bit field of DIMENSIONS can hold.
    FillMixed(data, 65600);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    DulDataContainer kept;
    // Filled separately with the rows that should survive. This relies on FillMixed producing the
    // same first rows whatever the count.
    FillMixed(kept, 65534);
    WriteHexGrid(fFolder.Path("values.hex"), SheetValues(kept, "CP1252"));
    Grid expected = SheetCells(kept, "CP1252");
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    silent->SetSilentMode(TRUE);
    for (Format format : {DulDataContainer::BIFF2, DulDataContainer::BIFF3, DulDataContainer::BIFF4}) {
        // Cleared before each save, so that the count below belongs to one file and proves that
        // the warning does not repeat for each row left out.
        silent->ClearMessages();
        std::string path = fFolder.Path("limit.xls");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 1), 1);
        EXPECT_EQ(silent->NumberOfMessages(), 1) << format;
        EXPECT_EQ(RunSheets("xlrd-check " + path + " " + fFolder.Path("values.hex") + " 1"), 0) << format;
        // A fatal failure inside the helper ends only the helper; the macro makes it end this test
        // as well.
        ASSERT_NO_FATAL_FAILURE(ExpectMixedRowsReadBack(path, expected, format));
    }
    // The manager is a single shared instance, so its mode and messages are put back for the tests
    // that follow.
    silent->SetSilentMode(FALSE);
    silent->ClearMessages();
}

// LibreOffice opens all three versions; what it takes is in the README.
TEST_F(BiffFiles, LibreOfficeOpensEveryVersion)
{
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    DulDataContainer data;
    FillMixed(data, 2000);
    ColumnFormats formats({"I", "D", "N", "T", "Day", "Stamp", "B", "Big"});
    WriteHexGrid(fFolder.Path("values.hex"), SheetValues(data, "CP1252"));
    const char* names[] = {"v2.xls", "v3.xls", "v4.xls"};
    std::string paths;
    for (Format format : {DulDataContainer::BIFF2, DulDataContainer::BIFF3, DulDataContainer::BIFF4}) {
        // The enum value itself is the index, so this depends on BIFF2, BIFF3 and BIFF4 being 0, 1
        // and 2.
        std::string name = names[format];
        ASSERT_EQ(SaveDataFile(fFolder.Path(name), data, formats, format, 1), 1);
        paths += " " + fFolder.Path(name);
    }
    // The three files go to one run of the script. paths starts with a blank, so it can follow the
    // last option directly.
    EXPECT_EQ(RunSheets("lo-check-many " + fFolder.Path("lo") + " " + fFolder.Path("values.hex") + " 1 1e-15 lf" +
                        paths),
              0);
}

// LibreOffice writes BIFF8 workbooks only (its BIFF5 export is gone).
TEST_F(BiffFiles, WorkbooksOfLaterVersionsAreNoKnownFormat)
{
    if (!HasLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    WriteBytes(fFolder.Path("in.csv"), "a,b\n1,2\n");
    for (const char* filter : {"MS Excel 97"}) {
        // The filter name contains blanks, so it is put in single quotes for the shell.
        ASSERT_EQ(RunSheets(std::string("lo-workbook ") + fFolder.Path("in.csv") + " " + fFolder.Path("wb") + " '" +
                            filter + "'"),
                  0);
        std::string path = fFolder.Path("wb/in.xls");
        CFile file(path.c_str(), CFile::modeRead);
        // A BIFF8 workbook is wrapped in a compound file, so it does not begin with a BOF record.
        // Both the detection and the reading itself have to refuse it.
        EXPECT_EQ(DulInputFile::GetFileFormat(&file, path.c_str()), DulDataContainer::kNoKnownFormat) << filter;
        DulDataContainer container;
        EXPECT_EQ(ReadDataFile(path, container), 0) << filter;
    }
}

TEST_F(BiffFiles, DetectionTakesTheBofOfEachVersion)
{
    // The opcode tells the versions apart, but for BIFF2 the version word counts as well. A BOF
    // with no record after it is not enough to be recognised.
    const struct {
        const char* name;
        std::string bytes;
        unsigned format;
    } cases[] = {
        {"BIFF2", Bof2() + kEof, DulDataContainer::BIFF2},
        {"BIFF3", Bof3() + kEof, DulDataContainer::BIFF3},
        {"BIFF4", Record(0x0409, DulSheetBytes().U16(0).U16(0x10).U16(0)) + kEof, DulDataContainer::BIFF4},
        {"BIFF2 of version 2", Record(0x0009, DulSheetBytes().U16(2).U16(0x10)) + kEof,
         DulDataContainer::kNoKnownFormat},
        {"BIFF5 BOF", Record(0x0809, DulSheetBytes().U16(0x0500).U16(0x10).U16(0).U16(0)) + kEof,
         DulDataContainer::kNoKnownFormat},
        {"a BOF alone", Bof2(), DulDataContainer::kNoKnownFormat},
    };
    for (const auto& c : cases) {
        WriteBytes(fFolder.Path("d.xls"), c.bytes);
        CFile file(fFolder.Path("d.xls").c_str(), CFile::modeRead);
        // The name passed is the same for all the cases, so the difference can only come from the
        // content.
        EXPECT_EQ(DulInputFile::GetFileFormat(&file, "d.xls"), c.format) << c.name;
    }
}

// The start of a BIFF2 sheet of three rows and two columns, to which the cases below add their
// cells.
const std::string kRows2 = Bof2() + Dimensions2(0, 3, 0, 2);

TEST_F(BiffFiles, CellsOfEveryKindRead)
{
    // This result says that the formula gave a text, which follows in a STRING record of its own:
    // opcode 0007 in BIFF2, 0207 in BIFF3. A formula whose STRING record never comes reads as
    // null.
    const std::string textResult = HexBytes("00 00 00 00 00 00 FF FF");
    // The four RK values are the top half of 1.5; the top half of 12345.0 with the divide bit,
    // 123.45; FFFFFFE6, which is -26 and shifted right by two gives -7; and the integer 12345 with
    // both bits, 123.45. INTEGER is unsigned, so 40000 stays positive. Errors read as nulls. Cells
    // are placed relative to the start of DIMENSIONS: row 1, column 3 of a range from row 1,
    // column 2 lands in row 0, column 1. Gaps before a later cell are filled with nulls.
    const SheetCase cases[] = {
        {"RK of the four kinds", Bof3() + Dimensions3(0, 1, 0, 4) + Rk(0, 0, 0x3FF80000) +
                                     Rk(0, 1, 0x40C81C80 | 1) + Rk(0, 2, 0xFFFFFFE6) + Rk(0, 3, 12345u << 2 | 3) + kEof,
         0, {{"1.5", "123.45", "-7", "123.45"}}},
        {"INTEGER, BOOLERR and BLANK", Bof2() + Dimensions2(0, 1, 0, 4) +
                                           Record(0x0002, At2(0, 0).U16(40000)) + Record(0x0005, At2(0, 1).U8(1).U8(0)) +
                                           Record(0x0005, At2(0, 2).U8(7).U8(1)) + Record(0x0001, At2(0, 3)) + kEof,
         0, {{"40000", "1", kNull, kNull}}},
        {"FORMULA results in BIFF2", Bof2() + Dimensions2(0, 1, 0, 5) + Formula2(0, 0, DulSheetBytes().Double(2.5).Body()) +
                                         Formula2(0, 1, textResult) + Record(0x0007, DulSheetBytes().U8(2).Bytes("hi")) +
                                         Formula2(0, 2, HexBytes("01 00 01 00 00 00 FF FF")) +
                                         Formula2(0, 3, HexBytes("02 00 07 00 00 00 FF FF")) +
                                         Formula2(0, 4, textResult) + kEof,
         0, {{"2.5", "hi", "1", kNull, kNull}}},
        {"FORMULA text in BIFF3 after another record", Bof3() + Dimensions3(0, 1, 0, 1) + Formula3(0, 0, textResult) +
                                                           Record(0x00BC, DulSheetBytes().U16(0)) +
                                                           Record(0x0207, DulSheetBytes().U16(3).Bytes("abc")) + kEof,
         0, {{"abc"}}},
        {"a range starting at column 2", Bof2() + Dimensions2(1, 3, 2, 4) + Label2(1, 3, "b") + Number2(2, 2, 4) + kEof,
         0, {{kNull, "b"}, {"4.0", kNull}}},
        // The rows past the last cell hold nothing and are not filled.
        {"DIMENSIONS past the last cell", kRows2 + Label2(0, 0, "x") + kEof, 0, {{"x", kNull}}},
        {"Windows-1252 without a CODEPAGE", kRows2 + Label2(0, 0, "\xe9\x80") + Label2(2, 1, "z") + kEof, 0,
         {{"\xc3\xa9\xe2\x82\xac", kNull}, {kNull, kNull}, {kNull, "z"}}},
        {"CODEPAGE 932", Bof2() + Record(0x0042, DulSheetBytes().U16(932)) + Dimensions2(0, 1, 0, 1) +
                             Label2(0, 0, "\x93\xfa\x96\x7b") + kEof,
         0, {{"\xe6\x97\xa5\xe6\x9c\xac"}}},
        {"heading row of labels", kRows2 + Label2(0, 0, "A") + Label2(0, 1, "B") + Number2(1, 0, 1) + Label2(2, 1, "y") + kEof,
         1, {{"1.0", kNull}, {kNull, "y"}}},
        {"heading row read as data without the option", kRows2 + Label2(0, 0, "A") + Label2(0, 1, "B") + kEof, 0,
         {{"A", "B"}}},
        {"DIMENSIONS of 65,535 rows around one cell", Bof2() + Dimensions2(0, 65535, 0, 2) + Label2(0, 0, "x") + kEof, 0,
         {{"x", kNull}}},
    };
    for (const SheetCase& c : cases)
        ExpectReads(fFolder, c, 1);
}

TEST_F(BiffFiles, HeadingCellsOfEveryKindNameTheirColumns)
{
    // In a BOOLERR record the first byte is the value or the error code and the second tells which
    // of the two it is. The last of the five columns gets no heading cell.
    std::string bytes = Bof2() + Dimensions2(0, 2, 0, 5) + Number2(0, 0, 2.5) + Record(0x0005, At2(0, 1).U8(1).U8(0)) +
                        Record(0x0005, At2(0, 2).U8(7).U8(1)) + Record(0x0002, At2(0, 3).U16(9)) +
                        Label2(1, 0, "x") + kEof;
    DulDataContainer container;
    ASSERT_EQ(ReadDataBytes(fFolder, "h.xls", bytes, container, 1), 1);
    // As headings the boolean and the error turn into their texts, while the same cells in a data
    // row read as 1 and null. A column without a heading cell gets an empty name.
    const char* names[] = {"2.5", "TRUE", "#DIV/0!", "9", ""};
    for (int c = 0; c < 5; ++c) {
        EXPECT_STREQ(container.ColumnName(c), names[c]);
        EXPECT_STREQ(container.ColumnHeading(c), names[c]);
    }
    EXPECT_EQ(Cells(container), (Grid{{"x", kNull, kNull, kNull, kNull}}));
}

TEST_F(BiffFiles, HostileFilesFailAndKeepTheCompleteRows)
{
    // A whole first row. Most cases put their fault after it, and it has to be still there when
    // the read fails.
    const std::string row0 = Label2(0, 0, "a") + Label2(0, 1, "b");
    const Grid kept = {{"a", "b"}};
    // A row counts as complete once reading has passed its last column; a row broken off earlier
    // is dropped. With the end record missing after row 1, column 0, row 0 alone remains. In the
    // case of the cell before the one read, row 2 had already got its last column, so it stays,
    // along with the empty row 1 before it. A fault in the first row, in DIMENSIONS or in the
    // heading row leaves no rows.
    const SheetCase cases[] = {
        {"a record length past the file", kRows2 + row0 + HexBytes("04 00 40 00 01 00 00 00"), 0, kept},
        {"a label length past its record", kRows2 + row0 + Record(0x0004, At2(1, 0).U8(50).Bytes("short")) + kEof, 0, kept},
        {"a BIFF3 label length past its record", Bof3() + Dimensions3(0, 2, 0, 1) +
                                                     Record(0x0204, At3(0, 0).U16(9).Bytes("ab")) + kEof, 0, {}},
        {"a cell record too short", kRows2 + row0 + Record(0x0003, At2(1, 0).U16(0)) + kEof, 0, kept},
        {"a cell before DIMENSIONS", Bof2() + Label2(0, 0, "a") + Dimensions2(0, 3, 0, 2) + kEof, 0, {}},
        {"a cell past the last column", kRows2 + row0 + Label2(1, 2, "c") + kEof, 0, kept},
        {"a row past the last row", kRows2 + row0 + Label2(3, 0, "c") + kEof, 0, kept},
        {"a cell before the one read", kRows2 + row0 + Label2(2, 1, "c") + Label2(2, 0, "d") + kEof, 0,
         {{"a", "b"}, {kNull, kNull}, {kNull, "c"}}},
        {"DIMENSIONS of 0 x 0", Bof2() + Dimensions2(0, 0, 0, 0) + kEof, 0, {}},
        {"DIMENSIONS past 256 columns", Bof2() + Dimensions2(0, 1, 0, 300) + kEof, 0, {}},
        {"DIMENSIONS reversed", Bof2() + Dimensions2(5, 3, 0, 1) + kEof, 0, {}},
        {"a second DIMENSIONS", kRows2 + row0 + Dimensions2(0, 3, 0, 2) + kEof, 0, kept},
        {"no DIMENSIONS", Bof2() + kEof, 0, {}},
        {"a missing end record", kRows2 + row0 + Label2(1, 0, "c"), 0, kept},
        {"a missing end record in the heading row", kRows2 + Label2(0, 0, "h"), 1, {}},
    };
    for (const SheetCase& c : cases)
        ExpectReads(fFolder, c, 0);
}

} // namespace
