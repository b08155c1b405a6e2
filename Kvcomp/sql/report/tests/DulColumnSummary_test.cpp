// Column summaries: the value each kind appends at a break, with nulls left
// out or counted, their labels and their archive form.
#include "ReportData.h"

#include "../../data/tests/MaskTexts.h"

#include <DulBreakGroup.h>
#include <DulColumnSummary.h>
#include <KvProfile.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

using ReportTest::MakeSet;

namespace {

// The value one summary of the kind appends over column 0 of rows.
std::string SummaryOver(DulColumnSummary::Types type, NullValues nulls, const std::vector<std::string>& values)
{
    // Each value becomes a row of one cell, and MakeSet turns "-" into a null cell.
    std::vector<std::vector<std::string>> rows;
    for (const auto& value : values)
        rows.push_back({value});
    auto set = MakeSet({{SqlInteger, "n"}}, rows);
    // The group has no break column, so all rows form one group. Its break is raised below with
    // the row count, one past the last zero-based row, once UpdateData has been given the set.
    DulBreakGroup group(-1, "all", kNoColumnBreak);
    group.AddSummary(DulColumnSummary::NewSummary(type, 0, "", nulls), 0);
    group.UpdateData(set.get());
    long key = -1;
    EXPECT_EQ(group.OnBreak(set->TotalNumberOfRows(), key), DulData::DataOk);
    CString value, text;
    int isNull = 0;
    group.GetSummaryValueAt(0, key, value, text, isNull, nullptr);
    // A null summary is returned as a word, which keeps it apart from a number and from an empty
    // text.
    return isNull ? "null" : std::string(value);
}

TEST(ColumnSummaryTest, EachKindAppendsItsValueWithNullsLeftOutOrCounted)
{
    using S = DulColumnSummary;
    const std::vector<std::string> someNull = {"10", "-", "20", "-", "3"};
    // With someNull the values 10, 20 and 3 add up to 33 and the count is 3, or 5 once the two
    // nulls count. For 10, 20 and a null the average is 30 / 2 = 15 or 30 / 3 = 10. A column of
    // nulls alone gives null, even for an average that counts them.
    struct Case {
        S::Types type;
        NullValues nulls;
        std::vector<std::string> values;
        const char* expected;
    } cases[] = {
        {S::kCount, kNullsLeftOut, someNull, "3"},
        {S::kCount, kNullsCounted, someNull, "5"},
        {S::kSum, kNullsLeftOut, someNull, "33"},
        {S::kMaximum, kNullsLeftOut, someNull, "20"},
        {S::kMinimum, kNullsCounted, someNull, "3"},
        {S::kAverage, kNullsLeftOut, {"10", "20", "-"}, "15"},
        {S::kAverage, kNullsCounted, {"10", "20", "-"}, "10"},
        {S::kAverage, kNullsLeftOut, {"-", "-"}, "null"},
        {S::kAverage, kNullsCounted, {"-", "-"}, "null"},
        {S::kSum, kNullsLeftOut, {"-", "-"}, "null"},
        {S::kMinimum, kNullsLeftOut, {"-"}, "null"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SummaryOver(c.type, c.nulls, c.values), c.expected) << c.type << " nulls " << c.nulls;
}

TEST(ColumnSummaryTest, UnknownTypeMakesNoSummary)
{
    EXPECT_EQ(DulColumnSummary::NewSummary(DulColumnSummary::Types(5), 0, "x", kNullsLeftOut), nullptr);
}

TEST(ColumnSummaryTest, WithoutTextTheProfileChoosesTheKindsLabel)
{
    MaskTextLoader texts;
    // The option is present only while the first two summaries are built. labelled keeps its label
    // after the entry is removed, so the choice is made at construction and not when Text is
    // called.
    KvProfile::WriteInt("Options", "UseDefaultText", 1);
    DulMinSummary labelled(2, nullptr, kNullsLeftOut);
    // An empty text counts as given, so the default label does not replace it as it does for a
    // null pointer.
    DulMinSummary explicitEmpty(2, "", kNullsLeftOut);
    KvProfile::RemoveEntry("Options", "UseDefaultText");
    DulMaxSummary plain(2, nullptr, kNullsLeftOut);
    EXPECT_EQ(std::string(labelled.Text()), "Minimum:  ");
    EXPECT_EQ(std::string(explicitEmpty.Text()), "");
    EXPECT_EQ(std::string(plain.Text()), "");
    EXPECT_EQ(std::string(plain.DefaultText()), "Maximum");
}

TEST(ColumnSummaryTest, ArchiveKeepsSixteenBitsOfTheColumn)
{
    // The column is stored in 16 bits: 70000 - 65536 = 4464 is what comes back.
    DulAvgSummary summary(70000, "mean", kNullsCounted);
    CMemFile file;
    {
        // The inner block ends the storing archive, which writes out its buffer, before the file
        // is rewound and read.
        CArchive ar(&file, CArchive::store);
        ar.WriteObject(&summary);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    std::unique_ptr<CObject> read(ar.ReadOwnedObject(nullptr));
    ASSERT_TRUE(read && read->IsKindOf(RUNTIME_CLASS(DulAvgSummary)));
    auto& loaded = static_cast<DulAvgSummary&>(*read);
    EXPECT_EQ(loaded.ColumnPosition(), 4464);
    // Comparing a summary with a NullValues value asks only for its null setting.
    EXPECT_TRUE(loaded == kNullsCounted);
    EXPECT_EQ(std::string(loaded.Text()), "mean");
}

TEST(ColumnSummaryTest, CopyThroughTheBaseKeepsTheKind)
{
    DulCountSummary count(3, "n", kNullsCounted);
    // The copy is made through a base reference, so the checks below fail if Copy loses the
    // derived kind or a field. The caller owns the copy.
    std::unique_ptr<DulColumnSummary> copy(static_cast<DulColumnSummary&>(count).Copy());
    EXPECT_EQ(copy->Type(), DulColumnSummary::kCount);
    EXPECT_EQ(copy->ColumnPosition(), 3);
    EXPECT_TRUE(*copy == kNullsCounted);
}

} // namespace
