#include "ydatetime.h"
#include "ynumeric.h"
#include "yrecord.h"
#include "ytext.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

using Bytes = std::vector<uint8_t>;

// A parameter row: a nullable SMALLINT, a VARCHAR(8) and a DECIMAL(5,2).
void FillRow(YRecord& row, int16_t number, const char* text, const char* amount, bool nullNumber)
{
    auto* n = static_cast<YShort*>(row.Field(1));
    n->SetShort(number);
    n->SetNull(nullNumber);
    row.Field(2)->SetString(text);
    row.Field(3)->SetString(amount);
}

YRecord* MakeRow()
{
    auto* row = new YRecord(3);
    row->SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, true));
    row->SetField(new YEbcdic(8, nullptr, false, true));
    row->SetField(new YPacked(5, 2));
    return row;
}

// The rows (258, "AB", -1.5) and (null, "", 0) in a block. Row: length,
// null indicator, value; text length and bytes; packed.
const Bytes kTwoRows = {
    0x00, 0x0D, 0x00, 0x00, 0x01, 0x02, 0x00, 0x02, 0xC1, 0xC2, 0x00, 0x15, 0x0D,
    0x00, 0x0B, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 0x0F,
};

TEST(YRecordTest, RowBlockGoldenBytes)
{
    std::unique_ptr<YRecord> source(MakeRow());
    YRecord block;
    FillRow(*source, 258, "AB", "-1.5", false);
    EXPECT_EQ(block.AppendRow(*source), 13);
    FillRow(*source, 0, "", "0", true);
    EXPECT_EQ(block.AppendRow(*source), 11);
    EXPECT_EQ(Bytes(block.RowBlock(), block.RowBlock() + block.BytesUsed()), kTwoRows);
    EXPECT_EQ(block.RowCount(), 2);
}

// A block received at the size of its one row grows to take a row added
// after it, and keeps the row it held.
TEST(YRecordTest, AGrownBlockKeepsTheRowsItHeld)
{
    std::unique_ptr<YRecord> source(MakeRow());
    YRecord first;
    FillRow(*source, 258, "AB", "-1.5", false);
    first.AppendRow(*source);
    std::unique_ptr<YRecord> block(YRecord::Clone(*source));
    ASSERT_TRUE(block->SetRowBlock(first.RowBlock(), first.BytesUsed()));
    ASSERT_TRUE(block->CountRows(first.BytesUsed()));
    FillRow(*source, 0, "", "0", true);
    EXPECT_EQ(block->AppendRow(*source), 11);
    EXPECT_EQ(Bytes(block->RowBlock(), block->RowBlock() + block->BytesUsed()), kTwoRows);
    EXPECT_EQ(block->RowCount(), 2);
}

TEST(YRecordTest, ReceivedBlockReadsBackIntoFields)
{
    std::unique_ptr<YRecord> source(MakeRow());
    YRecord built;
    FillRow(*source, -7, "HELLO", "123.45", false);
    built.AppendRow(*source);
    FillRow(*source, 9, "X", "0.01", true);
    built.AppendRow(*source);

    std::unique_ptr<YRecord> reader(YRecord::Clone(*source));
    ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
    EXPECT_EQ(reader->RowCount(), 2);
    char text[16];
    ASSERT_TRUE(reader->NextRow());
    EXPECT_EQ(reader->Field(1)->AsDouble(), -7);
    reader->Field(2)->GetText(text, sizeof text);
    EXPECT_STREQ(text, "HELLO");
    EXPECT_DOUBLE_EQ(reader->Field(3)->AsDouble(), 123.45);
    ASSERT_TRUE(reader->NextRow());
    EXPECT_TRUE(reader->Field(1)->IsNull());
    reader->Field(2)->GetText(text, sizeof text);
    EXPECT_STREQ(text, "X");
    EXPECT_FALSE(reader->NextRow());
    EXPECT_FALSE(reader->BlockError());
}

// Leading fixed fields take their row's bytes when first asked for: a field
// skipped on one row still shows the next row's value, and a layout change
// after a row keeps the row's values in the fields already there.
TEST(YRecordTest, FieldsAskedForLateShowTheirOwnRow)
{
    YRecord source(2);
    source.SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, true));
    source.SetField(new YPacked(5, 2));
    YRecord built;
    for (int16_t n : {11, 22, 33}) {
        source.Field(1)->SetShort(n);
        source.Field(2)->SetShort(int16_t(n * 2));
        ASSERT_GT(built.AppendRow(source), 0);
    }
    std::unique_ptr<YRecord> reader(YRecord::Clone(source));
    ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
    ASSERT_TRUE(reader->NextRow());
    EXPECT_EQ(reader->Field(1)->GetLong(), 11); // field 2 not read on this row
    ASSERT_TRUE(reader->NextRow());
    EXPECT_EQ(reader->Field(2)->GetLong(), 44);
    EXPECT_EQ(reader->Field(1)->GetLong(), 22);
    ASSERT_TRUE(reader->NextRow());
    YField* second = reader->Field(2);
    reader->SetField(new YShort(kTypeHostNumber, 5, 0), 3);
    EXPECT_EQ(second->GetLong(), 66);
    EXPECT_EQ(reader->Field(1)->GetLong(), 33);
}

// Fixed rows are read in place, each row's null indicator with them; a
// field changed on a row keeps the change for that row, and every field
// shows its own row again from the next one on.
TEST(YRecordTest, FieldsChangedOnARowShowTheNextRowAfterIt)
{
    YRecord source(2);
    source.SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, true));
    source.SetField(new YLong(kTypeHostNumber, 10, 0));
    YRecord built;
    for (int16_t row = 1; row <= 5; ++row) {
        source.Field(1)->SetShort(row);
        source.Field(1)->SetNull(row % 2 == 0);
        source.Field(2)->SetLong(row * 100);
        ASSERT_GT(built.AppendRow(source), 0);
    }
    std::unique_ptr<YRecord> reader(YRecord::Clone(source));
    ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
    ASSERT_TRUE(reader->NextRow());
    EXPECT_FALSE(reader->Field(1)->IsNull());
    reader->Field(1)->SetNull(true);
    reader->Field(2)->SetLong(7);
    EXPECT_TRUE(reader->Field(1)->IsNull());
    EXPECT_EQ(reader->Field(2)->GetLong(), 7);
    for (int32_t row = 2; row <= 5; ++row) {
        ASSERT_TRUE(reader->NextRow()) << "row " << row;
        EXPECT_EQ(reader->Field(1)->IsNull(), row % 2 == 0) << "row " << row;
        EXPECT_EQ(reader->Field(2)->GetLong(), row * 100) << "row " << row;
        EXPECT_EQ(reader->RowsRead(), row);
    }
    EXPECT_EQ(reader->Field(1)->GetLong(), 5);
    EXPECT_FALSE(reader->NextRow());
    EXPECT_EQ(reader->Field(2)->GetLong(), 500);
}

// Rows of one length whose fields are all fixed are stepped through without
// re-checking each row; a field added between rows, or a next block too
// short for the fields, must still be checked and refused.
TEST(YRecordTest, ChangesAfterCheckedRowsAreCheckedAgain)
{
    YRecord source(2);
    source.SetField(new YLong(kTypeHostNumber, 10, 0));
    source.SetField(new YEbcdic(3));
    YRecord built;
    for (int32_t n : {1, 2, 3}) {
        source.Field(1)->SetLong(n);
        ASSERT_GT(built.AppendRow(source), 0);
    }
    const Bytes tooShort = {0x00, 0x08, 0, 0, 0, 9, 0xC1, 0xC2, 0x00, 0x08, 0, 0, 0, 9, 0xC1, 0xC2};
    for (bool addField : {true, false}) {
        std::unique_ptr<YRecord> reader(YRecord::Clone(source));
        ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
        ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
        for (int32_t n : {1, 2}) {
            ASSERT_TRUE(reader->NextRow());
            EXPECT_EQ(reader->Field(1)->GetLong(), n);
        }
        if (addField) {
            reader->SetField(new YShort(kTypeHostNumber, 5, 0));
        } else {
            ASSERT_TRUE(reader->SetRowBlock(tooShort.data(), int32_t(tooShort.size())));
            ASSERT_TRUE(reader->CountRows(int32_t(tooShort.size())));
        }
        EXPECT_FALSE(reader->NextRow()) << (addField ? "field added" : "short rows");
        EXPECT_TRUE(reader->BlockError()) << (addField ? "field added" : "short rows");
    }
}

// Past the fields attached on demand, every field takes its row in
// NextRow; either way each field shows the row just read.
TEST(YRecordTest, RecordsOfManyFieldsShowEachRow)
{
    YRecord source(70);
    for (int i = 0; i < 70; ++i)
        source.SetField(new YShort(kTypeHostNumber, 5, 0));
    YRecord built;
    for (int16_t row : {1, 2}) {
        for (int16_t i = 1; i <= 70; ++i)
            source.Field(i)->SetShort(int16_t(row * 100 + i));
        ASSERT_GT(built.AppendRow(source), 0);
    }
    std::unique_ptr<YRecord> reader(YRecord::Clone(source));
    ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
    for (int16_t row : {1, 2}) {
        ASSERT_TRUE(reader->NextRow());
        for (int16_t i : {70, 1, 64, 65})
            EXPECT_EQ(reader->Field(i)->GetLong(), row * 100 + i) << "row " << row << " field " << i;
    }
}

// Row reading points the fields at each row in turn; a date keeps its
// value apart from its bytes, so it must take every row's own.
TEST(YRecordTest, DatesFollowEachRowOfAReceivedBlock)
{
    YRecord built;
    YRecord source(1);
    source.SetField(new YDate());
    for (const char* day : {"2024-02-29", "1999-12-31"}) {
        source.Field(1)->SetString(day);
        ASSERT_GT(built.AppendRow(source), 0);
    }
    YRecord reader(1);
    reader.SetField(new YDate());
    ASSERT_TRUE(reader.SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader.CountRows(built.BytesUsed()));
    for (int year : {2024, 1999}) {
        ASSERT_TRUE(reader.NextRow());
        YSqlDateStruct d{};
        EXPECT_EQ(reader.Field(1)->GetCDate(&d), kGetOk);
        EXPECT_EQ(d.year, year);
    }
    EXPECT_FALSE(reader.NextRow());
}

// Whatever path a block's rows take (rows of one length stepped by their
// place alone, or each row's length read), every row shows its own values
// and null marks, and the count of rows read keeps up.
TEST(YRecordTest, EveryBlockShapeShowsEachRowAndCountsIt)
{
    struct Case {
        const char* what;
        bool variableText;
        std::vector<int> nullRows; // 0-based rows whose number is null
    } cases[] = {
        {"rows of one length", false, {}},
        {"a null in the middle of rows of one length", false, {2}},
        {"nulls first and last", false, {0, 4}},
        {"rows that differ in length", true, {1}},
    };
    for (const auto& c : cases) {
        YRecord source(3);
        source.SetField(new YLong(kTypeHostNumber, 10, 0));
        source.SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, true));
        source.SetField(new YEbcdic(6, nullptr, false, c.variableText));
        YRecord built;
        for (int row = 0; row < 5; ++row) {
            source.Field(1)->SetLong(1000 + row);
            source.Field(2)->SetShort(int16_t(row * 7));
            source.Field(2)->SetNull(std::count(c.nullRows.begin(), c.nullRows.end(), row) > 0);
            source.Field(3)->SetString(std::string(size_t(row + 1), char('A' + row)).c_str());
            ASSERT_GT(built.AppendRow(source), 0) << c.what;
        }
        std::unique_ptr<YRecord> reader(YRecord::Clone(source));
        ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed())) << c.what;
        ASSERT_TRUE(reader->CountRows(built.BytesUsed())) << c.what;
        for (int row = 0; row < 5; ++row) {
            ASSERT_TRUE(reader->NextRow()) << c.what << " row " << row;
            EXPECT_EQ(reader->RowsRead(), row + 1) << c.what;
            bool isNull = std::count(c.nullRows.begin(), c.nullRows.end(), row) > 0;
            EXPECT_EQ(reader->Field(2)->IsNull(), isNull) << c.what << " row " << row;
            if (!isNull)
                { EXPECT_EQ(reader->Field(2)->GetLong(), row * 7) << c.what << " row " << row; }
            EXPECT_EQ(reader->Field(1)->GetLong(), 1000 + row) << c.what << " row " << row;
            char text[8];
            reader->Field(3)->GetText(text, sizeof text);
            EXPECT_EQ(std::string(text), std::string(size_t(row + 1), char('A' + row))) << c.what << " row " << row;
        }
        EXPECT_FALSE(reader->NextRow()) << c.what;
        EXPECT_EQ(reader->RowsRead(), 5) << c.what;
        EXPECT_FALSE(reader->BlockError()) << c.what;
    }
}

// A layout change between rows of one length goes on from the next row,
// whether the fields then read fewer bytes of each row or all of them
// again; a new block after a few rows starts again at its first row.
TEST(YRecordTest, ChangesBetweenRowsOfOneLengthGoOnFromTheNextRow)
{
    YRecord source(3);
    for (int i = 0; i < 3; ++i)
        source.SetField(new YLong(kTypeHostNumber, 10, 0));
    YRecord built;
    for (int32_t row = 1; row <= 6; ++row) {
        for (int16_t i = 1; i <= 3; ++i)
            source.Field(i)->SetLong(row * 10 + i);
        ASSERT_GT(built.AppendRow(source), 0);
    }
    std::unique_ptr<YRecord> reader(YRecord::Clone(source));
    ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
    for (int32_t row : {1, 2}) {
        ASSERT_TRUE(reader->NextRow());
        EXPECT_EQ(reader->Field(3)->GetLong(), row * 10 + 3);
    }
    reader->DeleteField(3);
    for (int32_t row : {3, 4}) {
        ASSERT_TRUE(reader->NextRow()) << "row " << row;
        EXPECT_EQ(reader->RowsRead(), row);
        EXPECT_EQ(reader->Field(1)->GetLong(), row * 10 + 1);
        EXPECT_EQ(reader->Field(2)->GetLong(), row * 10 + 2);
    }
    reader->SetField(new YLong(kTypeHostNumber, 10, 0), 3);
    ASSERT_TRUE(reader->NextRow());
    EXPECT_EQ(reader->Field(3)->GetLong(), 53);

    ASSERT_TRUE(reader->SetRowBlock(built.RowBlock(), built.BytesUsed()));
    ASSERT_TRUE(reader->CountRows(built.BytesUsed()));
    EXPECT_EQ(reader->RowsRead(), 0);
    ASSERT_TRUE(reader->NextRow());
    EXPECT_EQ(reader->Field(2)->GetLong(), 12);
    EXPECT_EQ(reader->RowsRead(), 1);
}

// Rows numbered from `first`, `count` of them, in a block: a number and a
// text, the text varying in length when asked.
Bytes NumberedRows(int32_t first, int32_t count, bool variableText)
{
    YRecord source(2);
    source.SetField(new YLong(kTypeHostNumber, 10, 0));
    source.SetField(new YEbcdic(6, nullptr, false, variableText));
    YRecord built;
    for (int32_t n = first; n < first + count; ++n) {
        source.Field(1)->SetLong(n);
        source.Field(2)->SetString(std::string(size_t(n % 5 + 1), 'X').c_str());
        EXPECT_GT(built.AppendRow(source), 0);
    }
    return Bytes(built.RowBlock(), built.RowBlock() + built.BytesUsed());
}

std::unique_ptr<YRecord> NumberedReader(bool variableText)
{
    auto reader = std::make_unique<YRecord>(2);
    reader->SetField(new YLong(kTypeHostNumber, 10, 0));
    reader->SetField(new YEbcdic(6, nullptr, false, variableText));
    return reader;
}

// Adds a block behind the rows being read, as a reply's further row item
// does; `keep` false drops it, as a block that fails its check is.
YRecord::RowCheck AddFurtherBlock(YRecord& reader, const Bytes& block, bool keep = true)
{
    reader.BeginFurtherBlock();
    uint8_t* area = reader.RowBlockArea(int32_t(block.size()));
    std::copy(block.begin(), block.end(), area);
    YRecord::RowCheck check = reader.CountAndCheckRows(int32_t(block.size()));
    EXPECT_TRUE(reader.EndFurtherBlock(keep && check == YRecord::RowCheck::Sound));
    return check;
}

// Further blocks are read after the rows before them, with the same fields,
// row by row or by ReadRows, whether they came before reading started or
// between two rows; one that fails its check leaves the rows as they were.
TEST(YRecordTest, FurtherBlocksAreReadOnAfterTheRowsBeforeThem)
{
    for (bool variableText : {false, true}) {
        for (bool byReadRows : {false, true}) {
            const std::string what = std::string(variableText ? "rows of many lengths" : "rows of one length") +
                                     (byReadRows ? ", ReadRows" : ", NextRow");
            std::unique_ptr<YRecord> reader = NumberedReader(variableText);
            const Bytes first = NumberedRows(1, 3, variableText);
            reader->SetRowBlock(first.data(), int32_t(first.size()));
            ASSERT_EQ(reader->CountAndCheckRows(int32_t(first.size())), YRecord::RowCheck::Sound) << what;
            AddFurtherBlock(*reader, NumberedRows(4, 2, variableText));
            // Read into the first block before the third block arrives.
            ASSERT_TRUE(reader->NextRow()) << what;
            EXPECT_EQ(reader->Field(1)->GetLong(), 1) << what;
            AddFurtherBlock(*reader, NumberedRows(6, 4, variableText));
            // A block whose row lengths break it is not held.
            Bytes broken = NumberedRows(100, 2, variableText);
            broken[1] = uint8_t(broken[1] + 1);
            EXPECT_EQ(AddFurtherBlock(*reader, broken, false), YRecord::RowCheck::Broken) << what;
            char text[8];
            reader->Field(2)->GetText(text, sizeof text);
            EXPECT_EQ(std::string(text), "XX") << what << ": the row being read keeps its values";
            std::vector<int32_t> seen;
            std::vector<std::string> texts;
            auto take = [&] {
                seen.push_back(reader->Field(1)->GetLong());
                reader->Field(2)->GetText(text, sizeof text);
                texts.emplace_back(text);
                return true;
            };
            if (byReadRows)
                reader->ReadRows(take);
            else
                while (reader->NextRow())
                    take();
            EXPECT_EQ(seen, (std::vector<int32_t>{2, 3, 4, 5, 6, 7, 8, 9})) << what;
            for (size_t i = 0; i < texts.size(); ++i)
                EXPECT_EQ(texts[i], std::string(size_t(seen[i] % 5 + 1), 'X')) << what << " row " << seen[i];
            EXPECT_EQ(reader->RowsRead(), 4) << what << ": counted in the last block";
            EXPECT_FALSE(reader->BlockError()) << what;
            EXPECT_FALSE(reader->NextRow()) << what;
        }
    }
}

// A new first block, or none, drops the blocks held after the one before.
TEST(YRecordTest, ANewFirstBlockDropsTheBlocksHeldAfterTheLast)
{
    for (bool startRows : {false, true}) {
        std::unique_ptr<YRecord> reader = NumberedReader(false);
        const Bytes first = NumberedRows(1, 2, false);
        reader->SetRowBlock(first.data(), int32_t(first.size()));
        ASSERT_EQ(reader->CountAndCheckRows(int32_t(first.size())), YRecord::RowCheck::Sound);
        AddFurtherBlock(*reader, NumberedRows(3, 2, false));
        std::vector<int32_t> seen;
        if (startRows) {
            reader->StartRows(0);
        } else {
            const Bytes next = NumberedRows(10, 1, false);
            reader->SetRowBlock(next.data(), int32_t(next.size()));
            ASSERT_EQ(reader->CountAndCheckRows(int32_t(next.size())), YRecord::RowCheck::Sound);
        }
        while (reader->NextRow())
            seen.push_back(reader->Field(1)->GetLong());
        EXPECT_EQ(seen, startRows ? std::vector<int32_t>{} : std::vector<int32_t>{10});
    }
}

// ReadRows stops where its visit says and NextRow goes on from the next
// row; a layout change made on a row goes on from the row after it.
TEST(YRecordTest, ReadRowsStopsWhereAskedAndFollowsChanges)
{
    std::unique_ptr<YRecord> reader = NumberedReader(false);
    const Bytes first = NumberedRows(1, 6, false);
    reader->SetRowBlock(first.data(), int32_t(first.size()));
    ASSERT_EQ(reader->CountAndCheckRows(int32_t(first.size())), YRecord::RowCheck::Sound);
    AddFurtherBlock(*reader, NumberedRows(7, 3, false));
    std::vector<int32_t> seen;
    reader->ReadRows([&] {
        seen.push_back(reader->Field(1)->GetLong());
        return seen.size() < 2;
    });
    ASSERT_TRUE(reader->NextRow());
    EXPECT_EQ(reader->Field(1)->GetLong(), 3);
    reader->ReadRows([&] {
        seen.push_back(reader->Field(1)->GetLong());
        if (seen.back() == 4)
            reader->DeleteField(2);
        else if (seen.back() == 5) {
            EXPECT_EQ(reader->Field(2), nullptr);
        }
        return true;
    });
    EXPECT_EQ(seen, (std::vector<int32_t>{1, 2, 4, 5, 6, 7, 8, 9}));
    EXPECT_FALSE(reader->BlockError());
}

// An integer read in place follows a change of its scale or its flags
// made while on a row, on that row and the rows after it.
TEST(YRecordTest, IntegersReadInPlaceFollowChangesToTheirField)
{
    struct Case {
        const char* what;
        void (*change)(YField&);
        int32_t (*expected)(int32_t stored);
    } cases[] = {
        {"a scale", [](YField& f) { static_cast<YLong&>(f).SetPrecision(10, 1); },
         [](int32_t stored) { return stored / 10; }},
        {"PC byte order", [](YField& f) { f.SetFlags(f.Flags() | kIntelOrder); },
         [](int32_t stored) { return int32_t(__builtin_bswap32(uint32_t(stored))); }},
    };
    for (const Case& c : cases) {
        std::unique_ptr<YRecord> reader = NumberedReader(false);
        const Bytes rows = NumberedRows(1230, 3, false);
        reader->SetRowBlock(rows.data(), int32_t(rows.size()));
        ASSERT_EQ(reader->CountAndCheckRows(int32_t(rows.size())), YRecord::RowCheck::Sound) << c.what;
        ASSERT_TRUE(reader->NextRow());
        EXPECT_EQ(reader->Field(1)->GetLong(), 1230) << c.what;
        c.change(*reader->Field(1));
        EXPECT_EQ(reader->Field(1)->GetLong(), c.expected(1230)) << c.what;
        ASSERT_TRUE(reader->NextRow());
        EXPECT_EQ(reader->Field(1)->GetLong(), c.expected(1231)) << c.what;
    }
}

TEST(YRecordTest, LengthsThatBreakTheBlockAreErrors)
{
    struct Case {
        const char* what;
        Bytes block;
        bool counts;
    } cases[] = {
        {"row longer than the block", {0x00, 0x20, 0x00, 0x00}, false},
        {"row length below its own size", {0x00, 0x01, 0x00}, false},
        {"half a length word", {0x00}, false},
        {"variable length past the row", {0x00, 0x0A, 0x00, 0x00, 0x00, 0x01, 0x00, 0x30, 0xC1, 0xC2}, true},
        {"variable length over the field", {0x00, 0x11, 0x00, 0x00, 0x00, 0x01, 0x00, 0x09, 0, 0, 0, 0, 0, 0, 0, 0, 0},
         true},
        {"fixed field past the row", {0x00, 0x09, 0x00, 0x00, 0x00, 0x01, 0x00, 0x00, 0x12}, true},
    };
    for (const auto& c : cases) {
        std::unique_ptr<YRecord> reader(MakeRow());
        ASSERT_TRUE(reader->SetRowBlock(c.block.data(), int32_t(c.block.size()))) << c.what;
        EXPECT_EQ(reader->CountRows(int32_t(c.block.size())), c.counts) << c.what;
        EXPECT_FALSE(reader->NextRow()) << c.what;
        EXPECT_TRUE(reader->BlockError()) << c.what;
    }
}

// Rows that all share the first row's length are counted without walking
// them; one row of another length anywhere leaves the count to the walk.
TEST(YRecordTest, RowCountsFollowEveryRowLength)
{
    struct Case {
        const char* what;
        std::vector<uint16_t> lengths;
        int rows; // -1: the block is refused
    } cases[] = {
        {"rows of one length", {6, 6, 6, 6}, 4},
        {"a longer row, the total a multiple of the first", {6, 12, 6}, 3},
        {"a longer last row", {4, 4, 8}, 3},
        {"a longer row among many of one length", {4, 4, 4, 4, 4, 4, 8, 4, 4}, 9},
        {"a later length past the block", {4, 4, 0x20}, -1},
        {"a later length below its own size", {4, 1, 4, 3}, -1},
    };
    for (const auto& c : cases) {
        Bytes block;
        for (uint16_t length : c.lengths) {
            block.push_back(uint8_t(length >> 8));
            block.push_back(uint8_t(length));
            block.resize(block.size() + (length > 2 && length < 0x20 ? length - 2 : 2), 0);
        }
        YRecord reader(1);
        ASSERT_TRUE(reader.SetRowBlock(block.data(), int32_t(block.size()))) << c.what;
        EXPECT_EQ(reader.CountRows(int32_t(block.size())), c.rows >= 0) << c.what;
        if (c.rows >= 0) {
            EXPECT_EQ(reader.RowCount(), c.rows) << c.what;
        }
    }
}

TEST(YRecordTest, GraphicLengthsCountCharacters)
{
    YRecord reader(1);
    reader.SetField(new YGraphic(8, nullptr, false, true));
    const Bytes block = {0x00, 0x0A, 0x00, 0x03, 0x42, 0xC1, 0x42, 0xC2, 0x42, 0xC3};
    reader.SetRowBlock(block.data(), int32_t(block.size()));
    ASSERT_TRUE(reader.CountRows(int32_t(block.size())));
    ASSERT_TRUE(reader.NextRow());
    EXPECT_EQ(reader.Field(1)->Length(), 6);
}

TEST(YRecordTest, NullAreaRowsAndFullBlock)
{
    YRecord reader(2);
    reader.SetField(new YShort(kTypeHostNumber, 5, 0, nullptr, true));
    reader.SetField(new YLong(kTypeHostNumber, 10, 0, nullptr, false));
    const Bytes block = {0x00, 0x05, 0x00, 0x00, 0x00, 0x07, 0xFF, 0xFF, 0x00, 0x00, 0x00, 0x08};
    const Bytes nulls = {0x00, 0x00, 0xFF, 0xFF};
    reader.SetRowBlock(block.data(), int32_t(block.size()));
    reader.SetNullArea(nulls.data(), int32_t(nulls.size()));
    reader.StartRows(3);
    ASSERT_TRUE(reader.NextRow());
    EXPECT_EQ(reader.Field(1)->AsDouble(), 5);
    EXPECT_EQ(reader.Field(2)->AsDouble(), 7);
    ASSERT_TRUE(reader.NextRow());
    EXPECT_TRUE(reader.Field(1)->IsNull());
    EXPECT_EQ(reader.Field(2)->AsDouble(), 8);
    EXPECT_FALSE(reader.NextRow()); // a third row has neither data nor null indicators
    EXPECT_TRUE(reader.BlockError());

    YRecord big(1);
    big.SetField(new YEbcdic(30000));
    YRecord packer;
    EXPECT_EQ(packer.AppendRow(big), 30002);
    EXPECT_EQ(packer.AppendRow(big), 0);
    EXPECT_EQ(packer.BytesUsed(), 30002);
    EXPECT_EQ(packer.RowCount(), 1);
}

TEST(YRecordTest, FieldsLayoutAndValues)
{
    YRecord record(2);
    EXPECT_EQ(record.SetField(new YShort()), 1);
    EXPECT_EQ(record.SetField(new YAscii(4), 20), 20);
    EXPECT_EQ(record.FieldCount(), 20);
    EXPECT_EQ(record.Field(5), nullptr);
    record.SetFieldName(1, "ID");
    char name[8];
    EXPECT_EQ(record.GetFieldName(1, name, sizeof name), 2);
    record.DeleteField(20);
    EXPECT_EQ(record.FieldCount(), 19);

    std::unique_ptr<YRecord> source(MakeRow());
    FillRow(*source, 12, "ab", "3.25", false);
    std::unique_ptr<YRecord> copy(YRecord::Clone(*source));
    EXPECT_EQ(copy->Field(3)->ClassNumber(), 104);
    EXPECT_TRUE(copy->AssignValues(*source));
    EXPECT_DOUBLE_EQ(copy->Field(3)->AsDouble(), 3.25);
    EXPECT_EQ(source->RowLength(), 2 + 2 + 2 + 2 + 2 + 3);
    EXPECT_EQ(source->GetWireLength(true), 2 + 2 + 2 + 8 + 3);

    YField* made = YCreateHostField(449, 20, 0, 0, 37, false, nullptr);
    EXPECT_EQ(made->ClassNumber(), 112);
    EXPECT_TRUE(made->IsNullCapable());
    EXPECT_TRUE(made->IsVariable());
    delete made;
    made = YCreateHostField(452, 20, 0, 0, 65535, true, nullptr);
    EXPECT_EQ(made->ClassNumber(), 111);
    delete made;
    made = YCreateHostField(496, 4, 0, 0, 0, false, nullptr);
    EXPECT_EQ(static_cast<YNumericField*>(made)->Precision(), 10);
    delete made;
}

TEST(YRecordTest, PcTextCrossesAsHostText)
{
    YRecord source(2);
    source.SetField(new YAscii(4));
    source.SetField(new YAscii(6, nullptr, false, true));
    source.Field(1)->SetData(4, "AB  ", false);
    source.Field(2)->SetString("é1");
    YRecord block;
    ASSERT_GT(block.AppendRow(source), 0);
    const Bytes golden = {0x00, 0x0A, 0xC1, 0xC2, 0x40, 0x40, 0x00, 0x02, 0x51, 0xF1};
    EXPECT_EQ(Bytes(block.RowBlock(), block.RowBlock() + block.BytesUsed()), golden);
    EXPECT_EQ(block.Status(), 0u);
}

} // namespace
