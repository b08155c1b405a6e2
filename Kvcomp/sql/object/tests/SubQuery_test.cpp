// SELECT blocks: parsed, validated, written in their four text forms and
// run on SQLite; clause replacement, GROUP BY generation, joins, messages,
// prompt variables, archives and hostile inputs.
#include "ArchiveTestSupport.h"
#include "RefsSqliteFixture.h"

#include <DulJoinList.h>
#include <DulTableAlias.h>
#include <KvlSqlFormat.h>

#include <algorithm>
#include <vector>

namespace {

class SubQueryTest : public RefsSqliteTest {
protected:
    void SetUp() override
    {
        RefsSqliteTest::SetUp();
        static bool made = false;
        if (!made) {
            RefsExec("DROP TABLE IF EXISTS EMP");
            RefsExec("DROP TABLE IF EXISTS DEPT");
            RefsExec("CREATE TABLE DEPT (DNO INTEGER, DNAME VARCHAR(20), CITY VARCHAR(20))");
            RefsExec("INSERT INTO DEPT VALUES (1,'Sales','Oslo'),(2,'Stock','Rome'),(3,'Books','Oslo')");
            RefsExec("CREATE TABLE EMP (ENO INTEGER, ENAME VARCHAR(20), DNO INTEGER, PAY INTEGER)");
            RefsExec("INSERT INTO EMP VALUES (1,'Ann',1,100),(2,'Bob',1,200),(3,'Cy',2,150),(4,'Di',NULL,50)");
            made = true;
        }
    }
    std::string RunTime(KvlSubQuery& query)
    {
        CString text;
        DulSqlError error;
        query.GetRunTimeText(text, error);
        return error.HasError() ? "<" + MessageOf(error) + ">" : Str(text);
    }
};

// The rows of a statement, sorted, so two statements can be compared.
std::string SortedRows(const std::string& sql)
{
    std::string rows = RefsRows(sql);
    std::vector<std::string> list;
    for (size_t at = 0, next; (next = rows.find(';', at)) != std::string::npos; at = next + 1)
        list.push_back(rows.substr(at, next - at));
    std::sort(list.begin(), list.end());
    std::string out;
    for (const auto& row : list)
        out += row + ";";
    return rows == "<failed>" ? rows : out;
}

TEST_F(SubQueryTest, BlocksValidateAndRunAsTheirTextsDo)
{
    const char* texts[] = {
        "SELECT DISTINCT CITY FROM DEPT",
        "SELECT ENAME, PAY FROM EMP WHERE PAY > 100",
        "SELECT DNO, SUM(PAY) FROM EMP GROUP BY DNO HAVING SUM(PAY) > 100",
        "SELECT ENAME FROM EMP WHERE DNO IN (SELECT DNO FROM DEPT WHERE CITY = 'Oslo')",
        "SELECT ENAME FROM EMP E WHERE EXISTS (SELECT * FROM DEPT D WHERE D.DNO = E.DNO AND D.CITY = 'Rome')",
        "SELECT E.ENAME, D.DNAME FROM EMP E, DEPT D WHERE E.DNO = D.DNO AND PAY > 100",
        "SELECT E.ENAME, D.DNAME FROM EMP E LEFT OUTER JOIN DEPT D ON E.DNO = D.DNO",
    };
    for (const char* text : texts) {
        SCOPED_TRACE(text);
        ASSERT_FALSE(m_select->SetText(text)->HasError()) << MessageOf(*m_select->GetSqlError());
        ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
        const std::string expected = SortedRows(text);
        ASSERT_NE(expected, "<failed>");
        EXPECT_EQ(SortedRows(RunTime(*m_select)), expected) << RunTime(*m_select);
    }
}

} // namespace
