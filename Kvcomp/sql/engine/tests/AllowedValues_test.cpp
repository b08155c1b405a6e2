// Allowed values: the server procedure's call text, and a list the engine
// cannot build failing with its message and nothing cached.
#include "EngineOdbcFixture.h"

#include <DulAllowedValues.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace {

// A list that is never run (no data source, asynchronous), to read its call.
class UnrunValues : public DulAllowedValues {
public:
    UnrunValues(const char* qualifier, const char* owner, const char* table, const char* column)
        : DulAllowedValues(nullptr, qualifier, owner, table, "", column, "", "", 1, -1, 50, 0, nullptr, 1,
                           DulDataSource::SortValueAscending)
    {
    }
    // The statement is only written into a string, so its wording can be compared without a server
    // that has the procedure.
    std::string Call() const
    {
        CString sql;
        CreateSpColumnValuesStatement(sql);
        return std::string(sql);
    }
};

} // namespace

// The cases give qualifier, owner, table, column, while the call wants table, owner, qualifier,
// column. A name already in single quotes keeps them as the literal's own, so STATUS and 'STATUS'
// read alike. That holds only if no lone quote is inside: 'A';DROP TABLE T;--' is taken as plain
// text, and its outer quotes are doubled like the inner one.
TEST(AllowedValuesCall, AnEmptyNameIsTwoQuotesAndEveryOtherOneLiteral)
{
    // Long enough to show that the name goes into the call whole, not cut to some buffer's length.
    const std::string longTable(350, 'T');
    const struct {
        const char *qualifier, *owner, *table, *column;
        std::string call;
    } cases[] = {
        {"", "SALESLIB", "ORDERS", "STATUS", "sp_column_values 'ORDERS','SALESLIB','','STATUS'"},
        {"", "", "ORDERS", "'STATUS'", "sp_column_values 'ORDERS','','','STATUS'"},
        {"Q", "L", "O'K", "C", "sp_column_values 'O''K','L','Q','C'"},
        {"", "L", "T','X'); DELETE FROM T; --", "C", "sp_column_values 'T'',''X''); DELETE FROM T; --','L','','C'"},
        {"", "L", "T", "'A';DROP TABLE T;--'", "sp_column_values 'T','L','','''A'';DROP TABLE T;--'''"},
        {"", "L", longTable.c_str(), "C", "sp_column_values '" + longTable + "','L','','C'"},
    };
    // The table name labels a failure, as the cases share one line of code.
    for (const auto& c : cases)
        EXPECT_EQ(UnrunValues(c.qualifier, c.owner, c.table, c.column).Call(), c.call) << c.table;
}

namespace {

// The SELECT DISTINCT text of a list on the data source, never run.
class DistinctText : public DulAllowedValues {
public:
    DistinctText(DulDataSource* source, const char* table, const char* value, const char* description,
                 DulDataSource::AllowedValuesSortType sort)
        : DulAllowedValues(source, "", "", table, "", value, description, "", 1, -1, 50, 0, nullptr, 1, sort)
    {
    }
    // No statement reads "refused", so a case can expect a failure in the same column as the
    // texts.
    std::string Text()
    {
        CString sql;
        return CreateSelectDistinctStatement(DataSource(), sql) == Success ? std::string(sql) : "refused";
    }
};

class AllowedValuesOnSqlite : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The table may be left from an earlier test; creating it only when absent and then
        // emptying it gives each test the same five rows.
        EngineTest::Exec("CREATE TABLE IF NOT EXISTS av_regions (code VARCHAR(4), name VARCHAR(20))");
        EngineTest::Exec("DELETE FROM av_regions");
        // The repeated N row shows whether duplicates are dropped, and the two NULLs whether a
        // missing code and a missing name are told apart.
        EngineTest::Exec("INSERT INTO av_regions VALUES ('N', 'North'), ('S', 'South'), ('N', 'North'), "
                         "(NULL, 'Nowhere'), ('E', NULL)");
        m_manager = std::make_unique<DulDataSourceManager>("Report", "4.5", 0, "", 30000L, 0, "", 1);
        // A fatal failure in SetUp keeps googletest from running the test body, so the tests can
        // use m_source without checking it.
        ASSERT_EQ(m_manager->DataSource(EngineTest::kDemoDsn, m_source), Success);
    }
    std::unique_ptr<DulDataSourceManager> m_manager;
    DulDataSource* m_source = nullptr;
};

} // namespace

// Plain names stay bare, and others are put in double quotes with inner ones doubled, so a"b
// becomes "a""b". A name that arrives properly quoted is left alone, but "T" X" has a stray quote
// inside and is quoted anew as a whole. Sorting by a description that was not given falls back to
// the value column and keeps the direction. Without a value column there is nothing to select, and
// the statement is refused.
TEST_F(AllowedValuesOnSqlite, TheDistinctSelectOrdersAsAskedAndKeepsEveryNameOneName)
{
    using S = DulDataSource::AllowedValuesSortType;
    const struct {
        const char *table, *value, *description;
        S sort;
        std::string sql;
    } cases[] = {
        {"REGIONS", "CODE", "", S::SortValueAscending, "SELECT DISTINCT CODE FROM REGIONS ORDER BY CODE"},
        {"REGIONS", "CODE", "NAME", S::SortValueDescending, "SELECT DISTINCT CODE, NAME FROM REGIONS ORDER BY CODE DESC"},
        {"REGIONS", "CODE", "NAME", S::SortDescriptionAscending, "SELECT DISTINCT CODE, NAME FROM REGIONS ORDER BY NAME"},
        {"REGIONS", "CODE", "NAME", S::SortDescriptionDescending,
         "SELECT DISTINCT CODE, NAME FROM REGIONS ORDER BY NAME DESC"},
        {"REGIONS", "CODE", "", S::SortDescriptionDescending, "SELECT DISTINCT CODE FROM REGIONS ORDER BY CODE DESC"},
        {"REGIONS", "CODE", "NAME", S::SortNone, "SELECT DISTINCT CODE, NAME FROM REGIONS"},
        {"\"my regions\"", "code", "", S::SortNone, "SELECT DISTINCT code FROM \"my regions\""},
        {"T'X", "a\"b", "", S::SortNone, "SELECT DISTINCT \"a\"\"b\" FROM \"T'X\""},
        {"T; DROP TABLE T; --", "C", "x) UNION SELECT 1 --", S::SortNone,
         "SELECT DISTINCT C, \"x) UNION SELECT 1 --\" FROM \"T; DROP TABLE T; --\""},
        {"\"T\" X\"", "C", "", S::SortNone, "SELECT DISTINCT C FROM \"\"\"T\"\" X\"\"\""},
        {"REGIONS", "", "", S::SortNone, "refused"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(DistinctText(m_source, c.table, c.value, c.description, c.sort).Text(), c.sql) << c.table;
}

TEST_F(AllowedValuesOnSqlite, ADistinctListReadsEachValueOnceAndAMissingTableIsNotKept)
{
    DulAllowedValues* values = nullptr;
    ASSERT_EQ(m_source->AllowedValues("", "", "av_regions", "", "code", "name", "", values, 0, -1, 50, 0, nullptr,
                                      0, DulDataSource::SortValueAscending),
              Success);
    std::vector<std::string> rows;
    // The list is read by asking for one row after another until a row does not exist.
    for (long row = 0; values->RowExists(row, 0) == RowExists; ++row) {
        CString value, description;
        int valueNull = 0, descriptionNull = 0;
        values->AllowedValue(row, valueNull, value, nullptr, -1);
        values->ValueDescription1(row, descriptionNull, description);
        // Writing out "null" keeps a NULL apart from an empty text, which would otherwise look the
        // same in the comparison.
        rows.push_back((valueNull ? "null" : std::string(value)) + "/" +
                       (descriptionNull ? "null" : std::string(description)));
    }
    // Five rows shrink to four because N/North is there twice. SQLite sorts NULL before other
    // values in ascending order, so the row without a code leads.
    EXPECT_EQ(rows, (std::vector<std::string>{"null/Nowhere", "E/null", "N/North", "S/South"}));
    // The second round is the one that matters for caching: had the failed list been kept, it
    // could be handed out then instead of failing again.
    for (int attempt = 0; attempt < 2; ++attempt) {
        // A pointer that is not null and never followed; only the call itself can turn it into the
        // nullptr expected below.
        DulAllowedValues* missing = reinterpret_cast<DulAllowedValues*>(1);
        EXPECT_EQ(m_source->AllowedValues("", "", "av_nowhere", "", "code", "", "", missing, 0, -1, 50, 0, nullptr,
                                          0, DulDataSource::SortValueAscending),
                  Error);
        EXPECT_EQ(missing, nullptr);
        CString message;
        // With no list handed out, the data source is where the caller finds the error, and its
        // text has to name the table.
        m_source->DataSourceError().Message(message);
        EXPECT_NE(std::string(message).find("av_nowhere"), std::string::npos) << message;
    }
}
