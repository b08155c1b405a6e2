// The data source's result-set cache and factories over SQLite: one object
// per key, failed sets never kept, held sets outliving their cache entry,
// and the catalog's answer whether a table exists.
#include "DemoSourceFixture.h"

#include <DulDataSourceManager.h>
#include <DulOdbcDataSource.h>
#include <DulResultSet.h>
#include <DulStatement.h>
#include <DulString.h>

#include <gtest/gtest.h>

#include <sqlext.h>

#include <string>

using EngineTest::Exec;

namespace {

// Checks which calls of ResultSet share one cached set and which get a new one, mostly by
// comparing the pointers they return. Run fixes the transaction to T1 and leaves text, user and
// force flag to the test. A set is locked before anything that may drop it from the cache and
// unlocked when the test is done with it. The later tests use the same data source for its
// version, analysis mode and catalog calls, and the last one destroys it with a set unfinished.
const char kOne[] = "SELECT 1 AS one, 'x' AS two";

class Cache : public EngineTest::DemoSourceTest {
protected:
    DataEngineReturnStatus Run(const char* sql, DulResultSet*& set, const char* user = "", int force = 0)
    {
        // The 0 after set asks for a synchronous run, so the state returned is already the final
        // one. The last test passes 1 there and gets NeedsConnection instead.
        return m_source->ResultSet(sql, user, "T1", set, 0, -1, 50, 0, force, nullptr, nullptr);
    }
    std::string Message() const
    {
        CString message;
        m_source->DataSourceError().Message(message);
        return std::string(message);
    }

};

} // namespace

TEST_F(Cache, OneSetPerKeyWhateverTheCaseOfTheUser)
{
    DulResultSet* first = nullptr;
    DulResultSet* second = nullptr;
    ASSERT_EQ(Run(kOne, first, "ann"), Success) << Message();
    ASSERT_EQ(Run(kOne, second, "ANN"), Success);
    EXPECT_EQ(second, first);
    DulResultSet* otherTransaction = nullptr;
    // The transaction is part of the key, so the same text and user under T2 get a set of their
    // own.
    ASSERT_EQ(m_source->ResultSet(kOne, "ann", "T2", otherTransaction, 0, -1, 50, 0, 0, nullptr, nullptr), Success);
    EXPECT_NE(otherTransaction, first);
}

// A forced run replaces the cached set; the caller that holds the old one
// reads it until it lets go.
TEST_F(Cache, AForcedRunLeavesAHeldSetToItsHolder)
{
    DulResultSet* held = nullptr;
    ASSERT_EQ(Run(kOne, held), Success) << Message();
    // Without this lock the forced run could free the old set, and the reads below would go
    // through a dangling pointer.
    held->LockResultSet();
    DulResultSet* fresh = nullptr;
    ASSERT_EQ(Run(kOne, fresh, "", 1), Success);
    EXPECT_NE(fresh, held);
    EXPECT_EQ(held->RowExists(0, 0), RowExists);
    CString text;
    int isNull = 1;
    held->GetValueAt(1, 0, text, isNull, nullptr, -1);
    EXPECT_EQ(text, "x");
    held->UnlockResultSet();
    DulResultSet* again = nullptr;
    // An unforced run now finds the replacement, so the forced set has taken over the key.
    ASSERT_EQ(Run(kOne, again), Success);
    EXPECT_EQ(again, fresh);
}

TEST_F(Cache, AFailedStatementIsNeitherHandedOutNorKept)
{
    // The second round shows that the failure was not cached: it must fail afresh with the same
    // message. The odd start value of the pointer proves that the call itself sets it to null.
    for (int attempt = 0; attempt < 2; ++attempt) {
        DulResultSet* set = reinterpret_cast<DulResultSet*>(0x1);
        EXPECT_EQ(Run("SELECT * FROM no_such_table", set), Error);
        EXPECT_EQ(set, nullptr);
        EXPECT_NE(Message().find("no_such_table"), std::string::npos) << Message();
    }
}

TEST_F(Cache, ACachedSetFoundFailedIsDroppedByTheLookup)
{
    DulResultSet* failed = nullptr;
    ASSERT_EQ(Run(kOne, failed), Success) << Message();
    // The lock also makes the pointer comparison sound: were the failed set freed first, its
    // replacement might be allocated at the same address.
    failed->LockResultSet();
    failed->SetResultSetState(Error);
    DulResultSet* replacement = nullptr;
    ASSERT_EQ(Run(kOne, replacement), Success);
    EXPECT_NE(replacement, failed);
    failed->UnlockResultSet();
}

TEST_F(Cache, GivingBackALockedSetKeepsIt)
{
    DulResultSet* set = nullptr;
    ASSERT_EQ(Run(kOne, set), Success) << Message();
    set->LockResultSet();
    // The answer is 0 while the set is locked, and its cache entry stays. After the unlock the
    // same call answers 1.
    EXPECT_EQ(m_source->DeleteDulResultSet(set), 0);
    DulResultSet* again = nullptr;
    ASSERT_EQ(Run(kOne, again), Success);
    EXPECT_EQ(again, set);
    set->UnlockResultSet();
    EXPECT_EQ(m_source->DeleteDulResultSet(set), 1);
}

TEST_F(Cache, CancellingAKeyNeverRunAsynchronouslyDoesNothing)
{
    DulResultSet* set = nullptr;
    ASSERT_EQ(Run(kOne, set), Success);
    EXPECT_EQ(m_source->CancelResultSet(kOne, "", "T1"), Success);
    EXPECT_EQ(set->ResultSetState(), Success);
}

TEST_F(Cache, AServerVersionTheDriverCannotAnswerLeavesTheVersion)
{
    CString version = "old";
    EXPECT_EQ(m_source->ServerVersion(version), Error);
    EXPECT_EQ(version, "old");
    EXPECT_FALSE(Message().empty());
}

TEST_F(Cache, AnalysisSendsItsModeAndRefusesUnknownModes)
{
    DulStatement* statement = nullptr;
    ASSERT_TRUE(DulSucceeded(m_source->AllocateStatement("", statement)));
    // 3 is the first number past the accepted modes, and the message is the engine's own, not the
    // driver's.
    EXPECT_EQ(m_source->StartAnalyzeMode(static_cast<DulDataSource::AnalyzeMode>(3), statement), Error);
    EXPECT_EQ(Message(), "The query analysis mode is not one of 0, 1 and 2.");
    // SQLite knows no such procedure: its message quotes the text sent.
    EXPECT_EQ(m_source->StartAnalyzeMode(DulDataSource::AnalyzeMode3, statement), Error);
    EXPECT_NE(Message().find("SP_ANALYZE_QUERY"), std::string::npos) << Message();
    // The statement must still be usable after both refusals.
    EXPECT_EQ(statement->ExecuteDirect("SELECT 1", 0), Success);
    m_source->FreeStatement(statement);
}

TEST_F(Cache, TableExistsAsksTheCatalogWithNamesAsArguments)
{
    Exec("CREATE TABLE IF NOT EXISTS cache_items (id INTEGER)");
    const DulString none;
    // The names with quotes would change the query if they were pasted into SQL text. As catalog
    // arguments they match no table and give 0.
    const struct {
        const char* table;
        int exists;
    } cases[] = {
        {"cache_items", 1},
        {"no_such_table", 0},
        {"cache_items'; DROP TABLE cache_items; --", 0},
        {"cache_items\" OR \"1\"=\"1", 0},
    };
    for (const auto& c : cases)
        EXPECT_EQ(m_source->TableExists(none, none, DulString(c.table), none), c.exists) << c.table;
    // These run after the hostile names, so they also show that the table was not dropped. An
    // empty last argument and an unset one both find it.
    EXPECT_EQ(m_source->TableExists(none, none, DulString("cache_items"), DulString("")), 1);
    EXPECT_EQ(m_source->TableExists(none, none, DulString("cache_items"), none), 1);
}

// A result set left running holds a statement of its data source: the data
// source gives its caches up while it can still take the statement back.
TEST_F(Cache, ADataSourceGoneWithASetStillRunningTakesItsStatementBack)
{
    DulResultSet* pending = nullptr;
    // With the asynchronous flag the call returns before a statement is allocated; the test has to
    // step the set once itself to reach the state it wants.
    ASSERT_EQ(m_source->ResultSet("SELECT 1", "", "", pending, 1, -1, 50, 0, 0, nullptr, nullptr), NeedsConnection);
    pending->ExecuteStatement(); // connected: the set now holds a statement
    EXPECT_NE(pending->ResultSetState(), Success);
    // The pointer is cleared first because it would dangle once the manager has destroyed the data
    // source.
    m_source = nullptr;
    m_manager.reset();
}
