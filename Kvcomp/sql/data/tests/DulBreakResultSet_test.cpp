/*
 * Checks how a result set finds the rows where its break columns change, renumbers those columns
 * when one is moved, and sorts its rows by them. A small derived class makes the sort callable and
 * adds columns and reads cells in short form. The tests add columns first, then cells, then the
 * break columns, whose order sets their rank, and only then ask for breaks or sort. The sort tests
 * keep a copy or a number of the original row in another column, so that they can tell a row moved
 * whole from cells that were mixed.
 */
#include "DulBreakResultSet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

// The data engine's result sets derive from it; so does this one.
class ResultSet : public DulBreakResultSet {
public:
    using DulBreakResultSet::Sort;
    // Only the type and the name vary; the other attributes are the same for each column. Columns
    // are numbered from 0 in the order of the calls, and the tests address them by that number.
    void Add(SqlDataType type, const char* name)
    {
        AddColumn(type, OdbcCDataType(1), name, "", name, 0, 20, 0, 0, 1, 0, 0, "", UpdateAttribute(2), 0, 0,
                  SearchCapability(3));
    }
    // Lists the break columns by rank, the outermost first.
    std::vector<int> Breaks() const
    {
        std::vector<int> columns;
        for (int i = 0; i < NumberOfBreaks(); ++i)
            columns.push_back(BreakColumn(i));
        return columns;
    }
    // A null comes back as "-", which keeps it apart from an empty text. No test stores "-" as a
    // value.
    std::string Text(int c, long r) const
    {
        CString text;
        int isNull = 0;
        GetValueAt(c, r, text, isNull, nullptr, -1);
        return isNull ? "-" : std::string(text);
    }
};

// Columns 0..3 of integers; each row given as its four values (-1 null).
void Fill(ResultSet& set, const std::vector<std::vector<long>>& rows)
{
    for (const char* name : {"c0", "c1", "c2", "c3"})
        set.Add(SqlInteger, name);
    // No row is given, so each call appends to its column. A null is written as a cell too;
    // leaving it out would shift the later values of that column up by a row.
    for (const auto& row : rows)
        for (int c = 0; c < 4; ++c)
            row[size_t(c)] < 0 ? set.SetColumnValueNull(c) : set.SetValueAt(row[size_t(c)], c);
}

TEST(BreakResultSetTest, BreakLevelIsTheFirstBreakColumnThatChanges)
{
    ResultSet set;
    Fill(set, {{0, 1, 0, 1}, {0, 1, 0, 1}, {0, 2, 0, 1}, {0, 2, 0, 3}, {0, 5, 0, 4}, {0, 5, 0, -1}});
    set.AddBreak(3, 0);
    // A position past the end, here 9 with one break present, appends the column.
    set.AddBreak(1, 9);
    ASSERT_EQ(set.Breaks(), (std::vector<int>{3, 1}));
    // Levels count from 1, -1 means no change from the row before, and 0 stands for the end of the
    // data. Columns 3 and 1 read (1,1) (1,1) (1,2) (3,2) (4,5) (null,5): row 2 changes column 1
    // alone and gives 2, row 4 changes both and gives 1, since the outer column wins. A change to
    // null counts as a change.
    const int expected[] = {-1, 2, 1, 1, 1, 0};
    for (long r = 1; r <= 6; ++r)
        EXPECT_EQ(set.IsBreakRow(r), expected[r - 1]) << r;
    // Row 5 is where column 3 turns null. The end at row 6 was asked about last but is not
    // reported here.
    EXPECT_EQ(set.LastBreakRow(), 5);
    set.RemoveBreak(2); // not a break column: nothing changes
    EXPECT_EQ(set.LastBreakRow(), 5);
    // Taking away a real break column starts the tracking again from row 0, unlike the call for
    // column 2 above.
    set.RemoveBreak(3);
    EXPECT_EQ(set.LastBreakRow(), 0);
    set.AbortBreakProcessing();
    EXPECT_EQ(set.LastBreakRow(), 6);
    set.RemoveAllBreaks();
    EXPECT_EQ(set.IsBreakRow(2), -1);
}

TEST(BreakResultSetTest, MovingAResultColumnRenumbersTheBreaks)
{
    // Moving column 1 to 4 shifts 2, 3 and 4 down by one, so breaks {1, 2, 5} become {4, 1, 5}: 5
    // lies outside the move and stays. Moving 4 to 1 shifts 1, 2 and 3 up instead. The breaks keep
    // their rank; only the numbers change.
    struct Case {
        std::vector<int> before;
        int from;
        int to;
        std::vector<int> after;
    } cases[] = {
        {{1, 2, 5}, 1, 4, {4, 1, 5}},
        {{1, 2, 4}, 4, 1, {2, 3, 1}},
        {{0, 3}, 2, 2, {0, 3}},
    };
    for (const Case& c : cases) {
        ResultSet set;
        for (int column : c.before)
            set.AddBreak(column, 99);
        set.MoveResultColumn(c.from, c.to);
        EXPECT_EQ(set.Breaks(), c.after) << c.from << " to " << c.to;
    }
}

// 5, null, 3 repeated over 25 rows: nulls first, then 3s, then 5s, and each
// row's other cells (here its text) travel with it.
TEST(BreakResultSetTest, SortGroupsEqualValuesWithNullsFirst)
{
    for (long rows : {0L, 1L, 10L, 25L}) {
        ResultSet set;
        set.Add(SqlInteger, "key");
        set.Add(SqlVarChar, "text");
        for (long r = 0; r < rows; ++r) {
            long key = r % 3 == 0 ? 5 : (r % 3 == 1 ? -1 : 3);
            key < 0 ? set.SetColumnValueNull(0) : set.SetValueAt(key, 0);
            // The text repeats the key, with "k-1" for a null, so each row shows after the sort
            // whether its two cells stayed together.
            set.SetValueAt(("k" + std::to_string(key)).c_str(), 1);
        }
        set.AddBreak(0, 0);
        set.Sort();
        std::string previous = "-";
        for (long r = 0; r < rows; ++r) {
            std::string key = set.Text(0, r);
            EXPECT_EQ(set.Text(1, r), "k" + (key == "-" ? std::string("-1") : key)) << rows << " rows, row " << r;
            // After a null, or at the start, anything may follow; after a value neither a null nor
            // a smaller key may. Comparing the keys as text works because they are single digits.
            EXPECT_TRUE(previous == "-" || (key != "-" && key >= previous)) << rows << " rows, row " << r;
            previous = key;
        }
    }
}

TEST(BreakResultSetTest, SortOfManyRowsOrdersByEveryBreakColumn)
{
    ResultSet set;
    // The fixed seed gives the same rows in each run, so a failure can be repeated.
    std::mt19937 random(7);
    std::vector<std::vector<long>> rows;
    // Column 0 runs from -1 to 2, where Fill stores -1 as null. Column 2 holds the original row
    // number, which is not a sort key and so leads back to the source row.
    for (int r = 0; r < 3000; ++r)
        rows.push_back({long(random() % 4) - 1, long(random() % 50), r, long(random() % 2)});
    Fill(set, rows);
    set.AddBreak(0, 0);
    set.AddBreak(3, 1);
    set.AddBreak(1, 2);
    set.Sort();
    std::vector<bool> seen(rows.size());
    for (long r = 0; r < long(rows.size()); ++r) {
        int isNull = 0;
        long original = 0;
        set.GetValueAt(2, r, original, isNull);
        // No number may turn up twice. With as many rows read as were stored, that also proves
        // that none is lost.
        ASSERT_FALSE(seen[size_t(original)]);
        seen[size_t(original)] = true;
        EXPECT_EQ(set.Text(1, r), std::to_string(rows[size_t(original)][1])); // the row moved whole
    }
    for (long r = 1; r < long(rows.size()); ++r) {
        int order = 0;
        // Same order as the breaks added above. The first column that differs decides, and the
        // earlier row must not be the greater one.
        for (int c : {0, 3, 1})
            if (order == 0)
                order = set.DataCellsEqual(r - 1, r, c);
        EXPECT_LE(order, 0) << r;
    }
}

// Not-a-number values compare neither below nor above anything: the sort
// still ends, with every row kept.
TEST(BreakResultSetTest, SortEndsWhereCellsCompareInconsistently)
{
    ResultSet set;
    set.Add(SqlDouble, "value");
    set.Add(SqlInteger, "original");
    for (long r = 0; r < 200; ++r) {
        // Rows 0, 3, 6 and so on are not a number, the others run from 0 to 16. The order
        // afterwards is not checked, since such values have none; column 1 shows which rows are
        // there.
        set.SetValueAt(r % 3 == 0 ? std::nan("") : double(r % 17), 0);
        set.SetValueAt(r, 1);
    }
    set.AddBreak(0, 0);
    set.Sort();
    std::vector<bool> seen(200);
    for (long r = 0; r < 200; ++r) {
        long original = 0;
        int isNull = 0;
        set.GetValueAt(1, r, original, isNull);
        ASSERT_FALSE(seen[size_t(original)]);
        seen[size_t(original)] = true;
    }
}

} // namespace
