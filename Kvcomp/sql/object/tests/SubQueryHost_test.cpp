// SELECT blocks on the host stand-in through the suite's driver: blocks
// parsed from text, validated and run with their rows checked against the
// text itself (quantified comparisons included), GROUP BY by whole
// expressions at V4R4, and DISTINCT over a column the host forbids it on.
#include "HostSuiteFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulConnection.h>
#include <DulPromptSqlListVariable.h>
#include <DulSelectStatement.h>
#include <DulStatement.h>
#include <DulVariableManager.h>
#include <KvlSubQuery.h>

#include <memory>
#include <string>

namespace {

// The same name is used to start the host, to open the connection and to choose the default data
// source; the three must agree.
const char kDsn[] = "KVSUBQRY";

// The host is started once for the suite and its tables are made once, while each test gets its
// own variable manager and statement.
class SubQueryHost : public EngineTest::HostSuiteTest<SubQueryHost> {
protected:
    // The server level given here is what lets the GROUP BY test expect a whole expression as a
    // group column.
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-subquery-dm", kDsn,
                  {"--user", "TESTER:SECRET1", "--catalog-names", "--server-level", "04.04.0000"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip in the base SetUp does not end this function by itself, so it returns here before
        // using a connection that may not exist.
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        static bool made = false;
        if (!made) {
            WriteHostFile("FIRM.db", "SELECT 1");
            // The one row sets may_distinct to 'N' for FIRM.EMP.ENAME. Both the refused DISTINCT
            // and the plain prompt for &&WHO depend on it; columns without a row, such as ENO and
            // CITY, stay allowed.
            WriteHostFile("object_settings.sqlite",
                          "CREATE TABLE IF NOT EXISTS object_settings (user_name, library, object, column_name, "
                          "long_name, row_condition, may_update, visible, may_join, may_distinct);"
                          "INSERT INTO object_settings VALUES ('*PUBLIC', 'FIRM', 'EMP', 'ENAME', NULL, NULL, NULL, "
                          "NULL, NULL, 'N');");
        }
        Open(kDsn, "TESTER", "SECRET1");
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource(kDsn, 0)));
        // The tables are made after Open because Exec works through the opened source. Di's
        // department 9 has no row in DEPT and department 3 has no employee, which tells outer
        // joins from inner ones.
        if (!made) {
            for (const char* sql : {"CREATE TABLE FIRM.EMP (ENO NUMERIC(5,0), ENAME CHAR(4), DNO NUMERIC(5,0), "
                                    "PAY NUMERIC(7,0))",
                                    "INSERT INTO FIRM.EMP VALUES (1, 'Ann', 1, 100)",
                                    "INSERT INTO FIRM.EMP VALUES (2, 'Bob', 1, 200)",
                                    "INSERT INTO FIRM.EMP VALUES (3, 'Cy', 2, 150)",
                                    "INSERT INTO FIRM.EMP VALUES (4, 'Di', 9, 50)",
                                    "CREATE TABLE FIRM.DEPT (DNO NUMERIC(5,0), DNAME CHAR(5), CITY CHAR(4))",
                                    "INSERT INTO FIRM.DEPT VALUES (1, 'Sales', 'Oslo')",
                                    "INSERT INTO FIRM.DEPT VALUES (2, 'Stock', 'Rome')",
                                    "INSERT INTO FIRM.DEPT VALUES (3, 'Books', 'Oslo')"})
                Exec(sql);
            made = true;
        }
        // The statement is given a pointer to the variable manager, so the manager is made first.
        // m_select points into the statement and is valid only as long as that lives.
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        m_select = &m_statement->SubQueryAt(0);
    }
    void TearDown() override
    {
        // Released in the reverse order of their making, so the statement is gone before the
        // variable manager it was given.
        m_statement.reset();
        m_globals.reset();
        KvSetStringLoader(m_previous);
    }
    void Exec(const char* sql)
    {
        DulStatement* statement = nullptr;
        ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement)));
        // Set before the statement runs, since the CREATE and INSERT texts passed here change
        // data.
        statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
        const DataEngineReturnStatus status = statement->ExecuteDirect(sql, 0);
        statement->CloseCursor();
        // The statement is freed before the status is asserted, because a failed ASSERT returns at
        // once and would skip the release.
        m_source->FreeStatement(statement);
        ASSERT_TRUE(DulSucceeded(status)) << sql;
    }
    // The first column of each row, trimmed, ";" after each, in the order
    // ORDER BY 1 gives.
    std::string Rows(const std::string& sql)
    {
        DulStatement* statement = nullptr;
        if (!DulSucceeded(m_source->AllocateStatement("", statement)))
            return "<no statement>";
        std::string rows;
        if (!DulSucceeded(statement->ExecuteDirect((sql + " ORDER BY 1").c_str(), 0)))
            rows = "<failed>";
        // Runs while rows is empty or ends in ';', so "<failed>" skips the loop. A statement that
        // gives no rows returns "", which keeps an empty result apart from a failure.
        while (rows.empty() || rows.back() == ';') {
            if (!DulSucceeded(statement->Fetch(0)))
                break;
            CString text;
            int isNull = 0;
            statement->GetData(1, text, 512, isNull);
            // ENAME is CHAR(4), so a short name such as Cy can arrive with trailing blanks that
            // the expected texts do not have.
            text.TrimRight();
            rows += (isNull ? std::string("NULL") : Str(text)) + ";";
        }
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        return rows;
    }
    // The error is dropped here; callers judge the block by the rows its text gives.
    std::string RunTime(const KvlSubQuery& query)
    {
        CString text;
        DulSqlError error;
        query.GetRunTimeText(text, error);
        return Str(text);
    }

    KvStringLoader m_previous = nullptr;
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    KvlSubQuery* m_select = nullptr;
};

// For the quantified cases, department 1 pays 100 and 200: PAY > ALL needs more than 200 and finds
// nobody, while PAY >= ALL finds Bob with 200. Department 2 pays 150, so PAY < SOME finds Ann with
// 100 and Di with 50.
TEST_F(SubQueryHost, BlocksRunWithTheRowsOfTheirTexts)
{
    struct {
        const char* text;
        const char* rows;
    } cases[] = {
        {"SELECT DISTINCT CITY FROM FIRM.DEPT", "Oslo;Rome;"},
        {"SELECT ENAME FROM FIRM.EMP WHERE PAY > 100", "Bob;Cy;"},
        {"SELECT DNO, SUM(PAY) FROM FIRM.EMP GROUP BY DNO HAVING SUM(PAY) > 100", "1;2;"},
        {"SELECT ENAME FROM FIRM.EMP WHERE DNO IN (SELECT DNO FROM FIRM.DEPT WHERE CITY = 'Oslo')", "Ann;Bob;"},
        {"SELECT ENAME FROM FIRM.EMP E WHERE EXISTS (SELECT DNO FROM FIRM.DEPT D WHERE D.DNO = E.DNO AND "
         "D.CITY = 'Rome')",
         "Cy;"},
        {"SELECT E.ENAME FROM FIRM.EMP E, FIRM.DEPT D WHERE E.DNO = D.DNO AND D.CITY = 'Oslo'", "Ann;Bob;"},
        {"SELECT E.ENAME FROM FIRM.EMP E LEFT OUTER JOIN FIRM.DEPT D ON E.DNO = D.DNO", "Ann;Bob;Cy;Di;"},
        {"SELECT ENAME FROM FIRM.EMP WHERE PAY > ALL (SELECT PAY FROM FIRM.EMP WHERE DNO = 1)", ""},
        {"SELECT ENAME FROM FIRM.EMP WHERE PAY >= ALL (SELECT PAY FROM FIRM.EMP WHERE DNO = 1)", "Bob;"},
        {"SELECT ENAME FROM FIRM.EMP WHERE DNO = ANY (SELECT DNO FROM FIRM.DEPT WHERE CITY = 'Rome')", "Cy;"},
        {"SELECT ENAME FROM FIRM.EMP WHERE PAY < SOME (SELECT PAY FROM FIRM.EMP WHERE DNO = 2)", "Ann;Di;"},
        // ALL over no rows holds for every row.
        {"SELECT ENAME FROM FIRM.EMP WHERE PAY > ALL (SELECT PAY FROM FIRM.EMP WHERE DNO = 7)", "Ann;Bob;Cy;Di;"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // The original text is run first, so a wrong expectation or host answer stops the case
        // before the block is judged by it.
        ASSERT_EQ(Rows(c.text), c.rows);
        ASSERT_FALSE(m_select->SetText(c.text)->HasError()) << MessageOf(*m_select->GetSqlError());
        ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
        EXPECT_EQ(Rows(RunTime(*m_select)), c.rows) << RunTime(*m_select);
    }
}

// The text has no GROUP BY; Validate(1) makes it from the select list. The pays 100, 200, 150 and
// 50 divided by 50 give the groups 2, 4, 3 and 1, which Rows returns in order.
TEST_F(SubQueryHost, GroupByTakesWholeExpressionsFromV4R4)
{
    m_select->SetText("SELECT PAY / 50, COUNT(*) FROM FIRM.EMP");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    ASSERT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 1);
    EXPECT_TRUE(m_select->GroupByClause().GetGroupColumnAt(0)->IsExpression());
    EXPECT_EQ(Rows(RunTime(*m_select)), Rows("SELECT PAY / 50, COUNT(*) FROM FIRM.EMP GROUP BY PAY / 50"));
    EXPECT_EQ(Rows(RunTime(*m_select)), "1;2;3;4;");
}

TEST_F(SubQueryHost, DistinctOverAColumnTheHostForbidsIsRefused)
{
    m_select->SetText("SELECT DISTINCT ENO, ENAME FROM FIRM.EMP");
    const DulSqlError* error = m_select->Validate(1);
    EXPECT_EQ(error->Message(), 22068u);
    // Checks that both marks of the message are filled, the column first and then the expression
    // with its table name. Without ENAME the same DISTINCT is accepted, so the refusal belongs to
    // the column and not to the table.
    EXPECT_EQ(MessageOf(*error),
              "Column < ENAME > in expression < EMP.ENAME > is not allowed in the context of SELECT DISTINCT");
    m_select->SetText("SELECT DISTINCT ENO FROM FIRM.EMP");
    EXPECT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
}

// A column the host lets list its values gives a SQL-list prompt over its
// table; one it does not (ENAME may not be listed DISTINCT) a plain prompt.
TEST_F(SubQueryHost, PromptsTakeTheHostColumnAndOfferItsValuesWhereTheHostAllows)
{
    m_select->SetText("SELECT E.ENO FROM FIRM.EMP E, FIRM.DEPT D WHERE E.DNO = D.DNO AND ENAME = &&WHO AND "
                      "CITY = &&WHERE");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    // Names with two ampersands are looked up in the manager that was passed as the second one to
    // the statement. The prompt for ENAME takes its type and length from CHAR(4).
    DulVariable* who = m_globals->GetVariable("&&WHO");
    ASSERT_NE(who, nullptr);
    EXPECT_EQ(dynamic_cast<DulPromptSqlListVariable*>(who), nullptr);
    EXPECT_EQ(who->DataType(), SqlChar);
    EXPECT_EQ(who->Length(), 4u);
    auto* where = dynamic_cast<DulPromptSqlListVariable*>(m_globals->GetVariable("&&WHERE"));
    ASSERT_NE(where, nullptr);
    CString owner, table, column;
    where->TableOwner(owner);
    where->Table(table);
    where->ValueColumnName(column);
    EXPECT_EQ(Str(owner) + "." + Str(table) + "." + Str(column), "FIRM.DEPT.CITY");
}

} // namespace
