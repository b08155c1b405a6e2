// A break report over a SQLite result read through unixODBC, written as CSV
// and as HTML: Python's csv module and html5lib read the files back, and
// their detail rows and group totals agree with SQLite's rows and its own
// GROUP BY.
#include "SalesReport.h"

#include "../../data/tests/TestLocale.h"
#include "../../engine/tests/DemoSourceFixture.h"
#include "../../files/tests/DataFileFixture.h"

#include <DulBreakReport.h>
#include <DulResultSet.h>

#include <mfc/CFile.h>

#include <gtest/gtest.h>

#include <cstdlib>

using namespace ReportTest;

namespace {

class BreakReportFiles : public EngineTest::DemoSourceTest {
protected:
    void SetUp() override
    {
        EngineTest::DemoSourceTest::SetUp();
        CreateSales();
    }
    TestLocale fLocale{UnitedStatesItems()};
    DataFileTextLoader fTexts;
    TempFolder fFolder;
};

// A cell of the file read back: "~" when empty (how both formats show a null).
std::string FileCell(const Grid& grid, int column, long row, bool number)
{
    const std::string& text = grid.at(static_cast<size_t>(row)).at(static_cast<size_t>(column));
    if (text.empty())
        return "~";
    return number ? Number(std::strtod(text.c_str(), nullptr)) : text;
}

// SQLite's rows as the report shows them: a region only where it changes,
// a product only where it or the region changes.
Records WithoutDuplicates(Records rows)
{
    for (size_t r = rows.size(); r-- > 1;) {
        const bool sameRegion = rows[r][0] == rows[r - 1][0];
        if (sameRegion && rows[r][1] == rows[r - 1][1])
            rows[r][1] = "~";
        if (sameRegion)
            rows[r][0] = "~";
    }
    return rows;
}

TEST_F(BreakReportFiles, GroupTotalsWrittenAsCsvAndHtmlReadBackAsSqliteGivesThem)
{
    DulResultSet set(m_source, kOrdered, "", "", 0, 50, 50, 0, nullptr, nullptr);
    DulBreakReport report;
    AddGroups(report, kNullsLeftOut);
    report.DisplaySummaryText() = 0;
    report.UpdateData(&set, 1);
    report.DoBreaks(DulBreakReport::kAllRows);
    ASSERT_TRUE(report.BreaksComplete());
    ColumnFormats formats({"Region", "Product", "Qty", "Price"});
    Records byProduct = Expected("region, product", kNullsLeftOut);
    for (auto& record : byProduct)
        record.erase(record.begin());
    const Records details = WithoutDuplicates(Query(kOrdered, 2));
    const struct {
        const char* name;
        DulDataContainer::DulDataFileFormat format;
        const char* reader;
    } files[] = {{"sales.csv", DulDataContainer::CSV, "csv-grid"}, {"sales.htm", DulDataContainer::HTML, "html-grid"}};
    for (const auto& f : files) {
        const std::string path = fFolder.Path(f.name);
        {
            CFile file(path.c_str(), CFile::modeCreate | CFile::modeWrite);
            ASSERT_EQ(DulOutputFile::SaveToFile(&report, &file, formats.Array(), f.format, 0, 3, 0,
                                                DulBreakReport::kAllRows, DulReportCells::NoSaveOptions, nullptr,
                                                nullptr),
                      1);
        }
        ASSERT_EQ(RunReaders(std::string(f.reader) + " " + path + " " + path + ".hex"), 0) << f.name;
        const Grid grid = ReadHexGrid(path + ".hex");
        ASSERT_EQ(static_cast<long>(grid.size()), report.TotalVisibleRows()) << f.name;
        auto cell = [&grid](int column, long row, bool number) { return FileCell(grid, column, row, number); };
        std::vector<Records> groups = Summaries(report, cell);
        EXPECT_EQ(groups[0], Expected("", kNullsLeftOut)) << f.name;
        EXPECT_EQ(groups[1], Expected("region", kNullsLeftOut)) << f.name;
        EXPECT_EQ(groups[2], byProduct) << f.name;
        Records shown;
        for (long row = 0; row < report.TotalVisibleRows(); ++row)
            if (!report.IsSummaryRow(row))
                shown.push_back({cell(0, row, false), cell(1, row, false), cell(2, row, true), cell(3, row, true)});
        EXPECT_EQ(shown, details) << f.name;
    }
}

} // namespace
