// The plain report over a container, its page breaks and the report section.
#include "ReportData.h"

#include <DulReport.h>
#include <DulReportSection.h>
#include <DulString.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <vector>

using ReportTest::MakeSet;

namespace {

std::vector<DWORD> PageBreaks(long first, long last, long rowsPerPage, std::vector<DWORD> already = {})
{
    DulReport report;
    CDWordArray breaks;
    // Entries already in the array come back in the result too, so an expected list has to include
    // them.
    for (DWORD row : already)
        breaks.Add(row);
    report.CalculatePageBreaks(first, last, breaks, rowsPerPage);
    // With no breaks both pointers are equal and the vector is empty.
    return std::vector<DWORD>(breaks.GetData(), breaks.GetData() + breaks.GetSize());
}

TEST(ReportTest, WithoutDataThereAreNoRowsOrColumns)
{
    DulReport report;
    EXPECT_EQ(report.TotalDataRows(), 0);
    EXPECT_EQ(report.NumberOfColumns(), 0);
    EXPECT_FALSE(report.RowExists(0));
}

TEST(ReportTest, CellsComeFromTheContainerAndNullsMarkTheString)
{
    auto set = MakeSet({{SqlInteger, "n"}, {SqlReal, "r"}, {SqlVarChar, "t"}}, {{"7", "1.5", "x"}, {"-", "-", "-"}});
    DulReport report(set.get());
    ASSERT_EQ(report.TotalDataRows(), 2);
    EXPECT_TRUE(report.RowExists(1));
    EXPECT_FALSE(report.RowExists(2));
    EXPECT_EQ(report.GetColumnLength(1), 33); // REAL, whatever its display size
    EXPECT_EQ(report.GetColumnLength(2), static_cast<long>(set->ColumnDisplaySize(2)));
    EXPECT_EQ(report.CellTypeCategory(2, 0), DulData::CategoryCharacter);

    DulString text;
    // The string starts as null, so the check shows that reading a value clears the mark and does
    // not merely leave it alone.
    text.SetNull(TRUE);
    EXPECT_EQ(report.GetDataAt(2, 0, text, nullptr), DulData::DataOk);
    EXPECT_FALSE(text.IsNull());
    EXPECT_STREQ(text, "x");
    EXPECT_EQ(report.GetDataAt(2, 1, text, nullptr), DulData::DataOk);
    EXPECT_TRUE(text.IsNull());

    double number = 0;
    // Both outputs start with values other than the expected 7 and 0, so a call that writes
    // nothing fails the test.
    int isNull = 1;
    report.GetDataAt(0, 0, number, isNull);
    EXPECT_EQ(number, 7);
    EXPECT_EQ(isNull, 0);
    char buffer[8];
    char* into = buffer;
    report.GetDataAt(2, 0, into, sizeof buffer, isNull);
    EXPECT_STREQ(buffer, "x");
}

TEST(ReportTest, PageBreaksStartAPageEveryRowsPerPageRowsAndNeverAtRowZero)
{
    // From row 0 the steps are 0, 30, 60 and 90, and row 0 is left out. From row 1 the first row
    // is itself a break, giving 1, 31, 61 and 91. A range from 5 to 5 yields none.
    EXPECT_EQ(PageBreaks(0, 100, 30), (std::vector<DWORD>{30, 60, 90}));
    EXPECT_EQ(PageBreaks(1, 100, 30), (std::vector<DWORD>{1, 31, 61, 91}));
    EXPECT_EQ(PageBreaks(5, 5, 30), (std::vector<DWORD>{}));
    EXPECT_EQ(PageBreaks(30, 70, 30, {30}), (std::vector<DWORD>{30, 60})); // no repeat of the last entry
}

TEST(ReportTest, FewerThanOneRowPerPageAddsNoBreaks)
{
    // Zero and negative page sizes must return at once with the array unchanged, as no step
    // through the rows could be made with them.
    EXPECT_EQ(PageBreaks(0, 100, 0), (std::vector<DWORD>{}));
    EXPECT_EQ(PageBreaks(0, 100, -3), (std::vector<DWORD>{}));
}

TEST(ReportSectionTest, FlagsWordSetsEachSettingToItsBit)
{
    const BYTE stored[] = {0, 0, 0x12, 0};
    // CMemFile takes a writable buffer, but the archive here only loads, so the constant bytes are
    // not written.
    CMemFile file(const_cast<BYTE*>(stored), sizeof stored);
    CArchive ar(&file, CArchive::load);
    DulReportSection section;
    // The opposite setting is made first, so the test shows that loading clears a setting as well
    // as sets one.
    section = kPageEjectAfter;
    section.Serialize(ar);
    // Each comparison asks about one setting only, which is why all three can hold at once.
    EXPECT_TRUE(section == kPageEjectBefore);
    EXPECT_TRUE(section == kNoPageEjectAfter);
    EXPECT_TRUE(section == kDisplaySection);
}

TEST(ReportSectionTest, StoredSectionReadsBackTheSame)
{
    DulReportSection section;
    // The two assignments change different settings: the second leaves the page eject in place, as
    // the checks after loading show.
    section = kPageEjectAfter;
    section = kHideSection;
    CMemFile file;
    {
        // The storing archive must end before the rewind, so that its buffered bytes are in the
        // file.
        CArchive ar(&file, CArchive::store);
        section.Serialize(ar);
    }
    file.SeekToBegin();
    CArchive ar(&file, CArchive::load);
    DulReportSection read;
    read.Serialize(ar);
    EXPECT_TRUE(read == kNoPageEjectBefore);
    EXPECT_TRUE(read == kPageEjectAfter);
    EXPECT_TRUE(read == kHideSection);
}

} // namespace
