// Result tables read from hand-written server output: columns and their
// texts, calculated columns ranked and ordered by the engine, and output
// that lies about its shape.
#include "EssReportMaker.h"
#include "EssTestFolder.h"
#include "EssbaseResultSet.h"

#include <gtest/gtest.h>

#include <clocale>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace EssReportMaker;

// As it stands, a layout has one row dimension and one column dimension, with no calculation,
// ranking or order. Each test changes only what it is about.
struct Layout {
    std::vector<const char*> rows = {"Market"};
    std::vector<const char*> columns = {"Measures"};
    std::vector<const char*> formulas;
    EssbaseTopBottom topBottom;
    EssbaseOrderBy orderBy;
};

class EssResultTableTest : public ::testing::Test {
protected:
    // The texts have to be loaded before a result is built, because the tests compare the wording
    // of its messages.
    void SetUp() override { EssLoadTexts(); }

    // The result of output lines (header lines first) read under a layout.
    bool Read(const std::vector<std::string>& output, const Layout& layout)
    {
        EssbaseLineTable lines;
        for (const std::string& line : output)
            lines.AddLine(line.c_str());
        // The field count depends on all the lines, so it is computed after the last one is added
        // and before the columns are built.
        lines.ComputeFieldCount();
        EssbaseDimensionList rows;
        EssbaseDimensionList columns;
        for (const char* name : layout.rows)
            rows.Add(Dimension(name));
        for (const char* name : layout.columns)
            columns.Add(Dimension(name));
        EssColumnMap map;
        CString message;
        m_result = std::make_unique<EssbaseResultSet>(m_context);
        // Takes the column names from the header lines and fills the map that TakeCalculations
        // needs below. On failure only the message is kept and no rows are taken.
        if (!m_result->BuildColumns(lines, rows, columns, nullptr, kEssShowName, map, message)) {
            m_message = static_cast<const char*>(message);
            return false;
        }
        EssbaseCalculationList calculations;
        for (const char* formula : layout.formulas) {
            EssbaseCalculation calculation;
            int at = 0;
            // Parsed against the number of data columns just built, so this cannot move before
            // BuildColumns. C1 is the first data column, not the first column of the table.
            EXPECT_TRUE(calculation.SetFormula(formula, m_result->GetDataColumnCount(), at, nullptr, true));
            calculation.SetName(formula);
            calculations.Add(calculation);
        }
        // The calculations must be in the result before the rows, because TakeRows ranks and
        // orders by columns that may be calculated.
        m_result->TakeCalculations(calculations, nullptr, map);
        m_result->TakeRows(lines, true, layout.topBottom, layout.orderBy);
        return true;
    }

    // Gives the first heading of each row in display order, enough to see which rows were kept and
    // how they were sorted.
    std::vector<std::string> Rows() const
    {
        std::vector<std::string> rows;
        for (int row = 0; row < m_result->GetRowCount(); ++row)
            rows.emplace_back(static_cast<const char*>(m_result->CellText(row, 0)));
        return rows;
    }

    EssRptContext m_context{nullptr};
    std::unique_ptr<EssbaseResultSet> m_result;
    std::string m_message;
};

// B has no Sales, which gives a missing value, and C has a COGS of 0, which gives a division by
// zero. The Sales of the others, A 5, C 9 and D 7, are all different, so their ranking is
// unambiguous.
const std::vector<std::string> kFour = {"\tSales\tCOGS", "A\t5\t1", "B\t\t1", "C\t9\t0", "D\t7\t2"};

TEST_F(EssResultTableTest, ColumnsInDisplayOrder)
{
    Layout layout;
    // Calculated columns follow the data columns: Market is 0, Sales 1, COGS 2, and the two
    // formulas are 3 and 4. Row A gives 5 / 1 = 5 in column 3, row D gives 7 * 2 = 14 in column 4.
    layout.formulas = {"C1 / C2", "C1 * 2"};
    ASSERT_TRUE(Read(kFour, layout));
    std::vector<std::string> names;
    for (int column = 0; column < m_result->GetColumnCount(); ++column)
        names.emplace_back(static_cast<const char*>(m_result->ColumnName(column, nullptr)));
    EXPECT_EQ(names, (std::vector<std::string>{"Market", "Sales", "COGS", "C1 / C2", "C1 * 2"}));
    EXPECT_EQ(Rows(), (std::vector<std::string>{"A", "B", "C", "D"}));
    double value = 0;
    EXPECT_TRUE(m_result->CellNumber(0, 3, value));
    EXPECT_EQ(value, 5);
    EXPECT_FALSE(m_result->CellNumber(1, 1, value)) << "an empty cell has no number";
    EXPECT_FALSE(m_result->CellNumber(2, 3, value)) << "dividing by zero gives no value";
    EXPECT_TRUE(m_result->CellNumber(3, 4, value));
    EXPECT_EQ(value, 14);
    // Column 0 holds the row heading, which is text and has no number.
    EXPECT_FALSE(m_result->CellNumber(0, 0, value));
}

TEST_F(EssResultTableTest, RankingAndOrderByACalculation)
{
    // Column 3 repeats Sales and column 4 is its negative. A positive order sorts ascending by
    // column 3. A negative one sorts ascending by column 4, which puts the largest Sales first:
    // -9, -7, -5 for C, D and A.
    const auto ranked = [](bool top, bool bottom, int topCount, int bottomCount, int order) {
        Layout layout;
        layout.formulas = {"C1", "0 - C1"};
        layout.topBottom.column = 3;
        layout.topBottom.top = top;
        layout.topBottom.bottom = bottom;
        layout.topBottom.topCount = topCount;
        layout.topBottom.bottomCount = bottomCount;
        if (order != 0)
            layout.orderBy.columns = {{order > 0 ? 3 : 4, true}};
        return layout;
    };
    // Without an order the kept rows run from the largest value down, for the bottom ranking too:
    // D with 7 comes before A with 5. B has no value and is never ranked, so a top 9 yields three
    // rows.
    const struct {
        const char* name;
        Layout layout;
        std::vector<std::string> rows;
    } cases[] = {
        {"top 2, the missing value left out", ranked(true, false, 2, 0, 0), {"C", "D"}},
        {"bottom 2", ranked(false, true, 0, 2, 0), {"D", "A"}},
        {"top 1 and bottom 1 ordered ascending", ranked(true, true, 1, 1, 1), {"A", "C"}},
        {"top 3 ordered by another calculation", ranked(true, false, 3, 0, -1), {"C", "D", "A"}},
        {"top 9 of 3 values", ranked(true, false, 9, 0, 0), {"C", "D", "A"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(Read(kFour, c.layout));
        EXPECT_EQ(Rows(), c.rows);
        double value = 0;
        ASSERT_TRUE(m_result->CellNumber(0, 3, value));
        // The calculated value must move with its row. If C comes first, column 3 has to be 9 like
        // the Sales text beside it, not the value of the row that was first before sorting.
        EXPECT_EQ(std::to_string(static_cast<int>(value)), std::string(m_result->CellText(0, 1)));
    }
}

TEST_F(EssResultTableTest, RankingRestartsForEachOuterMember)
{
    Layout layout;
    layout.rows = {"Market", "Year"};
    layout.formulas = {"C1"};
    // With two row dimensions the headings take columns 0 and 1 and Sales column 2, so 3 is the
    // calculation.
    layout.topBottom.column = 3;
    layout.topBottom.top = true;
    layout.topBottom.topCount = 1;
    // The best row is taken within each market: 3 for East, 8 for West, 4 for South. A ranking
    // over the whole table would leave West/Jan alone.
    ASSERT_TRUE(Read({"\t\tSales", "East\tJan\t1", "East\tFeb\t3", "West\tJan\t8", "West\tFeb\t2", "South\tJan\t4"},
                     layout));
    std::vector<std::string> rows;
    for (int row = 0; row < m_result->GetRowCount(); ++row)
        rows.push_back(std::string(m_result->CellText(row, 0)) + "/" + static_cast<const char*>(m_result->CellText(row, 1)));
    EXPECT_EQ(rows, (std::vector<std::string>{"East/Feb", "West/Jan", "South/Jan"}));
}

TEST_F(EssResultTableTest, OutputThatLiesAboutItsShape)
{
    Layout two;
    two.rows = {"Market", "Year"};
    // One field cannot hold the headings of two row dimensions, so building the columns fails with
    // a message.
    EXPECT_FALSE(Read({"OnlyOneField"}, two));
    EXPECT_EQ(m_message, "The server's answer has fewer fields than the report has row dimensions.");

    Layout columns;
    columns.columns = {"Measures", "Scenario"};
    // Two column dimensions need two header lines, but only one arrives. The missing part of the
    // name is empty, hence "Sales/", and the table has no rows.
    ASSERT_TRUE(Read({"\tSales\tCOGS"}, columns));
    EXPECT_EQ(std::string(m_result->ColumnName(1, "/")), "Sales/");
    EXPECT_EQ(m_result->GetRowCount(), 0);

    // The first row ends before COGS and the second has only its heading. Fields that are not
    // there read as empty text and as no number.
    ASSERT_TRUE(Read({"\tSales\tCOGS", "East\t1", "West"}, Layout()));
    double value = -1;
    EXPECT_EQ(std::string(m_result->CellText(0, 2)), "");
    EXPECT_FALSE(m_result->CellNumber(0, 2, value));
    EXPECT_FALSE(m_result->CellNumber(1, 1, value));
    // The table has two rows and columns 0 to 2, so 3 is the first column outside, and -1 and 99
    // are outside for both rows and columns.
    for (const int outside : {-1, 3, 99}) {
        EXPECT_EQ(m_result->ColumnHandle(outside), 0);
        EXPECT_EQ(std::string(m_result->ColumnName(outside, nullptr)), "");
        EXPECT_EQ(std::string(m_result->CellText(outside, 0)), "");
        EXPECT_EQ(std::string(m_result->CellText(0, outside)), "");
        EXPECT_FALSE(m_result->CellNumber(outside, 1, value));
        EXPECT_FALSE(m_result->CellNumber(0, outside, value));
    }
    // None of the failed calls may write to the caller's variable, so it still has its starting
    // value.
    EXPECT_EQ(value, -1);
}

TEST_F(EssResultTableTest, CellsReadInTheCLocaleWhateverTheProgramsLocale)
{
    // Keeps the locale's name in a string, since a later setlocale may overwrite the returned
    // buffer. The destructor puts it back on every way out, including a failed assertion or the
    // skip.
    struct Restore {
        std::string locale = std::setlocale(LC_NUMERIC, nullptr);
        ~Restore() { std::setlocale(LC_NUMERIC, locale.c_str()); }
    } restore;
    if (std::setlocale(LC_NUMERIC, "de_DE.utf8") == nullptr)
        GTEST_SKIP() << "no de_DE locale";
    Layout layout;
    layout.formulas = {"C1 * 2"};
    // With a decimal comma in force, strtod would stop at the point and read 1.5 as 1, and the
    // calculation would give 2 instead of 3.
    ASSERT_TRUE(Read({"\tSales", "East\t1.5"}, layout));
    double value = 0;
    ASSERT_TRUE(m_result->CellNumber(0, 1, value));
    EXPECT_EQ(value, 1.5);
    ASSERT_TRUE(m_result->CellNumber(0, 2, value));
    EXPECT_EQ(value, 3);
}

} // namespace
