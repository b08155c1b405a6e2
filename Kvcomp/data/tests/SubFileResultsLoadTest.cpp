/*
 * Checks where a cached result set takes its rows from: the host, the cache or a validated copy.
 * The recurring pattern is that one set loads and goes away, the table is changed behind it, and
 * the rows of a second set show which source was used. Moving m_tConnectTime ahead makes a copy
 * count as stale, and OpenFromCache, which sends no query, shows what the cache holds.
 */
#include "OdbcFixture.h"
#include "ResultsHelpers.h"

#include <KvlSubFileResults.h>
#include <KvlTempFileResults.h>

#include <DulSubFile.h>

using namespace KvDataTest;
using Lines = std::vector<std::string>;

namespace {
const char kItems[] = "SELECT id, name, note FROM items";
}

TEST_F(Connected, QueryIsCachedAndTheSecondLoadSendsNothing)
{
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
        ASSERT_EQ(3, set.GetColumnCount());
        EXPECT_STREQ("name", set.GetColumnHeading(1));
        EXPECT_EQ(Lines({"1|b|first", "2|A|<null>", "3|c|third"}), Rows(set));
        // NULL is kept apart from an empty text.
        set.GetData(set.GetRowInfo(1), 2);
        EXPECT_EQ(-1, set.GetColumnData(2).m_nLength);
        set.Close();
    }
    // With the table empty, a second query would give no rows; the three that come back can only
    // be the cached ones.
    Exec(*m_db, "DELETE FROM items");
    KvlSubFileResults again(*m_db);
    ASSERT_TRUE(again.Initialize(FALSE, TRUE));
    ASSERT_TRUE(again.Load(kItems, nullptr));
    EXPECT_EQ(Lines({"1|b|first", "2|A|<null>", "3|c|third"}), Rows(again));
}

TEST_F(Connected, StaleCopyIsValidatedWithTheCacheHandleQuoted)
{
    MakeItems();
    Exec(*m_db, "UPDATE items SET note = 'it''s' WHERE id = 1");
    // The handle goes in at %s, inside the quotes, so its own quote has to be doubled: it's must
    // arrive as 'it''s' or the statement does not parse.
    const char* validation = "SELECT id, name, note, '%s' AS seen FROM items";
    {
        KvlSubFileResults set(*m_db);
        // Column 2 is the note, so the handle kept with this copy is the note of row 1, it's.
        set.m_nCacheHandleColumn = 2;
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, validation));
        EXPECT_STREQ("it's", set.GetCacheHandle());
    }
    Exec(*m_db, "UPDATE items SET note = 'new' WHERE id = 3");
    // As if this connection was made after the cached copy was last used.
    m_db->m_tConnectTime = time(nullptr) + 100;

    KvlSubFileResults set(*m_db);
    set.m_nCacheHandleColumn = 2;
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    ASSERT_TRUE(set.Load(kItems, validation));
    // The fourth column exists only in the validation query, so it shows that this query ran and
    // that its rows replaced the copy.
    EXPECT_EQ(Lines({"1|b|it's|it's", "2|A|<null>|it's", "3|c|new|it's"}), Rows(set));

    // Without the validate flag the copy (now the validated rows) is taken as it is.
    set.Close();
    KvlSubFileResults trusting(*m_db);
    // The connection time is still ahead, so nothing but the FALSE here holds validation back.
    ASSERT_TRUE(trusting.Initialize(FALSE, FALSE));
    ASSERT_TRUE(trusting.Load(kItems, validation));
    EXPECT_EQ(4, trusting.GetColumnCount());
}

TEST_F(Connected, FailedValidationKeepsTheCachedCopy)
{
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
    }
    Exec(*m_db, "DROP TABLE items");
    m_db->m_tConnectTime = time(nullptr) + 100;
    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    // With no validation text the query itself is sent again, and its error is reported instead of
    // handing out the old rows.
    EXPECT_FALSE(set.Load(kItems, nullptr));
    ASSERT_EQ(1, set.m_strErrors.GetSize());
    EXPECT_GE(set.m_strErrors[0].Find("no such table"), 0);

    KvlSubFileResults cached(*m_db);
    ASSERT_TRUE(cached.Initialize(FALSE, TRUE));
    ASSERT_TRUE(cached.OpenFromCache(kItems, nullptr));
    EXPECT_EQ(3, cached.GetRowCount());
}

TEST_F(Connected, BadStatementLeavesNothingInTheCache)
{
    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    EXPECT_FALSE(set.Load("SELECT * FROM later", nullptr));
    ASSERT_EQ(1, set.m_strErrors.GetSize());
    EXPECT_EQ(0, set.m_strErrors[0].Find("E - State:"));
    EXPECT_EQ(0, set.GetRowCount());
    EXPECT_FALSE(set.Load("SELECT 1", nullptr)); // a failed set cannot load again

    Exec(*m_db, "DROP TABLE IF EXISTS later");
    Exec(*m_db, "CREATE TABLE later (x VARCHAR(5))");
    Exec(*m_db, "INSERT INTO later VALUES ('fresh')");
    KvlSubFileResults cached(*m_db);
    ASSERT_TRUE(cached.Initialize(FALSE, TRUE));
    // The table exists by now, so FALSE means both that no query is sent and that the failed load
    // left no entry.
    EXPECT_FALSE(cached.OpenFromCache("SELECT * FROM later", nullptr));
    KvlSubFileResults loaded(*m_db);
    ASSERT_TRUE(loaded.Initialize(FALSE, TRUE));
    ASSERT_TRUE(loaded.Load("SELECT * FROM later", nullptr));
    EXPECT_EQ(Lines({"fresh"}), Rows(loaded));
}

TEST_F(Connected, SortedSetPlacesFetchedAddedAndCachedRowsByKey)
{
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        set.m_nSortColumn = 1;
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
        EXPECT_EQ(Lines({"2|A|<null>", "1|b|first", "3|c|third"}), Rows(set));
        set.SetData(0, "4");
        set.SetData(1, "B");
        set.SetData(2, "added");
        set.AddNewRow();
        // B and b are equal without regard to case: the new row goes first.
        EXPECT_EQ(Lines({"2|A|<null>", "4|B|added", "1|b|first", "3|c|third"}), Rows(set));
        // A changed key moves its row; removing the change moves it back.
        set.MoveTo(3, TRUE);
        // A digit sorts before the letters, so c becoming 0 takes the row from index 3 to index 0,
        // where the next step looks for it.
        set.SetData(1, "0");
        set.EditRow();
        EXPECT_EQ(Lines({"3|0|third", "2|A|<null>", "4|B|added", "1|b|first"}), Rows(set));
        set.RemoveChanges(set.GetRowInfo(0));
        EXPECT_EQ(Lines({"2|A|<null>", "4|B|added", "1|b|first", "3|c|third"}), Rows(set));
    }
    // Closing drops the pending row; the cached copy is sorted again when read.
    KvlSubFileResults set(*m_db);
    set.m_nSortColumn = 1;
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    ASSERT_TRUE(set.OpenFromCache(kItems, nullptr));
    EXPECT_EQ(Lines({"2|A|<null>", "1|b|first", "3|c|third"}), Rows(set));
}

TEST_F(Connected, RequeryRefusesPendingChangesAndSurvivesAFailingQuery)
{
    MakeItems();
    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    ASSERT_TRUE(set.Load(kItems, nullptr));
    // Marks the host's row, so that the note shows whether a requery really fetched: first before,
    // host after.
    Exec(*m_db, "UPDATE items SET note = 'host' WHERE id = 1");

    set.MoveTo(0, TRUE);
    set.SetData(2, "mine");
    set.EditRow();
    EXPECT_FALSE(set.Requery());
    EXPECT_EQ(1, set.GetModRowCount());
    EXPECT_EQ(Lines({"1|b|mine", "2|A|<null>", "3|c|third"}), Rows(set));

    set.RemoveChanges();
    ASSERT_TRUE(set.Requery());
    EXPECT_EQ(Lines({"1|b|host", "2|A|<null>", "3|c|third"}), Rows(set));

    Exec(*m_db, "DROP TABLE items");
    EXPECT_FALSE(set.Requery());
    EXPECT_GT(set.m_strErrors.GetSize(), 0);
    EXPECT_EQ(Lines({"1|b|host", "2|A|<null>", "3|c|third"}), Rows(set));
}

TEST_F(Connected, AppendAddsRowsOrLeavesTheSetAsItWas)
{
    MakeItems();
    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    ASSERT_TRUE(set.Load("SELECT id, name FROM items WHERE id = 1", nullptr));
    ASSERT_TRUE(set.Append("SELECT id, name FROM items WHERE id = 3", nullptr));
    EXPECT_EQ(Lines({"1|b", "3|c"}), Rows(set));
    EXPECT_FALSE(set.Append("SELECT id, name FROM nowhere", nullptr));
    EXPECT_EQ(Lines({"1|b", "3|c"}), Rows(set));
    // The query text follows the last append that worked, not the first load nor the append that
    // failed.
    EXPECT_STREQ("SELECT id, name FROM items WHERE id = 3", set.GetQuery());
}

TEST_F(Connected, TemporarySetIsNotKeptInTheCache)
{
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        ASSERT_TRUE(set.Initialize(TRUE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
        EXPECT_EQ(3, set.GetRowCount());
    }
    KvlSubFileResults later(*m_db);
    ASSERT_TRUE(later.Initialize(TRUE, TRUE));
    // The first argument TRUE makes a set temporary: its rows go when it is destroyed, so the same
    // query finds no copy.
    EXPECT_FALSE(later.OpenFromCache(kItems, nullptr));
}

TEST_F(Connected, DamagedCacheInformationIsReadAfreshFromTheHost)
{
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
    }
    Exec(*m_db, "UPDATE items SET note = 'host' WHERE id = 1");
    DulSubFile info;
    const CString path = KvlSubFileResults::m_strCacheDirectory + KvlSubFileResults::m_strCacheFileName;
    ASSERT_TRUE(info.AttachSource(path, 0, 0, nullptr));
    // Replace the information sub-file with a row list pointing past the rows.
    KvlSubFileResults named(*m_db);
    // Validation is off, so an acceptable copy would be used as it is and give first; host in the
    // result proves the damaged one was refused.
    ASSERT_TRUE(named.Initialize(FALSE, FALSE));
    // Prefix, connection identity and query text must match the name the set itself uses, or it
    // would never meet the damaged entry.
    const CString name = "IV6.0" + m_db->GetConnectionIdentity() + kItems;
    ASSERT_TRUE(info.Open(name, CFile::modeCreate | CFile::modeReadWrite));
    // Offsets of the three parts after this 12-byte header: the handle at 12, the row list at 12 +
    // 4 = 16, the columns at 16 + 4 + 4 = 24, past the row count and one position.
    const uint32_t header[3] = {12, 16, 24};
    // The list claims one row at position 1000000, far past the few bytes that three short rows
    // take, and no columns.
    const uint32_t handle = 0, rows = 1, position = 1000000, columns = 0;
    info.Write(header, sizeof header);
    info.Write(&handle, 4);
    info.Write(&rows, 4);
    info.Write(&position, 4);
    info.Write(&columns, 4);
    info.Close();
    info.DetachSource();

    ASSERT_TRUE(named.Load(kItems, nullptr));
    EXPECT_EQ(Lines({"1|b|host", "2|A|<null>", "3|c|third"}), Rows(named));
    named.Close();

    // Rows whose description was evicted are not taken for a cached copy either.
    Exec(*m_db, "UPDATE items SET note = 'later' WHERE id = 1");
    ASSERT_TRUE(info.AttachSource(path, 0, 0, nullptr));
    ASSERT_TRUE(info.Remove(name));
    info.DetachSource();
    m_db->m_tConnectTime = time(nullptr) + 100;
    KvlSubFileResults stale(*m_db);
    ASSERT_TRUE(stale.Initialize(FALSE, TRUE));
    ASSERT_TRUE(stale.Load(kItems, nullptr));
    EXPECT_EQ(Lines({"1|b|later", "2|A|<null>", "3|c|third"}), Rows(stale));
}

TEST_F(Connected, UnusableCacheFolderFailsInitialize)
{
    const CString kept = KvlSubFileResults::m_strCacheDirectory;
    KvlSetSubFileCacheDirectory((Folder() + "/no/such/folder").c_str());
    KvlSubFileResults set(*m_db);
    EXPECT_FALSE(set.Initialize(FALSE, TRUE));
    // Put back before the load, so that its FALSE comes from the failed Initialize and not from
    // the folder.
    KvlSubFileResults::m_strCacheDirectory = kept;
    EXPECT_FALSE(set.Load(kItems, nullptr));
}

TEST_F(Connected, ValuesLongerThanTheColumnSizeComeBackWhole)
{
    // SQLite reports 65,536 bytes for TEXT and the declared size for
    // VARCHAR, but holds whatever is put in.
    const std::string megabyte = [] {
        std::string text;
        for (int i = 0; i < 100000; ++i)
            text += "0123456789";
        return text + "end";
    }();
    // The euro sign takes three bytes: its first is byte 65,536, the other two lie past the bound
    // size, so a cut there would split the character.
    const std::string acrossTheEnd = std::string(65535, 'a') + "\xE2\x82\xAC\xC3\xA9z"; // the euro sign straddles it
    const std::string keyA = std::string(70000, 'q') + "a";
    const std::string keyB = std::string(70000, 'q') + "b";
    Exec(*m_db, "DROP TABLE IF EXISTS long_values");
    Exec(*m_db, "CREATE TABLE long_values (id INTEGER, t TEXT, s VARCHAR(5))");
    // The same texts built in SQL: hex(zeroblob(n)) gives n pairs of 00, and each pair is
    // replaced, so 100000 pairs become 1,000,000 digits and 35000 pairs become 70,000 letters q.
    Exec(*m_db, "INSERT INTO long_values VALUES "
                "(1, replace(hex(zeroblob(100000)), '00', '0123456789') || 'end', 'abcdefghij'), "
                "(2, replace(hex(zeroblob(32768)), '00', 'aa') || 'a', NULL), (3, 'short', 'ab'), "
                "(4, replace(hex(zeroblob(35000)), '00', 'qq') || 'a', NULL), "
                "(5, replace(hex(zeroblob(35000)), '00', 'qq') || 'b', NULL)");
    // Row 2 started as 32768 * 2 + 1 = 65,537 letters a; the first 65,535 are kept and the wide
    // characters put after them.
    Exec(*m_db, "UPDATE long_values SET t = substr(t, 1, 65535) || char(8364, 233) || 'z' WHERE id = 2");
    const char query[] = "SELECT id, t, s FROM long_values ORDER BY id";
    // A container this small keeps all of the rows and their description.
    struct RoomyCache {
        RoomyCache() { KvlSetSubFileCacheMinSize(8000000, 8000000); }
        ~RoomyCache() { KvlSetSubFileCacheMinSize(0, 0); }
    } roomy;
    // Sorted on t: keys that differ only past the bound size keep their order.
    const Lines expected = {"1|" + megabyte + "|abcdefghij", "2|" + acrossTheEnd + "|<null>",
                            "4|" + keyA + "|<null>", "5|" + keyB + "|<null>", "3|short|ab"};
    {
        KvlSubFileResults set(*m_db);
        // On t the order is 0, a, q, q, s, so row 3 comes last; rows 4 and 5 compare equal and
        // stay in query order.
        set.m_nSortColumn = 1;
        set.m_nCacheHandleColumn = 1;
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(query, nullptr));
        EXPECT_TRUE(Rows(set) == expected);
        EXPECT_EQ(megabyte, std::string(set.GetCacheHandle()));
    }
    KvlSubFileResults cached(*m_db);
    cached.m_nSortColumn = 1;
    ASSERT_TRUE(cached.Initialize(FALSE, TRUE));
    ASSERT_TRUE(cached.OpenFromCache(query, nullptr));
    EXPECT_TRUE(Rows(cached) == expected);

    KvlTempFileResults plain(*m_db);
    ASSERT_TRUE(plain.Initialize(""));
    ASSERT_TRUE(plain.Load(query));
    ASSERT_EQ(5, plain.GetRowCount());
    EXPECT_EQ(megabyte, std::string(plain.GetData(0, 1)));
    EXPECT_EQ("abcdefghij", std::string(plain.GetData(0, 2)));
    EXPECT_EQ(acrossTheEnd, std::string(plain.GetData(1, 1)));
}

TEST_F(Connected, OnlyTheNativeCodeMeansStillCurrent)
{
    MakeItems();
    {
        KvlSubFileResults set(*m_db);
        set.m_nCacheHandleColumn = 1;
        ASSERT_TRUE(set.Initialize(FALSE, TRUE));
        ASSERT_TRUE(set.Load(kItems, nullptr));
    }
    m_db->m_tConnectTime = time(nullptr) + 100;
    // A failure whose text reads like the host's answer is still a failure.
    KvlSubFileResults set(*m_db);
    set.m_nCacheHandleColumn = 1;
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    // The table name puts Native:9301 into the error text while the native code is that of a
    // missing table; Load has to go by the code, or it would take the old copy for current.
    EXPECT_FALSE(set.Load(kItems, "SELECT * FROM \"Native:9301\" WHERE x = '%s'"));
    ASSERT_EQ(1, set.m_strErrors.GetSize());
    EXPECT_GE(set.m_strErrors[0].Find("no such table: Native:9301"), 0);
}

TEST_F(Connected, NumbersComeBackWholeAtTheirLongest)
{
    Exec(*m_db, "DROP TABLE IF EXISTS numbers");
    Exec(*m_db, "CREATE TABLE numbers (i INTEGER, s SMALLINT, d DECIMAL(9,2), f DECIMAL(5,5))");
    Exec(*m_db, "INSERT INTO numbers VALUES (-2147483648, -32768, '-1234567.89', '-0.12345')");
    Exec(*m_db, "INSERT INTO numbers VALUES (2147483647, 32767, '9999999.99', '0.5')");
    KvlSubFileResults set(*m_db);
    ASSERT_TRUE(set.Initialize(FALSE, TRUE));
    ASSERT_TRUE(set.Load("SELECT i, s, d, f FROM numbers", nullptr));
    // The sign and the point come on top of the digits: -1234567.89 is 11 characters for a
    // precision of 9. SQLite does not pad to the scale, so 0.5 stays 0.5 in a DECIMAL(5,5).
    EXPECT_EQ(Lines({"-2147483648|-32768|-1234567.89|-0.12345", "2147483647|32767|9999999.99|0.5"}), Rows(set));
}
