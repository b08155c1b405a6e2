#include "BuilderTestSupport.h"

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
