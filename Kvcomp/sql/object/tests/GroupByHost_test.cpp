// GROUP BY on the host stand-in through the suite's driver, at a server level
// before V4R4 (a suite of its own: the stand-in runs at that level alone).
#include "HostSuiteFixture.h"
#include "SqlObjectTestSupport.h"

#include <DulConnection.h>
#include <DulGroupByClause.h>
#include <DulSelectStatement.h>
#include <DulStatement.h>
#include <DulVariableManager.h>
#include <KvlSubQuery.h>

#include <sqlite3.h>

#include <memory>
#include <string>

namespace {

// A host before V4R4 takes no expressions in GROUP BY: each column an item
// names becomes a group column of its own.
class GroupByOlderHost : public EngineTest::HostSuiteTest<GroupByOlderHost> {
protected:
    // Runs GROUP BY clauses against a host started once for the suite at level 04.01, where an
    // expression is broken into the columns it names. SetUp then makes, for each test, a
    // connection, a variable manager and a select statement, while the LEGACY.SALES table is
    // filled once and shared. The tests build a clause from text, validate it, and run its text
    // through Count, which returns the first column of the rows as one string.
    static void SetUpTestSuite()
    {
        StartHost("/tmp/kvsql-groupby-dm", "KVGROUPOLD",
                  {"--user", "TESTER:SECRET1", "--catalog-names", "--server-level", "04.01.0000"});
    }
    void SetUp() override
    {
        HostSuiteTest::SetUp();
        // A skip in the base class only leaves that function, so without this return the set-up
        // would go on without a host.
        if (IsSkipped())
            return;
        m_previous = InstallObjectModel();
        sqlite3* db = nullptr;
        // sqlite3_open creates the file if it is not there; the tables below carry its name,
        // LEGACY, as their qualifier.
        ASSERT_EQ(sqlite3_open((s_source->host().folder() + "/LEGACY.db").c_str(), &db), SQLITE_OK);
        EXPECT_EQ(sqlite3_exec(db, "SELECT 1", nullptr, nullptr, nullptr), SQLITE_OK);
        sqlite3_close(db);
        Open("KVGROUPOLD", "TESTER", "SECRET1");
        ASSERT_TRUE(DulSucceeded(m_manager->SetDefaultDataSource("KVGROUPOLD", 0)));
        // The host and its data outlast a single test. A second pass would fail at CREATE TABLE,
        // and more rows would change the counts the tests expect.
        static bool made = false;
        for (const char* sql : {"CREATE TABLE LEGACY.SALES (REGION CHAR(4), QTY NUMERIC(5,0))",
                                "INSERT INTO LEGACY.SALES VALUES ('N', 1)", "INSERT INTO LEGACY.SALES VALUES ('N', 1)",
                                "INSERT INTO LEGACY.SALES VALUES ('S', 2)"}) {
            if (made)
                break;
            DulStatement* statement = nullptr;
            ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement)));
            statement->GetConnection()->SetAccessMode(DulConnection::ReadWrite);
            EXPECT_TRUE(DulSucceeded(statement->ExecuteDirect(sql, 0))) << sql;
            statement->CloseCursor();
            m_source->FreeStatement(statement);
        }
        made = true;
        // The statement gets a plain pointer to the variable manager, so the manager is made
        // first, and TearDown frees the two in the opposite order.
        m_globals = std::make_unique<DulVariableManager>(nullptr);
        m_statement = std::make_unique<DulSelectStatement>(nullptr, m_globals.get(), m_manager.get());
        // Points into m_statement and is valid as long as that lives.
        m_select = &m_statement->SubQueryAt(0);
    }
    void TearDown() override
    {
        m_statement.reset();
        m_globals.reset();
        KvSetStringLoader(m_previous);
    }
    std::string Count(const std::string& sql)
    {
        DulStatement* statement = nullptr;
        if (!DulSucceeded(m_source->AllocateStatement("", statement)))
            return "<no statement>";
        std::string rows = DulSucceeded(statement->ExecuteDirect(sql.c_str(), 0)) ? "" : "<failed>";
        // "<failed>" does not end in a semicolon, so after a refused statement nothing is fetched.
        // After a good one the text is empty or ends in one, and the loop runs until Fetch does
        // not succeed.
        while (rows.empty() || rows.back() == ';') {
            if (!DulSucceeded(statement->Fetch(0)))
                break;
            CString text;
            int isNull = 0;
            statement->GetData(1, text, 512, isNull);
            rows += Str(text) + ";";
        }
        statement->CloseCursor();
        m_source->FreeStatement(statement);
        return rows;
    }

    KvStringLoader m_previous = nullptr;
    std::unique_ptr<DulVariableManager> m_globals;
    std::unique_ptr<DulSelectStatement> m_statement;
    KvlSubQuery* m_select = nullptr;
};

TEST_F(GroupByOlderHost, AnExpressionGroupsByEachColumnItNames)
{
    DulFromClause& from = m_select->FromClause();
    from.SetText("LEGACY.SALES S");
    // The tables must be in place before the group items are read, since the items are looked up
    // in them.
    ASSERT_FALSE(from.Validate()->HasError()) << MessageOf(*from.GetSqlError());
    DulGroupByClause group;
    group.Initialize(&from);
    ASSERT_FALSE(group.SetText("REGION || 'x', QTY")->HasError()) << MessageOf(*group.GetSqlError());
    // REGION || 'x' leaves REGION, as the literal is no column, and QTY follows, so there are two
    // plain columns.
    ASSERT_EQ(group.GetNumberOfColumns(), 2);
    EXPECT_FALSE(group.GetGroupColumnAt(0)->IsExpression());
    CString text;
    DulSqlError error;
    ASSERT_TRUE(group.GetRunTimeText(text, error)) << MessageOf(error);
    // The rows are N with 1 twice and S with 2 once. Grouping by both columns gives counts of 2
    // and 1, sorted to "1;2;".
    EXPECT_EQ(Count("SELECT COUNT(*) FROM LEGACY.SALES S GROUP BY " + Str(text) + " ORDER BY 1"), "1;2;");
}

TEST_F(GroupByOlderHost, ASummaryBlockGroupsByColumnsAndAnOuterJoinTakesOnlyEquals)
{
    m_select->SetText("SELECT REGION || 'x', SUM(QTY) FROM LEGACY.SALES S");
    ASSERT_FALSE(m_select->Validate(1)->HasError()) << MessageOf(*m_select->GetSqlError());
    // The text has no GROUP BY; validation adds it because SUM stands beside another item. QTY is
    // inside the sum, so REGION is the one group column.
    ASSERT_EQ(m_select->GroupByClause().GetNumberOfColumns(), 1);
    EXPECT_FALSE(m_select->GroupByClause().GetGroupColumnAt(0)->IsExpression());
    CString text;
    DulSqlError error;
    ASSERT_TRUE(m_select->GetRunTimeText(text, error)) << MessageOf(error);
    EXPECT_EQ(Count(Str(text) + " ORDER BY 1"), "Nx;Sx;");

    m_select->SetText("SELECT S.REGION FROM LEGACY.SALES S LEFT OUTER JOIN LEGACY.SALES T ON S.QTY < T.QTY");
    const DulSqlError* refused = m_select->Validate(1);
    // The text parses and the refusal comes from Validate. A less-than in the outer join gets the
    // same message as a join without an operator.
    EXPECT_EQ(refused->Message(), 22322u);
    EXPECT_EQ(MessageOf(*refused), "Join comparison operator is required");
}

} // namespace
