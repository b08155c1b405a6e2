// A break group's summaries stay in column order as they are added, moved
// and as result columns come, go and move.
#include <DulBreakGroup.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

DulColumnSummary* Count(int column, const char* text)
{
    return DulColumnSummary::NewSummary(DulColumnSummary::kCount, column, text, kNullsLeftOut);
}

// Each summary as its column and text, in list order.
std::string Listed(const DulBreakGroup& group)
{
    std::string text;
    for (int i = 0; i < group.SummaryCount(); ++i)
        text += std::to_string(group.Summary(i).ColumnPosition()) + std::string(group.Summary(i).Text()) + " ";
    return text;
}

TEST(BreakGroupTest, AddedSummariesGoNearTheIndexAskedForInColumnOrder)
{
    struct Case {
        int column;
        int index;
        int expectedIndex;
        const char* expected;
    } cases[] = {
        {3, 0, 1, "1a 3x 3b 5c "},  // the summary at 0 is not above: before the first 3 from there
        {2, 2, 1, "1a 2x 3b 5c "},  // the summary at 2 is above: after the last not above before it
        {0, 1, 0, "0x 1a 3b 5c "},  // none before is low enough: at the front
        {4, 9, 2, "1a 3b 4x 5c "},  // past the end: after the last not above
        {5, -1, 3, "1a 3b 5c 5x "}, // the same column at the end goes last
    };
    for (const Case& c : cases) {
        DulBreakGroup group(2, "g", kColumnBreak);
        group.AddSummary(Count(1, "a"), 9);
        group.AddSummary(Count(3, "b"), 9);
        group.AddSummary(Count(5, "c"), 9);
        EXPECT_EQ(group.AddSummary(Count(c.column, "x"), c.index), c.expectedIndex) << c.expected;
        EXPECT_EQ(Listed(group), c.expected);
    }
}

TEST(BreakGroupTest, ResultColumnChangesRenumberSummariesAndTheGroupColumn)
{
    DulBreakGroup group(2, "g", kColumnBreak);
    for (int column : {1, 2, 4})
        group.AddSummary(Count(column, std::to_string(column).c_str()), 9);
    group.MoveResultColumn(1, 4); // 1 -> 4, 2..4 -> 1..3; each summary is listed as column and text
    EXPECT_EQ(Listed(group), "12 34 41 ");
    EXPECT_EQ(group.ColumnPosition(), 1);
    group.RemoveResultColumn(3);
    EXPECT_EQ(Listed(group), "12 31 ");
    group.AddResultColumn(1);
    EXPECT_EQ(Listed(group), "22 41 ");
    EXPECT_EQ(group.ColumnPosition(), 2);
    EXPECT_EQ(group.SummaryExists(2), 1 << DulColumnSummary::kCount);
    EXPECT_EQ(group.SummaryExists(3), 0);
}

} // namespace
