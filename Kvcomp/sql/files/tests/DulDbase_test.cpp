// dBASE tables and fixed-width text: the layouts written, the hostile files
// the readers refuse, and round trips through dbfread, the dbf package and
// LibreOffice.
#include "DataFileFixture.h"
#include "DulDbaseFile.h"
#include "DulSheetText.h"

#include "TestLocale.h"

#include <KvlSilentModeMgr.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace {

// Each test gets a new fixture, and with it its own folder. Members are built in the order
// declared and destroyed in reverse, so the locale is set up before the texts and outlasts them.
class Dbase : public ::testing::Test {
protected:
    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

// Reads a 16-bit number stored low byte first; at + 1 must lie inside the string. The casts matter
// where char is signed: the header length 129 is stored as 0x81 0x00, and 0x81 would otherwise
// count as -127.
unsigned Word(const std::string& bytes, size_t at)
{
    return static_cast<unsigned char>(bytes[at]) | (static_cast<unsigned char>(bytes[at + 1]) << 8);
}

// A dBASE III table of the given fields ("NAME", type, length) and records
// (status byte included).
std::string Dbase3(const std::vector<DulDbaseField>& fields, const std::vector<std::string>& records,
                   unsigned char languageByte = 0)
{
    // Starts at 1 for the status byte in front of each record. For kFields the length is 1 + 5 + 4
    // + 1 = 11.
    unsigned recordLength = 1;
    for (const DulDbaseField& field : fields)
        recordLength += field.length;
    std::string bytes(32, '\0');
    bytes[0] = 3;
    // Month and day are set because a zero month or day is no date, and the format check looks at
    // the date.
    bytes[2] = 1;
    bytes[3] = 1;
    // Only the low byte of the record count is filled, so a table made here can have at most 255
    // records.
    bytes[4] = static_cast<char>(records.size());
    // 32 bytes of header, 32 for each field and 1 for the terminator: three fields give 96 + 33 =
    // 129, which is also the offset of the first record.
    unsigned headerLength = 32 * static_cast<unsigned>(fields.size()) + 33;
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    bytes[10] = static_cast<char>(recordLength & 0xFF);
    bytes[11] = static_cast<char>(recordLength >> 8);
    bytes[29] = static_cast<char>(languageByte);
    for (const DulDbaseField& field : fields) {
        std::string descriptor(32, '\0');
        // The name has the first 11 bytes of the descriptor. It may have at most 10 bytes, so that
        // a NUL follows it and the type at 11 stays clear of it.
        memcpy(descriptor.data(), field.name.data(), field.name.size());
        descriptor[11] = field.type;
        descriptor[16] = static_cast<char>(field.length);
        descriptor[17] = static_cast<char>(field.decimals);
        bytes += descriptor;
    }
    // The carriage return ends the list of descriptors; the records follow directly.
    bytes += '\r';
    for (const std::string& record : records)
        bytes += record;
    return bytes + '\x1a';
}

// In a record the status byte is at 0, NAME at 1 to 5, QTY at 6 to 9 and OK at 10.
const std::vector<DulDbaseField> kFields = {{"NAME", 'C', 5, 0}, {"QTY", 'N', 4, 1}, {"OK", 'L', 1, 0}};

TEST_F(Dbase, FieldsReadAsTheirTypesWithBlanksAsNull)
{
    auto record = [](const char* name, const char* qty, const char* ok) { return std::string(" ") + name + qty + ok; };
    // The last record trades its leading blank for "*", the mark of a deleted record.
    std::string bytes = Dbase3(kFields, {record("abc  ", " 1.5", "T"), record("x    ", "  -2", "y"),
                                         record("     ", "    ", "f"), record("zz   ", "    ", "?"),
                                         "*" + record("q    ", " 2.0", "N").substr(1)});
    DulDataContainer container;
    ASSERT_EQ(ReadDataBytes(fFolder, "t.dbf", bytes, container), 1);
    EXPECT_EQ(container.ColumnDataType(1), SqlDouble);
    EXPECT_EQ(container.ColumnDataType(2), SqlBit);
    EXPECT_STREQ(container.ColumnHeading(1), "QTY");
    Grid cells = Cells(container);
    // The record marked as deleted is read like the others, so there are five rows.
    ASSERT_EQ(cells.size(), 5u);
    // Character fields keep their padding, and one of only blanks stays a text of blanks. A blank
    // number and a "?" in a logical field are null instead.
    EXPECT_EQ(cells[0][0], "abc  ");
    EXPECT_EQ(atof(cells[0][1].c_str()), 1.5);
    EXPECT_EQ(cells[0][2], "1");
    EXPECT_EQ(atof(cells[1][1].c_str()), -2.0);
    EXPECT_EQ(cells[1][2], "1");
    EXPECT_EQ(cells[2][0], "     ");
    EXPECT_EQ(cells[2][1], kNull);
    EXPECT_EQ(cells[2][2], "0");
    EXPECT_EQ(cells[3][2], kNull);
    EXPECT_EQ(cells[4][2], "0");
}

TEST_F(Dbase, TextsReadByTheCodePageTheHeaderDeclares)
{
    const std::vector<DulDbaseField> fields = {{"NAME", 'C', 6, 0}};
    // The byte 0xE9 tells the code pages apart: it is a Greek theta in DOS 437 and an accented e
    // in Windows-1252. Where the header declares nothing, bytes that form valid UTF-8 are read as
    // such, and others by the user's code page.
    const struct {
        const char* name;
        unsigned char languageByte;
        std::string field;
        const char* text;
    } cases[] = {
        {"Windows-1252", 0x03, "caf\xe9\x80 ", "caf\xc3\xa9\xe2\x82\xac"},
        {"DOS 437", 0x01, "\x82t\xe9   ", "\xc3\xa9t\xce\x98"},
        {"Shift-JIS", 0x13, "\x93\xfa\x96\x7b  ", "\xe6\x97\xa5\xe6\x9c\xac"},
        {"none declared, UTF-8", 0x00, "caf\xc3\xa9 ", "caf\xc3\xa9"},
        {"none declared, not UTF-8", 0x00, "caf\xe9  ", "caf\xc3\xa9"},
    };
    for (const auto& c : cases) {
        DulDataContainer container;
        // The blank in front of the field is the status byte of a live record.
        ASSERT_EQ(ReadDataBytes(fFolder, "cp.dbf", Dbase3(fields, {" " + c.field}, c.languageByte), container), 1)
            << c.name;
        std::string got = Cells(container)[0][0];
        // Cuts the padding. For a text of only blanks find_last_not_of gives npos, and npos + 1 is
        // 0, so the result is empty.
        EXPECT_EQ(got.substr(0, got.find_last_not_of(' ') + 1), c.text) << c.name;
    }
}

// Texts go out in the user's code page, which byte 29 declares; floating
// values keep their fractions and exponents in N fields with decimals.
TEST_F(Dbase, WrittenTablesDeclareTheirCodePageAndKeepFractions)
{
    DulDataContainer data;
    AddColumn(data, SqlVarChar, 12, 12);
    AddColumn(data, SqlDouble, 15, 15);
    AddColumn(data, SqlReal, 7, 7);
    AppendRows(data, {{"caf\xc3\xa9", "-2.5", "0.5"},
                      {"\xe6\x97\xa5\xe6\x9c\xac", "3.14159265358979", "-1.25"},
                      {"x", "1e+300", "3e+38"},
                      {"y", "-1.23456789012345e-300", "1e-30"}});
    // The two Japanese characters don't exist in Windows-1252, and each becomes one "?", not one
    // for each of its UTF-8 bytes.
    const Grid expected = {{"caf\xc3\xa9", "-2.5", "0.5"},
                           {"??", "3.14159265358979", "-1.25"},
                           {"x", "1e+300", "3e+38"},
                           {"y", "-1.23456789012345e-300", "1e-30"}};
    WriteHexGrid(fFolder.Path("expected.hex"), expected);
    ColumnFormats formats({"Name", "Dbl", "Real"});
    for (auto format : {DulDataContainer::DBASE3, DulDataContainer::DBASE4}) {
        std::string path = fFolder.Path("values.dbf");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 0), 1);
        std::string bytes = ReadBytes(path);
        EXPECT_EQ(bytes[29], '\x03') << format;
        EXPECT_NE(bytes.find("caf\xe9"), std::string::npos) << format;
        // The tolerance is needed because a number field has 19 characters at most here:
        // -1.23456789012345e-300 is stored as -1.23456789012e-300, a relative error of about
        // 3e-12.
        EXPECT_EQ(RunReaders("dbf-check " + path + " " + fFolder.Path("expected.hex") + " 1e-11"), 0) << format;
        EXPECT_EQ(RunReaders("dbf-package-check " + path + " " + fFolder.Path("expected.hex") + " 1e-11"), 0)
            << format;
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(path, back), 1);
        Grid got = Cells(back);
        ASSERT_EQ(got.size(), expected.size());
        for (size_t r = 0; r < got.size(); ++r) {
            EXPECT_EQ(got[r][0].substr(0, got[r][0].find_last_not_of(' ') + 1), expected[r][0]) << r;
            // Compared by their ratio, since an absolute difference would let any tiny number pass
            // for 1e-300. This needs expected values other than zero.
            for (int c : {1, 2})
                EXPECT_TRUE(std::abs(atof(got[r][c].c_str()) / atof(expected[r][c].c_str()) - 1) < 1e-11)
                    << got[r][c];
        }
    }
}

TEST_F(Dbase, HostileTablesFailAndKeepTheCompleteRecords)
{
    // The file is 152 bytes long: a header of 129, two records of 11 and the end mark. The offsets
    // in the cases below count on this layout.
    std::string good = Dbase3(kFields, {" abc   1.5T", " def   2.5F"});
    // Gives a copy of the good table with one byte changed, so each case has a single fault.
    auto with = [&](size_t at, char value) {
        std::string bytes = good;
        bytes[at] = value;
        return bytes;
    };
    std::string noTerminator = good;
    // Offset 128 follows the header and three descriptors and holds the terminator.
    noTerminator[32 * 4] = 'X';
    // 255 is the largest length the one-byte field can hold, and would be -1 if read as signed.
    // The record is 256 bytes long, so its length also needs the high byte.
    std::string wide = Dbase3({{"W", 'C', 255, 0}}, {" " + std::string(255, 'w')});
    const struct {
        const char* name;
        std::string bytes;
        // The rows the container still holds after the read has failed. Cutting 5 bytes leaves
        // 147: the first record ends at 140 and is kept, the second would end at 151 and is
        // dropped. Faults in the header leave no rows at all.
        size_t rowsKept;
    } cases[] = {
        {"cut header", good.substr(0, 40), 0},
        {"cut record", good.substr(0, good.size() - 5), 1},
        {"record count past the end", with(4, 9), 2},
        {"header length past the file", with(9, 0x40), 0},
        {"descriptors without a terminator", noTerminator, 0},
        {"field of length 0", with(32 + 32 + 16, 0), 0},
        {"record length disagreeing with the fields", with(10, 12), 0},
        {"text a number field refuses", Dbase3(kFields, {" abc   1.5T", " def   x.yF"}), 1},
    };
    for (const auto& c : cases) {
        DulDataContainer container;
        EXPECT_EQ(ReadDataBytes(fFolder, "bad.dbf", c.bytes, container), 0) << c.name;
        EXPECT_EQ(container.TotalNumberOfRows(), static_cast<long>(c.rowsKept)) << c.name;
    }
    DulDataContainer container;
    ASSERT_EQ(ReadDataBytes(fFolder, "wide.dbf", wide, container), 1);
    EXPECT_EQ(Cells(container), (Grid{{std::string(255, 'w')}}));
}

TEST_F(Dbase, DataStartsWhereTheHeaderSays)
{
    std::string bytes = Dbase3(kFields, {" abc   1.5T"});
    // The zeros go between the terminator at 128 and the first record, which moves from 129 to
    // 392. A reader that worked out the start from the number of fields would take the zeros for
    // records.
    bytes.insert(32 * 4 + 1, 263, '\0');
    unsigned headerLength = Word(bytes, 8) + 263;
    // 392 is 0x0188, so both bytes of the length change.
    bytes[8] = static_cast<char>(headerLength & 0xFF);
    bytes[9] = static_cast<char>(headerLength >> 8);
    DulDataContainer container;
    ASSERT_EQ(ReadDataBytes(fFolder, "long.dbf", bytes, container), 1);
    EXPECT_EQ(Cells(container)[0][0], "abc  ");
}

// Numbers right-aligned with their decimals (a floating value with the
// digits that fit), null numbers as blanks, texts in the code page and cut
// on a character boundary, null dates as blanks.
TEST_F(Dbase, FieldsKeepTheirWidths)
{
    DulDataContainer data;
    AddColumn(data, SqlDecimal, 9, 7, 2);
    AddColumn(data, SqlDouble, 15, 15);
    AddColumn(data, SqlDate, 10, 10);
    AddColumn(data, SqlVarChar, 5, 5);
    AppendRows(data, {{"5.0", "12.5", "2024-02-29", "ab\xe6\x97\xa5\xe6\x9c\xac"},
                      {kNull, "-1.23456789012345e-300", kNull, kNull}});
    // Field names must be unique and have at most 10 bytes. The second "Amount" becomes "Amount2",
    // and the empty heading takes the column's number as "F3". Of the Japanese heading three
    // characters fit with 9 bytes; a fourth would need 12.
    ColumnFormats formats({"Amount", "Amount", "", "\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\xe3\x83\x86x"});
    ASSERT_EQ(SaveDataFile(fFolder.Path("w.dbf"), data, formats, DulDataContainer::DBASE3, 0), 1);
    std::string bytes = ReadBytes(fFolder.Path("w.dbf"));
    unsigned headerLength = Word(bytes, 8);
    ASSERT_EQ(headerLength, 32u * 4 + 33);
    EXPECT_EQ(bytes.substr(32, 11), std::string("Amount\0\0\0\0\0", 11));
    EXPECT_EQ(bytes.substr(64, 11), std::string("Amount2\0\0\0\0", 11));
    EXPECT_EQ(bytes.substr(96, 11), std::string("F3\0\0\0\0\0\0\0\0\0", 11));
    EXPECT_EQ(bytes.substr(128, 11), std::string("\xe6\x97\xa5\xe6\x9c\xac\xe8\xaa\x9e\0\0", 11));
    // Type, length and decimals run together: "N92" is a number 9 wide with 2 decimals, and "N196"
    // below is one 19 wide with 6.
    EXPECT_EQ(bytes.substr(32 + 11, 1) + std::to_string(bytes[32 + 16]) + std::to_string(bytes[32 + 17]), "N92");
    EXPECT_EQ(bytes[96 + 11], 'D');
    EXPECT_EQ(bytes.substr(64 + 11, 1) + std::to_string(bytes[64 + 16]) + std::to_string(bytes[64 + 17]), "N196");
    EXPECT_EQ(Word(bytes, 10), 1u + 9 + 19 + 8 + 5);
    // In the first record 5.0 is filled up to its 2 decimals, while the floating value 12.5 gets
    // no extra zeros. In the second, -1.23456789012e-300 takes exactly the 19 characters of its
    // field, and each null leaves its full width in blanks so that the fields after it keep their
    // places.
    EXPECT_EQ(bytes.substr(headerLength), " " "     5.00" "               12.5" "20240229" "ab?? "
                                          " " "         " "-1.23456789012e-300" "        " "     " "\x1a");
}

TEST_F(Dbase, LimitsLeaveColumnsOut)
{
    DulDataContainer wide;
    std::vector<std::string> headings;
    for (int c = 0; c < 200; ++c) {
        AddColumn(wide, SqlVarChar, 10, 10);
        headings.push_back("C" + std::to_string(c));
    }
    AppendRows(wide, {std::vector<std::string>(200, "x")});
    ColumnFormats formats(headings);
    ASSERT_EQ(SaveDataFile(fFolder.Path("w3.dbf"), wide, formats, DulDataContainer::DBASE3, 0), 1);
    std::string bytes = ReadBytes(fFolder.Path("w3.dbf"));
    // Of the 200 columns dBASE III takes the first 128. The header and record lengths count only
    // these, or a reader would look for the data in the wrong place.
    EXPECT_EQ(Word(bytes, 8), 32u * 128 + 33);
    EXPECT_EQ(Word(bytes, 10), 1u + 128 * 10);
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(fFolder.Path("w3.dbf"), back), 1);
    EXPECT_EQ(back.NumberOfColumns(), 128);

    ASSERT_EQ(SaveDataFile(fFolder.Path("w2.dbf"), wide, formats, DulDataContainer::DBASE2, 0), 1);
    bytes = ReadBytes(fFolder.Path("w2.dbf"));
    EXPECT_EQ(bytes[0], 2);
    // dBASE II takes 32 fields and keeps its record length at offset 6 instead of 10.
    EXPECT_EQ(Word(bytes, 6), 1u + 32 * 10);
    // The header of dBASE II has a fixed size of 521 bytes: 8, then room for 32 descriptors of 16,
    // then the terminator. The status byte, 320 bytes of fields and the end mark follow.
    EXPECT_EQ(bytes.size(), 521u + 1 + 32 * 10 + 1);
    // Assigning an empty container first drops the columns and rows of the dBASE III table.
    ASSERT_EQ(ReadDataFile(fFolder.Path("w2.dbf"), back = DulDataContainer()), 1);
}

TEST_F(Dbase, RowLimitWritesEveryRowUpToItAndWarns)
{
    DulDataContainer data;
    AddColumn(data, SqlInteger, 10, 10);
    // 65536 rows are one more than the 16-bit record count of dBASE II can hold.
    for (long i = 0; i < 65536; ++i)
        data.SetValueAt(i, 0);
    ColumnFormats formats({"N"});
    KvlSilentModeMgr* silent = KvlSilentModeMgr::Instance();
    // The manager is shared by the whole process. Clearing it here makes the count of 1 below
    // belong to this save, and clearing it at the end keeps the warning out of later tests.
    silent->ClearMessages();
    silent->SetSilentMode(TRUE);
    // Cutting off rows is not a failure: the save still returns 1 and leaves only a message.
    ASSERT_EQ(SaveDataFile(fFolder.Path("limit.dbf"), data, formats, DulDataContainer::DBASE2, 0), 1);
    silent->SetSilentMode(FALSE);
    std::string bytes = ReadBytes(fFolder.Path("limit.dbf"));
    EXPECT_EQ(Word(bytes, 1), 65535u);
    // Each record has 13 bytes, the status byte and a field 12 wide, so the last row is missing
    // from the size as well as from the count.
    EXPECT_EQ(bytes.size(), 521u + 65535 * 13 + 1);
    ASSERT_EQ(silent->NumberOfMessages(), 1);
    EXPECT_STREQ(silent->GetMessageAt(0),
                 "The maximum rows allowed in a worksheet may have\nbeen exceeded. Results will be truncated.");
    silent->ClearMessages();
}

// A text as it comes back from the code page the tables declare: the
// characters it lacks as "?".
std::string InCodePage(const std::string& text)
{
    // This has to be the code page that byte 29 of the written tables declares, or the expected
    // texts would differ from the stored ones.
    DulSheetCodePage page("CP1252");
    std::string bytes = page.FromUtf8(text.c_str(), text.size());
    return page.ToUtf8(bytes.data(), bytes.size());
}

// What a table written from the mixed rows holds, field by field: numbers
// (a null one as blanks; BIGINT is too wide for N and is text right-aligned),
// dates as YYYYMMDD, texts in the declared code page.
Grid DbaseFieldTexts(const Grid& cells)
{
    Grid fields = cells;
    for (auto& row : fields) {
        // Nulls keep their marker here, and each comparison decides how a null looks in its field.
        if (row[3] != kNull)
            row[3] = InCodePage(row[3]);
        // Drops the dashes: "2024-02-29" gives "2024", "02" and "29", together "20240229".
        if (row[4] != kNull)
            row[4] = row[4].substr(0, 4) + row[4].substr(5, 2) + row[4].substr(8, 2);
    }
    return fields;
}

bool SameNumber(const std::string& got, const std::string& want)
{
    // The tolerance is relative above 1 and absolute below: 2000 may be off by 2e-6, and 0.001 by
    // 1e-9. A null is refused first, because atof gives 0 for a text without a number and a null
    // could pass for zero.
    return got != kNull && std::abs(atof(got.c_str()) - atof(want.c_str())) <= 1e-9 * std::max(1.0, std::abs(atof(want.c_str())));
}

// Our reader gives numbers of the N fields, and texts padded to their
// fields (a null one as blanks).
void ExpectReadBack(const Grid& back, const Grid& fields, const std::vector<int>& numbers)
{
    // A failed ASSERT leaves only this function, so the calling test goes on with its next format.
    ASSERT_EQ(back.size(), fields.size());
    for (size_t r = 0; r < back.size(); ++r) {
        for (size_t c = 0; c < fields[r].size(); ++c) {
            std::string got = back[r][c];
            std::string want = fields[r][c];
            bool number = std::find(numbers.begin(), numbers.end(), static_cast<int>(c)) != numbers.end();
            // A null number is null in an N field but only blanks where the number was stored as
            // text, so both are accepted.
            if (number && want == kNull) {
                ASSERT_TRUE(got == kNull || got.find_first_not_of(' ') == std::string::npos) << r << "," << c;
                continue;
            }
            if (number) {
                ASSERT_TRUE(SameNumber(got, want)) << r << "," << c << ": " << got << " / " << want;
                continue;
            }
            got.erase(got.find_last_not_of(' ') + 1);
            // A character field can't tell null from empty, so a null is expected as the empty
            // text left after trimming.
            if (want == kNull)
                want = "";
            ASSERT_EQ(got, want) << r << "," << c;
        }
    }
}

// 100,000 rows of every kind of cell in dBASE III and IV, read by dbfread
// and by our reader.
TEST_F(Dbase, LargeTablesRoundTripThroughDbfread)
{
    DulDataContainer data;
    FillMixed(data, 100000);
    // The expected values come from the container itself, changed only where the format can't hold
    // them as they are.
    Grid fields = DbaseFieldTexts(Cells(data));
    WriteHexGrid(fFolder.Path("expected.hex"), fields);
    ColumnFormats formats({"Int", "Dbl", "Dec", "Text", "Day", "Stamp", "Bit", "Big"});
    for (auto format : {DulDataContainer::DBASE3, DulDataContainer::DBASE4}) {
        // Both formats use the same path, so the second save replaces the first table once it has
        // been checked.
        std::string path = fFolder.Path("rows.dbf");
        ASSERT_EQ(SaveDataFile(path, data, formats, format, 0), 1);
        EXPECT_EQ(RunReaders("dbf-check " + path + " " + fFolder.Path("expected.hex")), 0) << format;
        // Both formats write the same records, so LibreOffice reads one of them.
        if (format == DulDataContainer::DBASE3 && HaveLibreOffice()) {
            EXPECT_EQ(RunReaders("lo-dbf-check " + path + " " + fFolder.Path("lo") + " " + fFolder.Path("expected.hex") +
                                 " -1"),
                      0);
        }
        DulDataContainer back;
        ASSERT_EQ(ReadDataFile(path, back), 1);
        // Int, Dbl, Dec, Bit and Big are compared as numbers. Big is a right-aligned text, and
        // atof skips the blanks in front of it. Text, Day and Stamp must match as texts.
        ExpectReadBack(Cells(back), fields, {0, 1, 2, 6, 7});
    }
}

TEST_F(Dbase, TablesFromTheDbfPackageReadBack)
{
    std::string path = fFolder.Path("python.dbf");
    // The script writes the table and, as hex, the values it put there, so the expected grid
    // doesn't depend on our own writer.
    ASSERT_EQ(RunReaders("dbf-write " + path + " " + fFolder.Path("python.hex")), 0);
    DulDataContainer back;
    ASSERT_EQ(ReadDataFile(path, back), 1);
    Grid want = ReadHexGrid(fFolder.Path("python.hex"));
    Grid got = Cells(back);
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < got.size(); ++r) {
        EXPECT_EQ(got[r][0], want[r][0]) << r;
        // Nulls are checked apart, since SameNumber refuses a null even where one is expected.
        if (want[r][1] == kNull)
            EXPECT_EQ(got[r][1], kNull) << r;
        else
            EXPECT_TRUE(SameNumber(got[r][1], want[r][1])) << r;
        EXPECT_EQ(got[r][2], want[r][2]) << r;
        EXPECT_EQ(got[r][3], want[r][3]) << r;
    }
}

// LibreOffice sizes the fields from the CSV and writes an empty number as
// zero and an empty date as blanks.
TEST_F(Dbase, TablesFromLibreOfficeReadBack)
{
    if (!HaveLibreOffice())
        GTEST_SKIP() << "LibreOffice is not installed";
    // The second row is empty in every column, and the quoted "x, y" has a comma that must not
    // split the field.
    WriteBytes(fFolder.Path("lo.csv"), "NAME,QTY,DAY\r\nabc,1.5,2024-01-02\r\n,,\r\n\"x, y\",-2,\r\n"
                                       "\xe6\x97\xa5\xe6\x9c\xac,3,2000-12-31\r\n");
    ASSERT_EQ(RunReaders("lo-dbf " + fFolder.Path("lo.csv") + " " + fFolder.Path("out")), 0);
    DulDataContainer back;
    // The converted table takes the base name of its source, so lo.csv becomes lo.dbf in the
    // output folder.
    ASSERT_EQ(ReadDataFile(fFolder.Path("out/lo.dbf"), back), 1);
    EXPECT_STREQ(back.ColumnName(2), "DAY");
    Grid got = Cells(back);
    const Grid want = {{"abc", "1.5", "20240102"}, {"", "0", ""}, {"x, y", "-2", ""},
                       {"\xe6\x97\xa5\xe6\x9c\xac", "3", "20001231"}};
    ASSERT_EQ(got.size(), want.size());
    for (size_t r = 0; r < got.size(); ++r) {
        // The text and the date are trimmed, which turns a blank date into the empty text
        // expected; the number is compared by value and needs no trimming.
        for (int c : {0, 2})
            got[r][c].erase(got[r][c].find_last_not_of(' ') + 1);
        EXPECT_EQ(got[r][0], want[r][0]);
        EXPECT_TRUE(SameNumber(got[r][1], want[r][1])) << got[r][1];
        EXPECT_EQ(got[r][2], want[r][2]);
    }
}

} // namespace
