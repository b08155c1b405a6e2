// The connection's statement cache: look-up keys, use counts, limits and
// which entry makes room.
#include "ystmtcache.h"

#include <gtest/gtest.h>

namespace {

YString Text(const char* s) { return YString(s); }

// Adds an entry and frees it as a closed statement would.
void AddFree(YStmtCache& cache, const char* text, int16_t number)
{
    // A failed ASSERT returns only from this helper, so the calling test goes on. Add leaves the
    // entry in use, and only the Release makes it available to Lookup or to eviction.
    int16_t evicted = -1;
    ASSERT_TRUE(cache.Add(Text(text), number, nullptr, nullptr, 0, 1, &evicted));
    cache.Release(number);
}

} // namespace

TEST(StatementCache, HitsOnlyAFreeEntryOfTheSameTextOptionAndCommitLevel)
{
    YStmtCache cache;
    AddFree(cache, "SELECT * FROM T", 3);
    YStmtCacheHit hit;
    EXPECT_FALSE(cache.Lookup(Text("select * from T"), 0, 1, hit)) << "case counts";
    EXPECT_FALSE(cache.Lookup(Text("SELECT * FROM T"), 0, 2, hit)) << "another commit level";
    EXPECT_FALSE(cache.Lookup(Text("SELECT * FROM T"), 1, 1, hit)) << "another option bit";
    ASSERT_TRUE(cache.Lookup(Text("SELECT * FROM T"), 0, 1, hit));
    EXPECT_EQ(hit.number, 3);
    // Adding counted as the first use and the hit as the second. Release frees the entry without
    // lowering this count, which therefore records uses over time and not current holders.
    EXPECT_EQ(cache.First()->useCount, 2);
    EXPECT_FALSE(cache.Lookup(Text("SELECT * FROM T"), 0, 1, hit)) << "in use by the first hit";
    cache.Release(3);
    EXPECT_TRUE(cache.Lookup(Text("SELECT * FROM T"), 0, 1, hit));
}

TEST(StatementCache, AFullGroupWhoseEntriesAreAllInUseTakesNoMore)
{
    YStmtCache cache;
    // The first limit is for queries, which have positive numbers, the second for other
    // statements, which have negative ones.
    cache.SetLimits(2, 2);
    int16_t evicted = -1;
    EXPECT_TRUE(cache.Add(Text("Q1"), 1, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_TRUE(cache.Add(Text("Q2"), 2, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_FALSE(cache.Add(Text("Q3"), 3, nullptr, nullptr, 0, 1, &evicted));
    // Starting from -1, a 0 shows that Add itself reported that no entry was evicted.
    EXPECT_EQ(evicted, 0);
    EXPECT_FALSE(cache.Contains(3));
    // The other group has its own limit.
    EXPECT_TRUE(cache.Add(Text("U1"), -1, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_EQ(cache.QueryCount(), 2);
    EXPECT_EQ(cache.OtherCount(), 1);
}

TEST(StatementCache, RoomIsMadeByTheFreeEntryUsedLeast)
{
    YStmtCache cache;
    cache.SetLimits(2, 20);
    AddFree(cache, "Q1", 1);
    AddFree(cache, "Q2", 2);
    YStmtCacheHit hit;
    // Two hits bring Q1 to three uses against one for Q2. Each hit must be released, or the next
    // Lookup would miss and Q1 would not be free when room is needed.
    for (int i = 0; i < 2; ++i) {
        ASSERT_TRUE(cache.Lookup(Text("Q1"), 0, 1, hit));
        cache.Release(1);
    }
    int16_t evicted = 0;
    ASSERT_TRUE(cache.Add(Text("Q3"), 3, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_EQ(evicted, 2);
    EXPECT_TRUE(cache.Contains(1));
    EXPECT_FALSE(cache.Contains(2));
    EXPECT_EQ(cache.QueryCount(), 2);
}

TEST(StatementCache, NumbersOutsideTheCachedRangesAndALimitOfZeroAreNotCached)
{
    YStmtCache cache;
    // A query limit of 0 refuses number 1 outright, with no attempt to make room, while the other
    // group, limit 20, still takes -50.
    cache.SetLimits(0, 20);
    int16_t evicted = 0;
    EXPECT_FALSE(cache.Add(Text("Q"), 1, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_FALSE(cache.Add(Text("CALL"), 201, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_FALSE(cache.Add(Text("X"), 0, nullptr, nullptr, 0, 1, &evicted));
    EXPECT_TRUE(cache.Add(Text("U"), -50, nullptr, nullptr, 0, 1, &evicted));
}
