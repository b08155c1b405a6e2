// The SQL engine over SQLite: a text run by data-source name as the default
// user, the manager's or the data source's message in the engine's record,
// and the associative-join call around the driver's form of a text.
#include "EngineOdbcFixture.h"

#include <DulDataSourceManager.h>
#include <DulResultSet.h>
#include <DulSqlEngine.h>
#include <DulString.h>

#include <gtest/gtest.h>

#include <string>

namespace {

class SqlEngine : public ::testing::Test {
protected:
    SqlEngine() : m_manager((EngineTest::Folder(), "Report"), "4.5", 0, "", 30000L, 0, "", 1), m_engine(&m_manager)
    {
    }
    std::string Message()
    {
        CString message;
        m_engine.SqlEngineError().Message(message);
        return std::string(message);
    }

    DulDataSourceManager m_manager;
    DulSqlEngine m_engine;
};

} // namespace

TEST_F(SqlEngine, ATextRunsOnTheNamedDataSource)
{
    DulResultSet* set = nullptr;
    ASSERT_EQ(m_engine.ExecuteStatement(EngineTest::kDemoDsn, "SELECT 6 * 7 AS answer", "T", set, 0, -1, 50, 0, 0,
                                        0),
              Success);
    long answer = 0;
    int isNull = 1;
    ASSERT_EQ(set->GetValueAt(0, 0, answer, isNull), 0);
    EXPECT_EQ(answer, 42);
    EXPECT_EQ(set->UserId(), CString());
    EXPECT_EQ(m_engine.CancelStatement(EngineTest::kDemoDsn, "SELECT 6 * 7 AS answer", "T"), Success);
    EXPECT_EQ(m_engine.DeleteDulResultSet(set), 1);
    EXPECT_EQ(m_engine.DeleteDulResultSet(nullptr), 1);
}

TEST_F(SqlEngine, AnUnknownDataSourceLeavesTheManagersMessage)
{
    DulResultSet* set = reinterpret_cast<DulResultSet*>(8);
    EXPECT_EQ(m_engine.ExecuteStatement("No Such Source", "SELECT 1", "", set, 0, -1, 50, 0, 0, 0), NotFound);
    EXPECT_EQ(set, reinterpret_cast<DulResultSet*>(8));
    EXPECT_EQ(m_engine.SqlEngineError().Message(), 21315u); // "The data source does not exist."
    CString sql;
    EXPECT_EQ(m_engine.BatchJobSql("No Such Source", "J1", sql, 0), NotFound);
}

TEST_F(SqlEngine, FailuresOfTheDataSourceLeaveItsMessage)
{
    DulResultSet* set = nullptr;
    EXPECT_EQ(m_engine.ExecuteStatement(EngineTest::kDemoDsn, "SELECT * FROM no_such_table", "", set, 0, -1, 50, 0,
                                        0, 0),
              Error);
    EXPECT_NE(Message().find("no_such_table"), std::string::npos) << Message();
    // The associative join goes to the server as one literal of the driver's text.
    EXPECT_EQ(m_engine.ExecuteStatement(EngineTest::kDemoDsn, "SELECT 'a' AS x", "", set, 0, -1, 50, 0, 0, 1),
              Error);
    EXPECT_NE(Message().find("sp_assoc_join_query"), std::string::npos) << Message();
    EXPECT_EQ(m_engine.RemoveBatchJob(EngineTest::kDemoDsn, "J1", 0), Error);
    EXPECT_NE(Message().find("sp_batch_remove"), std::string::npos) << Message();
    DulResultSet* status = reinterpret_cast<DulResultSet*>(8);
    EXPECT_EQ(m_engine.GetJobStatus(EngineTest::kDemoDsn, "SELECT 1", "", status), BatchJobNotFound);
    EXPECT_EQ(status, nullptr);
}
