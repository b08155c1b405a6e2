/*
 * Checks the procedure calls that the catalog result classes write, on a SQLite database that
 * lacks those procedures. Each block initialises a set, calls Load with given and null arguments,
 * then compares the texts and column numbers left in m_Results. This works because a failed load
 * keeps them.
 */
#include "OdbcFixture.h"

#include <KvlCatalogResults.h>

using namespace KvDataTest;

TEST_F(Connected, CatalogStatementsQuoteTheirArguments)
{
    KvlQualifierResults qualifiers(*m_db);
    ASSERT_TRUE(qualifiers.m_Results.Initialize(TRUE, TRUE));
    // The server procedures are not on this database: the load fails, the text stays.
    EXPECT_FALSE(qualifiers.Load("O'Brien", nullptr));
    // The quote inside O'Brien is doubled, and a null argument becomes the bare word NULL. The two
    // leading empty literals come from Load itself, not from the caller.
    EXPECT_STREQ("{CALL SP_CACHE_TABLES( '', '', 'O''Brien', NULL, NULL )}", qualifiers.m_Results.GetQuery());
    EXPECT_GT(qualifiers.m_Results.m_strErrors.GetSize(), 0);
    EXPECT_EQ(0, qualifiers.m_Results.m_nSortColumn);

    KvlOwnerResults owners(*m_db);
    ASSERT_TRUE(owners.m_Results.Initialize(TRUE, TRUE));
    owners.Load("X", nullptr, "T");
    EXPECT_STREQ("{CALL SP_CACHE_TABLES( '', 'X', NULL, NULL, 'T' )}", owners.m_Results.GetQuery());
    EXPECT_STREQ("", owners.m_Results.GetValidationQuery());

    KvlTableResults tables(*m_db);
    ASSERT_TRUE(tables.m_Results.Initialize(TRUE, TRUE));
    tables.Load(nullptr, nullptr, nullptr, nullptr, nullptr);
    EXPECT_STREQ("{CALL SP_CACHE_TABLES( NULL, NULL, NULL, NULL, NULL )}", tables.m_Results.GetQuery());
    // The validation query repeats the arguments of the query and adds one more, whose %s is still
    // unfilled in the stored text.
    EXPECT_STREQ("{CALL SP_CACHE_TABLES( NULL, NULL, NULL, NULL, NULL, '%s' )}", tables.m_Results.GetValidationQuery());
    EXPECT_EQ(2, tables.m_Results.m_nSortColumn);
    EXPECT_EQ(13, tables.m_Results.m_nCacheHandleColumn);

    KvlColumnResults columns(*m_db);
    ASSERT_TRUE(columns.m_Results.Initialize(TRUE, TRUE));
    columns.Load("A", "B", "C", "D", "E");
    EXPECT_STREQ("{CALL SP_CACHE_COLUMNS( 'A', 'B', 'C', 'D', 'E', '%s' )}", columns.m_Results.GetValidationQuery());
    EXPECT_EQ(28, columns.m_Results.m_nCacheHandleColumn);

    KvlProfileResults profiles(*m_db);
    ASSERT_TRUE(profiles.m_Results.Initialize(TRUE, TRUE));
    profiles.Load("A", nullptr, nullptr, nullptr, FALSE);
    // The last argument follows the flag given to Load: FALSE writes 1 here, TRUE writes 2 below.
    EXPECT_STREQ("{CALL SP_LIST_PROFILES( 'A', NULL, NULL, NULL, NULL, 1 )}", profiles.m_Results.GetQuery());
    KvlProfileResults flagged(*m_db);
    ASSERT_TRUE(flagged.m_Results.Initialize(TRUE, TRUE));
    flagged.Load(nullptr, nullptr, nullptr, nullptr, TRUE);
    EXPECT_STREQ("{CALL SP_LIST_PROFILES( NULL, NULL, NULL, NULL, NULL, 2 )}", flagged.m_Results.GetQuery());
}
