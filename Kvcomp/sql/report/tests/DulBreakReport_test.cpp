// Break reports over small result sets: where summary rows stand, what each
// cell reads, suppressed duplicates, hidden details, lazy break detection,
// dropped summaries and groups, and page breaks.
#include "ReportData.h"
#include "ReportText.h"

#include "../../data/tests/MaskTexts.h"

#include <DulBreakReport.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>
#include <mfc/KvHooks.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ReportTest::Lines;
using ReportTest::MakeSet;
using Lines_t = std::vector<std::string>;

namespace {

// Checks break reports over small in-memory sets by comparing their rows as text, with cells
// joined by "|". The helpers build summaries and groups, which pass to the report and are not
// deleted here. Settings go in first, UpdateData then binds them to the data, and DoBreaks works
// out summary rows as far as asked. Group 0 stands for the whole report and later groups nest
// inside it. Further tests store and reload the settings and compute page breaks.
DulColumnSummary* Summary(DulColumnSummary::Types type, int column, const char* text)
{
    return DulColumnSummary::NewSummary(type, column, text, kNullsLeftOut);
}

DulBreakGroup* Group(int column, std::initializer_list<DulColumnSummary*> summaries)
{
    auto* group = new DulBreakGroup(column, nullptr, kColumnBreak);
    // Index 99 lies past the end, so summaries on the same column keep the order in which they are
    // listed.
    for (DulColumnSummary* summary : summaries)
        group->AddSummary(summary, 99);
    return group;
}

class BreakReportTest : public ::testing::Test {
protected:
    MaskTextLoader fTexts;
};

// Groups on k1 and k2 over (a, x), (a, y), (b, y).
class TwoLevels : public BreakReportTest {
protected:
    void SetUp() override
    {
        fSet = MakeSet({{SqlVarChar, "k1"}, {SqlVarChar, "k2"}, {SqlInteger, "n"}},
                       {{"a", "x", "1"}, {"a", "y", "2"}, {"b", "y", "4"}});
        // Index 9 is past the end, so k1 becomes group 1 and k2, added next, becomes group 2
        // inside it.
        fReport.AddGroup(Group(0, {Summary(DulColumnSummary::kSum, 2, "s=")}), 9);
        fReport.AddGroup(Group(1, {Summary(DulColumnSummary::kCount, 2, "n=")}), 9);
        fReport.Group(0).AddSummary(Summary(DulColumnSummary::kSum, 2, "total="), 0);
        fReport.UpdateData(fSet.get(), 1);
    }
    // Comes before the report so that the data is destroyed last.
    std::unique_ptr<DulBreakResultSet> fSet;
    DulBreakReport fReport;
};

TEST_F(TwoLevels, InnerGroupsSummariesComeFirstAndStandAfterTheirGroupsLastRow)
{
    fReport.DoBreaks(DulBreakReport::kAllRows);
    // When k1 goes from a to b, k2 stays y, but the outer break closes the inner group as well. So
    // n=1 comes before s=3, and the next row shows y again instead of hiding it as a duplicate.
    EXPECT_EQ(Lines(fReport), (Lines_t{
                                  "a|x|1",
                                  "|x|n=1",
                                  "|y|2",
                                  "|y|n=1",
                                  "a||s=3",
                                  "b|y|4",
                                  "|y|n=1",
                                  "b||s=4",
                                  "Entire Report||",
                                  "||total=7",
                              }));
    EXPECT_TRUE(fReport.BreaksComplete());
    EXPECT_EQ(fReport.TotalVisibleRows(), 10);
    // Starts at a value that is no row, so the check fails if IsSummaryRow leaves it alone.
    long dataRow = -1;
    EXPECT_TRUE(fReport.IsSummaryRow(4, dataRow));
    EXPECT_EQ(dataRow, 2); // stands before data row 2
    EXPECT_EQ(fReport.PhysicalRow(5), 2);
}

TEST_F(TwoLevels, CellsReportTheirKindCategoryAndNumbers)
{
    fReport.DoBreaks(DulBreakReport::kAllRows);
    CString value, text;
    // A hidden duplicate still counts as a data value; the kind tells what the cell is, not
    // whether it shows text.
    EXPECT_EQ(fReport.GetValueAt(0, 2, value, text, nullptr, 0), DulBreakReport::kDataValue); // suppressed
    EXPECT_EQ(std::string(value), "");
    fReport.GetValueAt(0, 2, value, text, nullptr, 1);
    EXPECT_EQ(std::string(value), "a");
    EXPECT_EQ(fReport.GetValueAt(1, 1, value, text, nullptr, 0), DulBreakReport::kBreakValue);
    EXPECT_EQ(fReport.GetValueAt(2, 4, value, text, nullptr, 0), DulBreakReport::kSummaryValue);
    EXPECT_EQ(std::string(value) + "/" + std::string(text), "3/s=");
    // The title comes back in text, where labels go, and not in value.
    EXPECT_EQ(fReport.GetValueAt(0, 8, value, text, nullptr, 0), DulBreakReport::kTitleRow);
    EXPECT_EQ(std::string(text), "Entire Report");

    // A label in front makes the cell text, "s=3"; without it the same cell is a number.
    EXPECT_EQ(fReport.CellTypeCategory(2, 4), DulData::CategoryCharacter); // labelled
    fReport.DisplaySummaryText() = 0;
    EXPECT_EQ(fReport.CellTypeCategory(2, 4), DulData::CategoryNumeric);
    EXPECT_TRUE(fReport.ValueFitsInDouble(2, 4));
    // Column 1 of the k1 summary row is empty, so there is no number to fit.
    EXPECT_FALSE(fReport.ValueFitsInDouble(1, 4));
    double number = 0;
    int isNull = 1;
    fReport.GetDataAt(2, 9, number, isNull);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(isNull, 0);
    fReport.GetDataAt(0, 2, number, isNull);
    EXPECT_EQ(isNull, 1); // a suppressed duplicate reads as null
    char buffer[4];
    char* into = buffer;
    fReport.GetDataAt(2, 3, into, sizeof buffer, isNull);
    // Labels are still off, so the cell is "1" and not "n=1".
    EXPECT_STREQ(buffer, "1");
}

TEST_F(TwoLevels, HiddenDetailsLeaveOnlyTheShownSummaryRows)
{
    fReport = kHideDetails;
    // Group 2 is k2, so its n= rows go while the k1 sums stay.
    fReport.Group(2).Footer() = kHideSection;
    fReport.UpdateData(nullptr, 2);
    EXPECT_EQ(Lines(fReport), (Lines_t{"a||s=3", "b||s=4", "Entire Report||", "||total=7"}));
}

TEST_F(TwoLevels, BlankRowsFollowEachGroupBreakButNotTheEnd)
{
    fReport.BlankRowCount() = 1;
    fReport.UpdateData(nullptr, 3);
    fReport.DoBreaks(DulBreakReport::kAllRows);
    Lines_t lines = Lines(fReport);
    // The ten rows gain two blank ones. Where k1 and k2 break together a single blank follows the
    // outer sum, and the last break gets none before the title.
    ASSERT_EQ(lines.size(), 12u);
    EXPECT_EQ(lines[2], "||");
    EXPECT_EQ(lines[6], "||");
    EXPECT_EQ(lines[7], "b|y|4");
}

TEST_F(BreakReportTest, OnlyGroupZeroShowsAllRowsThenTheTitleAndGrandTotals)
{
    auto set = MakeSet({{SqlInteger, "n"}}, {{"1"}, {"2"}, {"-"}});
    DulBreakReport report;
    report.Group(0).AddSummary(Summary(DulColumnSummary::kCount, 0, nullptr), 0);
    report.Group(0).AddSummary(Summary(DulColumnSummary::kMaximum, 0, nullptr), 0);
    report.UpdateData(set.get(), 1);
    report.DoBreaks(DulBreakReport::kAllRows);
    // The null is left out, so the count is 2 although three rows are shown. Both summaries share
    // column 0 and therefore stand on separate rows.
    EXPECT_EQ(Lines(report), (Lines_t{"1", "2", "~", "Entire Report", "2", "2"}));
}

TEST_F(BreakReportTest, SumAndCountOnTheBreakColumnMakeADepthOfThree)
{
    auto set = MakeSet({{SqlInteger, "k"}}, {{"5"}, {"5"}, {"6"}});
    DulBreakReport report;
    report.AddGroup(Group(0, {Summary(DulColumnSummary::kSum, 0, ""), Summary(DulColumnSummary::kCount, 0, "")}), 9);
    report.UpdateData(set.get(), 1);
    report.DoBreaks(DulBreakReport::kAllRows);
    // The break value, the sum and the count all need column 0, so each takes a row of its own: 5,
    // 10, 2 for the first group. Group 0 has no summaries here, so no title follows.
    EXPECT_EQ(report.Group(1).SummaryDepth(), 3);
    EXPECT_EQ(Lines(report), (Lines_t{"5", "", "5", "10", "2", "6", "6", "6", "1"}));
}

TEST_F(BreakReportTest, DoBreaksStopsOnceTheRowsAskedForExist)
{
    std::vector<std::vector<std::string>> rows;
    for (int i = 0; i < 1000; ++i)
        rows.push_back({std::to_string(i / 10), std::to_string(i)});
    auto set = MakeSet({{SqlInteger, "g"}, {SqlInteger, "n"}}, rows);
    DulBreakReport report;
    report.AddGroup(Group(0, {Summary(DulColumnSummary::kCount, 1, "")}), 9);
    report.UpdateData(set.get(), 1);
    report.DoBreaks(25);
    EXPECT_FALSE(report.BreaksComplete());
    EXPECT_EQ(report.TotalVisibleRows(), 25);
    // Two groups take 2 * (10 + 1) = 22 rows, and three more data rows make 25, so 23 data rows
    // have been passed.
    EXPECT_EQ(set->LastBreakRow(), 23); // two groups of ten and their summary rows
    EXPECT_FALSE(report.RowExists(25));
    // The estimate has to allow for rows not yet worked out, when just 25 of the final 1100 exist.
    EXPECT_GT(report.EstimatedVisibleRows(), 1000);
    report.DoBreaks(DulBreakReport::kAllRows);
    EXPECT_TRUE(report.BreaksComplete());
    EXPECT_EQ(report.TotalVisibleRows(), 1000 + 100); // the values and a count after each group
}

// At namespace scope because the message handler below captures nothing and needs somewhere to put
// the text.
std::vector<std::string> g_messages;

TEST_F(BreakReportTest, SummariesAndGroupsOfColumnsTheDataCannotHaveAreDropped)
{
    auto set = MakeSet({{SqlVarChar, "name"}, {SqlInteger, "n"}}, {{"a", "1"}, {"b", "2"}});
    DulBreakReport report;
    // Three summaries meet three fates: the sum cannot apply to a character column and is
    // reported, the count on missing column 7 goes without a message, and the minimum of the names
    // stays.
    report.Group(0).AddSummary(Summary(DulColumnSummary::kSum, 0, "Sum"), 0);
    report.Group(0).AddSummary(Summary(DulColumnSummary::kCount, 7, "lost"), 9);
    report.Group(0).AddSummary(Summary(DulColumnSummary::kMinimum, 0, ""), 9);
    report.AddGroup(Group(9, {Summary(DulColumnSummary::kCount, 1, "")}), 9);
    // Takes the place of the message box while the data is checked, so the test can read the text;
    // the earlier handler is put back afterwards.
    KvMessageBoxHandler previous = KvSetMessageBoxHandler([](LPCTSTR text, UINT, UINT) {
        g_messages.push_back(text);
        return IDOK;
    });
    report.UpdateData(set.get(), 1);
    report.DoBreaks(DulBreakReport::kAllRows);
    KvSetMessageBoxHandler(previous);
    EXPECT_EQ(report.GroupCount(), 1);
    ASSERT_EQ(report.Group(0).SummaryCount(), 1);
    EXPECT_EQ(report.Group(0).Summary(0).Type(), DulColumnSummary::kMinimum);
    EXPECT_EQ(g_messages, (Lines_t{"The `Sum' summary is no longer valid for the name column."}));
    EXPECT_EQ(Lines(report), (Lines_t{"a|1", "b|2", "Entire Report|", "a|"}));
}

std::vector<unsigned char> Stored(DulBreakReport& report)
{
    CMemFile file;
    {
        // Closing the archive writes out what it has buffered, so the length read afterwards is
        // complete.
        CArchive ar(&file, CArchive::store);
        report.Serialize(ar);
    }
    std::vector<unsigned char> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

// The bytes are taken by value because the CMemFile works directly on that buffer, which must last
// as long as the file. A load that throws an MFC exception counts as refused.
bool Load(DulBreakReport& report, std::vector<unsigned char> bytes)
{
    CMemFile file(bytes.data(), UINT(bytes.size()));
    try {
        CArchive ar(&file, CArchive::load);
        report.Serialize(ar);
    } catch (CException* e) {
        // MFC exceptions are caught by pointer and released with Delete.
        e->Delete();
        return false;
    }
    return true;
}

TEST_F(BreakReportTest, StoredSettingsReadBackAndGroupsOfMissingColumnsAreDroppedWithTheData)
{
    DulBreakReport stored;
    stored.Group(0).AddSummary(Summary(DulColumnSummary::kCount, 0, "n "), 0);
    stored.AddGroup(Group(0, {Summary(DulColumnSummary::kMinimum, 1, "min ")}), 9);
    stored.AddGroup(Group(5, {Summary(DulColumnSummary::kCount, 0, "")}), 9);
    stored.Group(1) = kShowDuplicates;
    stored.BlankRowCount() = 2;
    stored = kHideDetails;

    DulBreakReport read;
    ASSERT_TRUE(Load(read, Stored(stored)));
    // Loading keeps the group on column 5, since no data is there to check it against; UpdateData
    // below drops it and leaves two.
    ASSERT_EQ(read.GroupCount(), 3);
    EXPECT_EQ(read.Group(0).ColumnPosition(), 65535); // group 0's -1 in sixteen bits
    EXPECT_TRUE(read.Group(1) == kShowDuplicates);
    EXPECT_EQ(read.BlankRowCount(), 2);
    EXPECT_TRUE(read == kHideDetails);

    auto set = MakeSet({{SqlVarChar, "k"}, {SqlInteger, "n"}}, {{"a", "1"}, {"a", "2"}, {"b", "3"}});
    read.UpdateData(set.get(), 1);
    read.DoBreaks(DulBreakReport::kAllRows);
    EXPECT_EQ(read.GroupCount(), 2);
    EXPECT_EQ(Lines(read), (Lines_t{"a|min 1", "b|min 3", "Entire Report|", "n 3|"}));
}

TEST_F(BreakReportTest, StoredFormWithoutGroupsIsRefusedAndTheGroupsStay)
{
    const std::vector<unsigned char> noGroups = {2, 0, 1, 0, 0, 0, 0, 0};
    DulBreakReport report;
    EXPECT_FALSE(Load(report, noGroups));
    // The failed load must leave the report with the group 0 it was created with.
    EXPECT_EQ(report.GroupCount(), 1);
}

// Groups on column 0 of pairs a a b b c c, with one summary row each.
class PageBreaks : public BreakReportTest {
protected:
    void SetUp() override
    {
        fSet = MakeSet({{SqlVarChar, "k"}, {SqlInteger, "n"}},
                       {{"a", "1"}, {"a", "2"}, {"b", "3"}, {"b", "4"}, {"c", "5"}, {"c", "6"}});
        // Each key gives two data rows and a count, so nine rows are visible with the footer
        // shown.
        fReport.AddGroup(Group(0, {Summary(DulColumnSummary::kCount, 1, "")}), 9);
        fReport.Group(1).Footer() = kDisplaySection;
    }
    std::vector<DWORD> Breaks(long rowsPerPage)
    {
        // Runs after the test has changed the group's settings, so the breaks are worked out with
        // them.
        fReport.UpdateData(fSet.get(), 1);
        fReport.DoBreaks(DulBreakReport::kAllRows);
        CDWordArray breaks;
        fReport.CalculatePageBreaks(0, fReport.TotalVisibleRows() - 1, breaks, rowsPerPage);
        return std::vector<DWORD>(breaks.GetData(), breaks.GetData() + breaks.GetSize());
    }
    std::unique_ptr<DulBreakResultSet> fSet;
    DulBreakReport fReport;
};

TEST_F(PageBreaks, FullPagesBreakAtTheLineThatOverflows)
{
    EXPECT_EQ(Breaks(4), (std::vector<DWORD>{6, 9}));
}

TEST_F(PageBreaks, AGroupKeptTogetherMovesTheBreakBackToWhereItBegan)
{
    fReport.Group(1) = kKeepTogether;
    // Each group fills three rows and a page of four cannot hold a second one, so pages begin at
    // rows 4 and 7, counted from one.
    EXPECT_EQ(Breaks(4), (std::vector<DWORD>{4, 7}));
}

TEST_F(PageBreaks, AnEjectAfterTheLastGroupLeavesNoEmptyPage)
{
    fReport.Group(1).Details() = kPageEjectAfter;
    fReport.Group(1).Footer() = kHideSection;
    // Without the footer a group has two rows, so the later groups begin at rows 3 and 5. Fifty
    // lines never fill up, so both breaks come from the eject, and no 7 follows the last group.
    EXPECT_EQ(Breaks(50), (std::vector<DWORD>{3, 5}));
}

TEST_F(PageBreaks, FewerThanOneRowPerPageAddsNoBreaks)
{
    EXPECT_EQ(Breaks(0), (std::vector<DWORD>{}));
}

} // namespace
