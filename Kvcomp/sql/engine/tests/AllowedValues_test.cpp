// Allowed values: the server procedure's call text, and a list the engine
// cannot build failing with its message and nothing cached.
#include "EngineOdbcFixture.h"

#include <DulAllowedValues.h>
#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// A list that is never run (no data source, asynchronous), to read its call.
class UnrunValues : public DulAllowedValues {
public:
    UnrunValues(const char* qualifier, const char* owner, const char* table, const char* column)
        : DulAllowedValues(nullptr, qualifier, owner, table, "", column, "", "", 1, -1, 50, 0, nullptr, 1,
                           DulDataSource::SortValueAscending)
    {
    }
    std::string Call() const
    {
        CString sql;
        CreateSpColumnValuesStatement(sql);
        return std::string(sql);
    }
};

} // namespace

TEST(AllowedValuesCall, AnEmptyNameIsTwoQuotesAndEveryOtherOneLiteral)
{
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
    for (const auto& c : cases)
        EXPECT_EQ(UnrunValues(c.qualifier, c.owner, c.table, c.column).Call(), c.call) << c.table;
}

TEST(AllowedValuesOnSqlite, ADistinctListFailsWithItsMessageAndIsNotKept)
{
    EngineTest::Folder();
    DulDataSourceManager manager("Report", "4.5", 0, "", 30000L, 0, "", 1);
    DulDataSource* source = nullptr;
    ASSERT_EQ(manager.DataSource(EngineTest::kDemoDsn, source), Success);
    for (int attempt = 0; attempt < 2; ++attempt) {
        DulAllowedValues* values = reinterpret_cast<DulAllowedValues*>(1);
        EXPECT_EQ(source->AllowedValues("", "", "cat_parts", "", "name", "", "", values, 0, -1, 50, 0, nullptr, 0,
                                        DulDataSource::SortValueAscending),
                  Error);
        EXPECT_EQ(values, nullptr);
        CString message;
        source->DataSourceError().Message(message);
        EXPECT_EQ(std::string(message), "Lists of unique values by SELECT DISTINCT are not available yet.");
    }
}
