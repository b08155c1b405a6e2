/*
 * Opens the builder's windows over the SQLite statement fixture for each test, puts tables into
 * its FROM clause and flattens a result set to text. Tear-down reverses set-up, so the windows go
 * before the statement they were opened over.
 */
#include "BuilderTestSupport.h"

#include <DulResultSet.h>
#include <DulTableAlias.h>
#include <DulTableReference.h>

void BuilderTest::SetUp()
{
    RefsSqliteTest::SetUp();
    m_windows.emplace();
}

void BuilderTest::TearDown()
{
    m_windows.reset();
    RefsSqliteTest::TearDown();
}

void BuilderTest::AddTable(const char* table, const char* alias)
{
    DulTableReference reference(*m_statement->GetDataSourceAt(0), Null(), Null(), DulString(table), Null(), Null());
    DulSqlError error;
    ASSERT_EQ(reference->Validate(error, 0), DulSqlReference::Valid) << MessageOf(error);
    m_select->FromClause().InsertAlias(DulTableAlias(alias, reference, &m_select->FromClause()), -1);
}

std::string RowsOf(DulResultSet& set)
{
    std::string rows;
    for (long row = 0; set.RowExists(row, 0) == RowExists; ++row) {
        for (short column = 0; column < set.NumberOfColumns(); ++column) {
            CString value;
            int isNull = 0;
            set.GetValueAt(column, row, value, isNull, nullptr, -1);
            // Column 0 gets no separator, so a row holding 1 and a null becomes "1|NULL;".
            rows += (column ? "|" : "") + (isNull ? std::string("NULL") : Str(value));
        }
        rows += ";";
    }
    return rows;
}
