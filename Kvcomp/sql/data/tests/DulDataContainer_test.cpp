/*
 * Fills containers by hand, without a database, and checks their column layout, row counts,
 * searching, copying and archiving. Add makes a column and Text reads a cell back as a string,
 * with nulls made visible. Cells are written without a row number, so each column grows at its own
 * pace and the longest one sets the row count. The archive tests turn a DulBreakResultSet into
 * bytes with Store, damage them near the end with PutLong, and give them to Load, which reports a
 * refusal as false.
 */
#include "DulBreakResultSet.h"
#include "DulDataNotAvailable.h"

#include <mfc/CArchive.h>
#include <mfc/CArchiveException.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <cstring>

#include <memory>
#include <string>
#include <vector>

namespace {

// Makes a column from the few arguments the tests vary and fixes the rest. Call it before writing
// cells if the column is meant to hold any.
void Add(DulDataContainer& container, SqlDataType type, const char* name, long length = 10, long precision = 0,
         short scale = 0)
{
    container.AddColumn(type, OdbcCDataType(1), name, "", name, 0, length, precision, scale, 1, 0, 0, "",
                        UpdateAttribute(2), 0, 0, SearchCapability(3));
}

// The status is ignored, so a row past the end also reads as "<null>" when the null flag is set.
// Tests use this to see that rows are gone.
std::string Text(const DulDataContainer& container, int c, long r)
{
    CString text;
    int isNull = 0;
    container.GetValueAt(c, r, text, isNull, nullptr, -1);
    return isNull ? "<null>" : std::string(text);
}

TEST(DataContainerTest, ColumnsTakeTheirClassAndWidthBySqlType)
{
    // The class name serves as the column's name and as the label of a failure; cellWidth is what
    // the column must add to the row.
    struct Case {
        SqlDataType type;
        const char* className;
        long cellWidth;
    } cases[] = {
        {SqlBigInt, "DulBigIntData", 10},         {SqlBit, "DulBitData", 3},
        {SqlChar, "DulCharData", 10},             {SqlWChar, "DulCharData", 10},
        {SqlDate, "DulDateData", 8},              {SqlDecimal, "DulDecimalData", 10},
        {SqlDouble, "DulDoubleData", 10},         {SqlFloat, "DulFloatData", 10},
        {SqlInteger, "DulIntegerData", 6},        {SqlLongVarChar, "DulLongVarCharData", 10},
        {SqlWLongVarChar, "DulLongVarCharData", 10}, {SqlNumeric, "DulNumericData", 10},
        {SqlReal, "DulRealData", 6},              {SqlSmallInt, "DulSmallIntData", 4},
        {SqlTime, "DulTimeData", 8},              {SqlTimeStamp, "DulTimeStampData", 18},
        {SqlTinyInt, "DulTinyIntData", 3},        {SqlVarChar, "DulVarCharData", 10},
        {SqlBinary, "DulVarCharData", 10},        {SqlNull, "DulVarCharData", 10},
        {SqlDataType(30), "DulVarCharData", 10},
    };
    DulDataContainer container;
    // Running total of the widths so far: 10 after BIGINT, 13 after BIT, 23 after CHAR. Checking
    // it after each column pins a wrong width to the type that caused it.
    long width = 0;
    for (const Case& c : cases) {
        Add(container, c.type, c.className, 10, 9, 2);
        int index = container.NumberOfColumns() - 1;
        width += c.cellWidth;
        EXPECT_EQ(container.RowWidth(), width) << c.className;
        EXPECT_EQ(container.ColumnName(index), c.className);
    }
    // The longest BIGINT, -9223372036854775808, has 20 characters, and the terminator makes 21.
    EXPECT_EQ(container.ColumnBindLength(0), 21u); // BIGINT binds as text
    EXPECT_EQ(container.ColumnBindLength(1), 1u);
}

TEST(DataContainerTest, ColumnAddedAfterRowsIsAPlaceholderAndLeavesTheLayout)
{
    DulDataContainer container;
    Add(container, SqlInteger, "id");
    // This first cell fixes the row layout; the column added next comes too late to get room in
    // it.
    ASSERT_EQ(container.SetValueAt(7L, 0), DulData::DataOk);
    Add(container, SqlDecimal, "late", 10, 9, 2);
    // Still the 6 of the integer column. A DECIMAL added before the first row would have brought
    // it to 16.
    EXPECT_EQ(container.RowWidth(), 6);
    EXPECT_EQ(container.ColumnDataType(1), SqlAllTypes);
    int isNull = 0;
    double value = 1.5;
    // Reading the placeholder is reported by its own status as well as by the null flag, so a
    // caller can tell it from an ordinary null.
    EXPECT_EQ(container.GetValueAt(1, 0, value, isNull), DulData::DataUnavailable);
    EXPECT_TRUE(isNull);
}

TEST(DataContainerTest, RemovingAndMovingColumnsKeepsTheCells)
{
    DulDataContainer container;
    Add(container, SqlInteger, "a");
    Add(container, SqlVarChar, "b");
    Add(container, SqlSmallInt, "c");
    container.SetValueAt(1L, 0);
    container.SetValueAt("one", 1);
    container.SetValueAt(short(11), 2);
    // The order is now c, a, b, and the cells have moved with their columns.
    container.MoveColumn(2, 0);
    EXPECT_EQ(container.FindColumn("c"), 0);
    EXPECT_EQ(Text(container, 0, 0), "11");
    // Removal by name ignores case, so "A" takes away column a. FindColumn below does not: "B"
    // misses b there.
    container.RemoveColumn(CString("A"));
    EXPECT_EQ(container.NumberOfColumns(), 2);
    // The row keeps its full width, 6 + 10 + 4 = 20, although the removed column's 6 bytes are no
    // longer used. The cells of the others can thus stay where they are.
    EXPECT_EQ(container.RowWidth(), 20);
    EXPECT_EQ(Text(container, 1, 0), "one");
    EXPECT_EQ(container.FindColumn("B"), -1);
    EXPECT_EQ(container.FindColumnCaseInsensitive("B"), 1);
    // After the first removal the remaining column moves down to index 0, so the same call removes
    // it too. With the last column gone, width and rows fall back to zero.
    container.RemoveColumn(0);
    container.RemoveColumn(0);
    EXPECT_EQ(container.RowWidth(), 0);
    EXPECT_EQ(container.TotalNumberOfRows(), 0);
}

TEST(DataContainerTest, RowsExistUpToTheCountAndSkippedRowsReadNull)
{
    DulDataContainer container;
    // 0x7FFFFFFF is treated specially: it exists as soon as the container has rows, though the
    // plain row 3 below does not. Here there are none yet.
    EXPECT_EQ(container.RowExists(0x7FFFFFFF, 0), DulDataContainer::kRowDoesNotExist);
    Add(container, SqlInteger, "a");
    Add(container, SqlVarChar, "b");
    // Column a gets three cells and b just one. The row count follows a, and the rows b lacks read
    // as null.
    for (long v = 1; v <= 3; ++v)
        container.SetValueAt(v, 0);
    container.SetValueAt("only", 1);
    EXPECT_EQ(container.TotalNumberOfRows(), 3);
    EXPECT_EQ(container.RowExists(2, 0), DulDataContainer::kRowExists);
    EXPECT_EQ(container.RowExists(3, 0), DulDataContainer::kRowDoesNotExist);
    EXPECT_EQ(container.RowExists(0x7FFFFFFF, 0), DulDataContainer::kRowExists);
    EXPECT_EQ(Text(container, 1, 2), "<null>"); // never written in column b
    // Raising the count adds rows of nulls; lowering it, further down, drops the rows beyond it.
    container.SetNumberOfRows(5);
    EXPECT_EQ(container.TotalNumberOfRows(), 5);
    EXPECT_EQ(Text(container, 0, 4), "<null>");
    container.SetNumberOfRows(1);
    EXPECT_EQ(Text(container, 0, 1), "<null>");
    container.RemoveAllDataRows();
    EXPECT_EQ(container.TotalNumberOfRows(), 0);
    EXPECT_EQ(container.NumberOfColumns(), 2);
}

TEST(DataContainerTest, FindComparesAsTheDataSourceRulesSay)
{
    DulDataContainer container;
    Add(container, SqlVarChar, "name", 20);
    for (const char* text : {"A", "ABC", "Name", "\"Name\"", "x"})
        container.SetValueAt(text, 0);
    // The null becomes row 5 and makes the count 6, the row number an unsuccessful search ends on.
    container.SetColumnValueNull(0);
    // Without rules, "ab%" finds ABC; under lotus the same text finds nothing. Under sensitive,
    // name misses Name, but the same word in double quotes finds it at row 2.
    const DulFindRules lotus{false, true}, sensitive{true, false};
    // start is the row where the search begins and row is where it must end: the match, or 6 if
    // there is none. An empty value or a start beyond the end leaves the row as it was, hence 0
    // and 9. "A" searched from row 1 fails because its match is at row 0 and ABC is not a whole
    // match.
    struct Case {
        const char* value;
        const DulFindRules* rules;
        long start;
        bool found;
        long row;
    } cases[] = {
        {"ab%", nullptr, 0, true, 1},      {"ab%", &lotus, 0, false, 6},   {"abc", nullptr, 0, true, 1},
        {"\"name\"", &sensitive, 0, true, 2}, {"\"Name\"", &sensitive, 3, true, 3},
        {"name", &sensitive, 0, false, 6}, {"", nullptr, 0, false, 0},     {"x", nullptr, 9, false, 9},
        {"A", nullptr, 1, false, 6},
    };
    for (const Case& c : cases) {
        // Find takes the starting row and returns the result in the same variable, so each case
        // gets a fresh one.
        long row = c.start;
        EXPECT_EQ(container.Find(c.value, 0, row, c.rules), c.found) << c.value;
        EXPECT_EQ(row, c.row) << c.value;
    }
    // The equal cell is A at row 0, and the row comes back as 1, one above its index.
    long row = -1;
    EXPECT_FALSE(container.IsUniqueValue("a", 0, row));
    EXPECT_EQ(row, 1);
}

TEST(DataContainerTest, CopyThroughTheBaseIsWholeAndIndependent)
{
    // The object is a DulBreakResultSet held by a pointer to its base, so that Copy is called the
    // way code that knows just the base would call it.
    std::unique_ptr<DulDataContainer> source(static_cast<DulDataContainer*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
    Add(*source, SqlVarChar, "name", 20);
    Add(*source, SqlDouble, "value");
    for (int i = 0; i < 50; ++i) {
        source->SetValueAt(("row " + std::to_string(i)).c_str(), 0);
        source->SetValueAt(i * 0.5, 1);
    }
    static_cast<DulBreakResultSet&>(*source).AddBreak(1, 0);
    std::unique_ptr<DulDataContainer> copy(source->Copy());
    // Has to be fatal: the static_cast below is undefined if the copy is of another class.
    ASSERT_TRUE(copy->IsKindOf(RUNTIME_CLASS(DulBreakResultSet)));
    EXPECT_EQ(static_cast<DulBreakResultSet&>(*copy).NumberOfBreaks(), 1);
    // Emptying the source before the copy is read would expose cells that the two still shared.
    source->RemoveAllColumns();
    ASSERT_EQ(copy->TotalNumberOfRows(), 50);
    for (int i = 0; i < 50; ++i) {
        EXPECT_EQ(Text(*copy, 0, i), "row " + std::to_string(i));
        // Neither starting value could pass for a result: had GetValueAt written nothing, row 0
        // would show -1 instead of 0.
        double value = -1;
        int isNull = 1;
        copy->GetValueAt(1, i, value, isNull);
        EXPECT_EQ(value, i * 0.5);
    }
    // The target already has a column. Two columns afterwards, not three, show that assignment
    // replaces what was there.
    DulDataContainer assigned;
    Add(assigned, SqlInteger, "old");
    assigned = *copy;
    EXPECT_EQ(assigned.NumberOfColumns(), 2);
    EXPECT_EQ(Text(assigned, 0, 49), "row 49");
}

using Bytes = std::vector<BYTE>;

// Returns the container as archive bytes. They load only while the stored container is alive,
// because they refer to its buffers.
Bytes Store(DulDataContainer& container)
{
    CMemFile file;
    {
        // The archive buffers its output and flushes it when destroyed, so it is closed by the
        // inner block before the length is taken.
        CArchive ar(&file, CArchive::store);
        container.Serialize(ar);
    }
    Bytes bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// True when the archive loaded; a refusal must be an archive exception.
bool Load(Bytes bytes, DulDataContainer& container)
{
    // The file works directly on this memory. The bytes were passed by value, so the caller's copy
    // isn't touched and may be loaded again.
    CMemFile file(bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        container.Serialize(ar);
        return true;
    } catch (CArchiveException* e) {
        // MFC throws this exception as a pointer, and whoever catches it has to release it with
        // Delete. Exceptions of other kinds are not caught and fail the test.
        e->Delete();
        return false;
    }
}

// Overwrites a LONG whose first byte lies fromEnd bytes before the end. There is no range check:
// fromEnd must be at least the size of a LONG and no more than the size of the data.
void PutLong(Bytes& bytes, size_t fromEnd, LONG value)
{
    std::memcpy(bytes.data() + bytes.size() - fromEnd, &value, sizeof value);
}

class ArchivedResultSet : public ::testing::Test {
protected:
    void SetUp() override
    {
        fSet.reset(static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
        Add(*fSet, SqlVarChar, "name", 20);
        Add(*fSet, SqlInteger, "id");
        Add(*fSet, SqlTimeStamp, "at", 16, 26, 6);
        for (long r = 0; r < 300; ++r) {
            // Every seventh name, from row 0 on, is an explicit null. Leaving the cell out instead
            // would shift later names up against their ids.
            r % 7 ? fSet->SetValueAt(("name " + std::to_string(r)).c_str(), 0) : fSet->SetColumnValueNull(0);
            fSet->SetValueAt(r, 1);
            fSet->SetValueAt("2024-02-29 12:00:00.5", 2);
        }
        fSet->AddBreak(1, 0);
        // Called for its effect and not its answer: it leaves 9 as the last break row, which the
        // round trip expects to find again.
        fSet->IsBreakRow(9);
    }
    std::unique_ptr<DulBreakResultSet> NewSet() const
    {
        return std::unique_ptr<DulBreakResultSet>(
            static_cast<DulBreakResultSet*>(RUNTIME_CLASS(DulBreakResultSet)->CreateObject()));
    }
    std::unique_ptr<DulBreakResultSet> fSet;
};

TEST_F(ArchivedResultSet, RoundTripReadsTheSameCellsAndBreaks)
{
    Bytes bytes = Store(*fSet);
    auto loaded = NewSet();
    // Loaded while fSet still exists, as it must be; fSet is released further down.
    ASSERT_TRUE(Load(bytes, *loaded));
    ASSERT_EQ(loaded->TotalNumberOfRows(), 300);
    ASSERT_EQ(loaded->NumberOfColumns(), 3);
    EXPECT_EQ(loaded->ColumnName(2), "at");
    EXPECT_EQ(loaded->LastBreakRow(), 9);
    ASSERT_EQ(loaded->NumberOfBreaks(), 1);
    for (int c = 0; c < 3; ++c)
        for (long r = 0; r < 300; ++r)
            ASSERT_EQ(Text(*loaded, c, r), Text(*fSet, c, r)) << c << ", " << r;
    fSet.reset(); // the loaded set holds its own cells
    EXPECT_EQ(Text(*loaded, 0, 299), "name 299");
    // A loaded set must still accept new cells, not just give back the old ones.
    EXPECT_EQ(loaded->SetValueAt("more", 0), DulData::DataOk);
}

TEST_F(ArchivedResultSet, DamagedArchivesAreRefusedAndLeaveItEmpty)
{
    const Bytes sound = Store(*fSet);
    // The tail: row count, row width, version, last break row, count, one break.
    const size_t kRowCountAt = 18, kRowWidthAt = 14, kBreakAt = 2;
    // Each case overwrites one number in the tail. The three columns need 10 + 6 + 18 = 34 bytes,
    // so a width of 12 is too small; with 300 rows stored, both 299 and 301 contradict the cells.
    struct Case {
        const char* name;
        size_t at;
        LONG value;
    } cases[] = {
        {"row width below the columns", kRowWidthAt, 12},
        {"negative row width", kRowWidthAt, -1},
        {"fewer rows than a column wrote", kRowCountAt, 299},
        {"negative row count", kRowCountAt, -5},
        {"more rows than the cells hold", kRowCountAt, 301},
    };
    for (const Case& c : cases) {
        Bytes damaged = sound;
        PutLong(damaged, c.at, c.value);
        auto loaded = NewSet();
        EXPECT_FALSE(Load(damaged, *loaded)) << c.name;
        // By the time the tail is read the columns have already been loaded, so a refusal has to
        // take them away again.
        EXPECT_EQ(loaded->NumberOfColumns(), 0) << c.name;
    }
    Bytes badBreak = sound;
    // The three columns are numbered 0 to 2, which makes 3 the first number out of range.
    badBreak[badBreak.size() - kBreakAt] = 3; // names no column
    auto loaded = NewSet();
    EXPECT_FALSE(Load(badBreak, *loaded));
    // Cuts the archive at every seventh length, from nothing up to just short of the whole, so
    // that it breaks off inside many different fields.
    for (size_t length = 0; length < sound.size(); length += 7) {
        auto truncated = NewSet();
        EXPECT_FALSE(Load(Bytes(sound.begin(), sound.begin() + long(length)), *truncated)) << length;
    }
    fSet.reset(); // the archive named buffers of a container that is gone
    auto late = NewSet();
    EXPECT_FALSE(Load(sound, *late));
}

} // namespace
