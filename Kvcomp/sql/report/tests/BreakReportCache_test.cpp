// Cached break reports: read back with ConstructReport while the cached
// report lives, they give the same cells; cut or altered bytes give null or
// a report whose every cell reads, and nothing leaks.
#include "ReportData.h"
#include "ReportText.h"

#include "../../data/tests/MaskTexts.h"
#include "../../engine/tests/DemoSourceFixture.h"

#include <DulBreakReport.h>
#include <DulResultSet.h>

#include <mfc/CArchive.h>
#include <mfc/CMemFile.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using ReportTest::Lines;
using ReportTest::MakeSet;

namespace {

// Turns a live break report into bytes through CacheReport, hands the bytes to ConstructReport and
// checks what comes back. The first test compares the rebuilt report with its source cell by cell.
// The others cut or change the bytes and accept null or, for changed bytes, a report that can be
// read through. The bytes rely on the report they were taken from, so that report and its data
// have to outlive whatever is rebuilt.
std::vector<unsigned char> Cached(DulBreakReport& report)
{
    CMemFile file;
    {
        // The inner scope closes the archive before the length is taken; an open CArchive may
        // still hold buffered bytes that the file lacks.
        CArchive ar(&file, CArchive::store);
        report.CacheReport(ar);
    }
    std::vector<unsigned char> bytes(file.GetLength());
    file.SeekToBegin();
    file.Read(bytes.data(), UINT(bytes.size()));
    return bytes;
}

struct Constructed {
    std::unique_ptr<DulBreakReport> report;
    explicit Constructed(std::vector<unsigned char>& bytes)
        : report(DulBreakReport::ConstructReport(bytes.data(), bytes.size()))
    {
    }
    // The body runs before the unique_ptr frees the report, so the results are deleted while it
    // still exists. A refused cache leaves null and nothing to do.
    ~Constructed()
    {
        if (report)
            report->DeleteResults();
    }
};

void AddGroups(DulBreakReport& report, int keyColumns, int valueColumn)
{
    report.Group(0).AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::kSum, valueColumn, "total ", kNullsLeftOut), 0);
    for (int column = 0; column < keyColumns; ++column) {
        auto* group = new DulBreakGroup(column, nullptr, kColumnBreak);
        for (int type = 0; type < 5; ++type)
            group->AddSummary(DulColumnSummary::NewSummary(DulColumnSummary::Types(type), valueColumn, "",
                                                           NullValues(type % 2)), 99);
        report.AddGroup(group, 99);
    }
}

class CachedReportOdbc : public EngineTest::DemoSourceTest {
protected:
    MaskTextLoader fTexts;
};

TEST_F(CachedReportOdbc, ReadBackGivesTheSameCellsAsTheCachedReport)
{
    EngineTest::Exec("DROP TABLE IF EXISTS report_cache");
    EngineTest::Exec("CREATE TABLE report_cache (k VARCHAR(4), v INTEGER)");
    // The keys make four groups: a, b, c and one for the two nulls, which ORDER BY keeps side by
    // side.
    EngineTest::Exec("INSERT INTO report_cache VALUES ('a', 1), ('a', NULL), ('b', 5), (NULL, 7), (NULL, 8), ('c', NULL)");
    DulResultSet set(m_source, "SELECT k, v FROM report_cache ORDER BY k", "", "", 0, 2, 50, 0, nullptr, nullptr);
    DulBreakReport report;
    AddGroups(report, 1, 1);
    report.BlankRowCount() = 1;
    report.UpdateData(&set, 1);
    std::vector<unsigned char> bytes = Cached(report);
    EXPECT_TRUE(report.IsLocked());
    Constructed read(bytes);
    ASSERT_TRUE(read.report);
    // The test never calls DoBreaks and the set starts with 2 of its 6 rows, yet the rebuilt
    // report must have its breaks complete.
    EXPECT_TRUE(read.report->BreaksComplete());
    const std::vector<std::string> lines = Lines(report);
    EXPECT_EQ(lines.size(), 6u + 4 * 5 + 3 + 1 + 1); // rows, group blocks, blank rows, title, total
    EXPECT_EQ(Lines(*read.report), lines);
    for (long row = 0; row < report.TotalVisibleRows(); ++row)
        for (int c = 0; c < 2; ++c) {
            EXPECT_EQ(read.report->CellTypeCategory(c, row), report.CellTypeCategory(c, row)) << row;
            EXPECT_EQ(read.report->ValueFitsInDouble(c, row), report.ValueFitsInDouble(c, row)) << row;
        }
}

// Every cell of a report read back from damaged bytes reads without fault.
void ReadEveryCell(DulBreakReport& report)
{
    report.DoBreaks(DulBreakReport::kAllRows);
    Lines(report, 0, 400);
    CDWordArray breaks;
    // A report without visible rows passes -1 as its last row, which has to be accepted too.
    report.CalculatePageBreaks(0, std::min(report.TotalVisibleRows(), 400L) - 1, breaks, 7);
}

class HostileCache : public ::testing::Test {
protected:
    void SetUp() override
    {
        fSet = MakeSet({{SqlVarChar, "k1"}, {SqlVarChar, "k2"}, {SqlInteger, "n"}},
                       {{"a", "x", "1"}, {"a", "y", "-"}, {"b", "y", "4"}, {"b", "y", "6"}, {"-", "z", "2"}});
        AddGroups(fReport, 2, 2);
        fReport.UpdateData(fSet.get(), 1);
        fBytes = Cached(fReport);
    }
    MaskTextLoader fTexts;
    // Declared before the report so that it is destroyed after it.
    std::unique_ptr<DulBreakResultSet> fSet;
    DulBreakReport fReport;
    std::vector<unsigned char> fBytes;
};

TEST_F(HostileCache, EveryCutGivesNull)
{
    for (size_t size = 0; size < fBytes.size(); ++size) {
        std::vector<unsigned char> cut(fBytes.begin(), fBytes.begin() + static_cast<long>(size));
        Constructed read(cut);
        EXPECT_FALSE(read.report) << size;
    }
    // The uncut bytes must still be accepted, or the loop would also pass if ConstructReport
    // refused everything.
    std::vector<unsigned char> whole = fBytes;
    EXPECT_TRUE(Constructed(whole).report);
}

TEST_F(HostileCache, AlteredBytesGiveNullOrAReportThatReadsWhole)
{
    int refused = 0;
    // No mask is zero, so each one really changes the byte: 0x02 becomes 0x03, 0x82 or 0xFD.
    for (size_t at = 0; at < fBytes.size(); ++at)
        for (unsigned char change : {0x01, 0x80, 0xFF}) {
            std::vector<unsigned char> altered = fBytes;
            altered[at] ^= change;
            Constructed read(altered);
            if (read.report)
                ReadEveryCell(*read.report);
            else
                ++refused;
        }
    EXPECT_GT(refused, 0);
}

} // namespace
