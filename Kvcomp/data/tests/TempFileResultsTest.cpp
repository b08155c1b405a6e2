/*
 * Checks a result set kept in a file of its own, whose rows are read by row and column number,
 * together with its lifetime and its failures.
 */
#include "OdbcFixture.h"

#include <KvlTempFileResults.h>

#include <filesystem>

using namespace KvDataTest;

TEST_F(Connected, TemporaryFileHoldsTheRowsAndIsRemovedWithTheSet)
{
    MakeItems();
    std::string file;
    {
        KvlTempFileResults set(*m_db);
        ASSERT_TRUE(set.Initialize(""));
        // Copied into a string of the test's own, since the name must outlive the set: the last
        // check asks for the file after the set is gone.
        file = static_cast<const char*>(set.GetFileName());
        EXPECT_NE(std::string::npos, file.find("KVF"));
        ASSERT_TRUE(std::filesystem::exists(file));
        ASSERT_TRUE(set.Load("SELECT id, name, note FROM items"));
        ASSERT_EQ(3, set.GetRowCount());
        ASSERT_EQ(3, set.GetColumnCount());
        EXPECT_STREQ("note", set.GetColumnHeading(2));
        EXPECT_STREQ("third", set.GetData(2, 2));
        EXPECT_STREQ("b", set.GetData(0, 1));
        EXPECT_TRUE(DulString(set.GetData(1, 2)).IsNull());
        EXPECT_STREQ("first", set.GetData(0, 2));
    }
    EXPECT_FALSE(std::filesystem::exists(file));
}

TEST_F(Connected, TemporaryFileSetReportsFailures)
{
    KvlTempFileResults unopened(*m_db);
    // A file that cannot be created fails here already, before any query.
    EXPECT_FALSE(unopened.Initialize((Folder() + "/missing/folder/file").c_str()));

    KvlTempFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize((Folder() + "/named.tmp").c_str()));
    EXPECT_FALSE(set.Load("SELECT * FROM nowhere"));
    ASSERT_EQ(1, set.m_strErrors.GetSize());
    EXPECT_EQ(0, set.m_strErrors[0].Find("E - State:"));
}
