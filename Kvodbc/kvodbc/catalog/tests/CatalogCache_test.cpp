// The local catalog cache: results stored on the first call and read back on
// later ones, in this process and in others, and what makes a stored result
// untrusted, dropped or refetched.
#include "catalog_fixture.h"

#include "ProcessHelpers.h"

#include <kvsubfile/DulSubFileCore.h>

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <unistd.h>

using namespace cattest;

namespace {

// Runs column and table caches against a scripted server and a container file in a temporary
// folder, then checks both the fetched rows and how often the server was asked. The usual path is
// OpenContainer, SetSearchArgs, Fill and then fetching, which the fixture's helpers wrap. What
// joins two calls is the file and the catalog key, so a second cache with a server of its own
// shows whether its rows came from the store. Later tests overwrite the stored bytes by hand, make
// fills fail, or run and kill child processes on the same container.
constexpr uint32_t kLimit = 4000000;

class CatalogCacheTest : public ::testing::Test {
protected:
    // One name for the whole test, so that successive caches and child processes meet in the same
    // container.
    std::string Path() const { return folder_.File("QUSER32.CCF"); }

    // One SQLColumns call's cache: filled, ready to fetch.
    std::unique_ptr<YColumnsCache> Columns(ScriptedServer& server, const char* owner, const char* table,
                                           const char* column, const YCatalogConnection& connection = SalesConnection())
    {
        // The cache keeps working with the caller's server, so a test declares the server first
        // and the cache is destroyed before it.
        auto cache = std::make_unique<YColumnsCache>(connection, &server);
        EXPECT_TRUE(cache->OpenContainer(Path(), kLimit, kLimit));
        cache->SetSearchArgs(nullptr, -3, owner, -3, table, -3, column, -3);
        // Checks here are EXPECT, not ASSERT: a gtest ASSERT returns without a value, which a
        // function returning a pointer cannot do. A test therefore goes on with the cache even if
        // its fill failed.
        EXPECT_EQ(cache->Fill(), 0);
        return cache;
    }

    // Works as Columns does, but with a table result: the last argument is a comma-separated list
    // of table types, not a name pattern.
    std::unique_ptr<YTablesCache> Tables(ScriptedServer& server, const char* owner, const char* table,
                                         const char* types)
    {
        auto cache = std::make_unique<YTablesCache>(SalesConnection(), &server);
        EXPECT_TRUE(cache->OpenContainer(Path(), kLimit, kLimit));
        cache->SetSearchArgs(nullptr, -3, owner, -3, table, -3, types, -3);
        EXPECT_EQ(cache->Fill(), 0);
        return cache;
    }

    // gtest builds a new fixture object for each test, so every test starts with a folder, and so
    // a container, of its own.
    TempFolder folder_;
};

// No row carries a refresh token, so once stored these rows are served without a question to the
// server. CUSTXID is given a different system name, CUSTID, which the pattern tests rely on.
std::vector<Row> OrdersColumns()
{
    return {ColumnRow("MYLIB", "ORDERS", "ORDER_NO"), ColumnRow("MYLIB", "ORDERS", "CUSTXID", "CUSTID"),
            ColumnRow("MYLIB", "ORDERS", "AMOUNT")};
}

TEST_F(CatalogCacheTest, SecondCallWithAnotherColumnPatternReadsTheStoredRows)
{
    ScriptedServer first(kColumnsResultColumns, OrdersColumns());
    auto cache = Columns(first, "MYLIB", "ORDERS", "CUST%");
    // The key holds owner and table but not the column pattern CUST%. That is what lets a later
    // call with another pattern find the same stored result.
    EXPECT_EQ(cache->CatalogKey(), "SALES,SYS1,Y,Columns,,MYLIB,ORDERS");
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"CUSTXID"}));
    ASSERT_EQ(first.calls.size(), 1u);
    EXPECT_EQ(first.procedures, std::vector<int32_t>({844}));
    EXPECT_EQ(first.calls.back(), YCatalogServer::Parameters({{881, "MYLIB"}, {882, "ORDERS"}, {884, "%"}}))
        << "every column is asked for, names are matched here";
    cache.reset();

    // This server has no rows to give, so the names fetched below can come only from the
    // container.
    ScriptedServer second(kColumnsResultColumns, {});
    auto again = Columns(second, "MYLIB", "ORDERS", "%");
    EXPECT_TRUE(second.calls.empty());
    EXPECT_FALSE(again->AskedServer());
    EXPECT_EQ(FetchAll(*again, 4), std::vector<std::string>({"ORDER_NO", "CUSTXID", "AMOUNT"}));
    std::string amount;
    // FetchAll has already run past the last row; a row can still be reached by its number
    // afterwards.
    again->MoveTo(3);
    again->GetColumnText(5, amount);
    EXPECT_EQ(amount, "12");
}

TEST_F(CatalogCacheTest, ColumnPatternsMatchNameOrSystemName)
{
    ScriptedServer server(kColumnsResultColumns, OrdersColumns());
    // Stores the result once. The cases below share this server, so the single call counted at the
    // end shows that none of them asked again, not even NOSUCH, which matches nothing.
    Columns(server, "MYLIB", "ORDERS", "%").reset();
    const struct {
        const char* pattern;
        std::vector<std::string> names;
    } cases[] = {
        {"CUST_ID", {"CUSTXID"}}, // a pattern: only the column name is tested
        {"CUSTID", {"CUSTXID"}},  // a name: the system name matches too
        {"custxid", {"CUSTXID"}},
        {"%O%", {"ORDER_NO", "AMOUNT"}},
        {"NOSUCH", {}},
    };
    for (const auto& c : cases) {
        auto cache = Columns(server, "MYLIB", "ORDERS", c.pattern);
        EXPECT_EQ(FetchAll(*cache, 4), c.names) << c.pattern;
    }
    EXPECT_EQ(server.calls.size(), 1u);
}

TEST_F(CatalogCacheTest, NameAsLongAsItsColumnKeepsItsLastCharacter)
{
    const std::string longName(64, 'N'); // fills the server's 64-character column
    ScriptedServer server(kColumnsResultColumns, {ColumnRow("MYLIB", "WIDE", longName)});
    EXPECT_EQ(FetchAll(*Columns(server, "MYLIB", "WIDE", "%"), 4), std::vector<std::string>({longName}));
    // Asks for the full 64-letter name as a search argument: had the stored row lost its last
    // letter, 63 letters would be compared with 64 and the row would not be found.
    EXPECT_EQ(FetchAll(*Columns(server, "MYLIB", "WIDE", longName.c_str()), 4), std::vector<std::string>({longName}))
        << "read back from the stored row";
    EXPECT_EQ(server.calls.size(), 1u);
}

TEST_F(CatalogCacheTest, TablesAreSortedWhateverTheServerOrder)
{
    // Mixed case on purpose. Sorting by owner and then name without regard to case gives
    // alib.apples, ALIB.ZED, MYLIB.Customers, MYLIB.orders; a plain byte order would put apples
    // last.
    ScriptedServer server(kTablesResultColumns, {TableRow("MYLIB", "orders"), TableRow("ALIB", "ZED"),
                                                 TableRow("MYLIB", "Customers"), TableRow("alib", "apples")});
    auto cache = Tables(server, "%", "%", "TABLE,VIEW");
    // The type list is part of the key in the form sent to the server: TABLE,VIEW becomes 'VIEW'
    // 'TABLE', quoted and reordered.
    EXPECT_EQ(cache->CatalogKey(), "SALES,SYS1,Y,Tables,NULL,%,%,'VIEW' 'TABLE'");
    EXPECT_EQ(server.procedures, std::vector<int32_t>({845}));
    EXPECT_EQ(server.calls.back(), YCatalogServer::Parameters({{881, "%"}, {882, "%"}, {883, "'VIEW' 'TABLE'"}}));
    // The same whether the rows were just filled or answered from the stored result.
    auto expectSorted = [](YTablesCache& read) {
        EXPECT_EQ(FetchAll(read, 3), std::vector<std::string>({"apples", "ZED", "Customers", "orders"}));
        // A successful FindName also makes the found row current, which is why the owner can be
        // read straight after it.
        EXPECT_TRUE(read.FindName("ORDERS"));
        std::string owner;
        read.GetColumnText(2, owner);
        EXPECT_EQ(owner, "MYLIB");
        EXPECT_TRUE(read.FindName("\"zed\"")); // quoted: unquoted and upper-cased on a second try
        EXPECT_FALSE(read.FindName("PEARS"));
    };
    expectSorted(*cache);
    cache.reset();
    auto stored = Tables(server, "%", "%", "TABLE,VIEW");
    EXPECT_FALSE(stored->AskedServer());
    expectSorted(*stored);
}

TEST_F(CatalogCacheTest, TableNamePatternIsSentAsPercentAndMatchedLocally)
{
    ScriptedServer server(kTablesResultColumns, {TableRow("MYLIB", "ORDERS"), TableRow("MYLIB", "ORDLINES"),
                                                 TableRow("MYLIB", "CUSTOMERS")});
    auto cache = Tables(server, "MYLIB", "ORD%", "TABLE,VIEW");
    // The key has % where the caller gave ORD%, so the stored result covers all of MYLIB and can
    // serve other name patterns too.
    EXPECT_EQ(cache->CatalogKey(), "SALES,SYS1,Y,Tables,NULL,MYLIB,%,'VIEW' 'TABLE'");
    // Parameters are counted from zero: 0 is the owner, 1 the table name.
    EXPECT_EQ(server.SentValue(1), "%");
    EXPECT_EQ(FetchAll(*cache, 3), std::vector<std::string>({"ORDERS", "ORDLINES"}));
}

TEST_F(CatalogCacheTest, RowsTheFlagTextRefusesAreNeverReturned)
{
    // The flag texts differ in length as well as content: YYYN is refused for its fourth
    // character, while a text too short to have one, such as Y, lets the row through.
    ScriptedServer server(kColumnsResultColumns, {ColumnRow("L", "T", "SEEN", "", "YYYY"),
                                                  ColumnRow("L", "T", "HIDDEN", "", "YYYN"),
                                                  ColumnRow("L", "T", "SHORTFLAGS", "", "Y")});
    auto cache = Columns(server, "L", "T", "%");
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"SEEN", "SHORTFLAGS"}));
    // Fetching again after the end stays at the end, and the current row reads -1 there.
    EXPECT_FALSE(cache->FetchNext());
    EXPECT_EQ(cache->CurrentRow(), -1);
}

TEST_F(CatalogCacheTest, ObjectNamedNullIsNotTheAbsentOwner)
{
    ScriptedServer server(kColumnsResultColumns, {ColumnRow("NULL", "T", "C")});
    // The C++ escapes make this \NULL\, a name between backslashes, as against the null pointer of
    // the next call. With equal keys the second call could be answered from the first one's
    // result, and the server would be asked once.
    auto named = Columns(server, "\\NULL\\", "T", "%");
    auto absent = Columns(server, nullptr, "T", "%");
    EXPECT_NE(named->CatalogKey(), absent->CatalogKey());
    EXPECT_EQ(server.calls.size(), 2u);
}

// A stored result with a token is put to the server at each call, unlike one without. The token
// goes along as a fourth parameter, and the server either confirms it, sending no rows, or answers
// with new rows that replace the stored ones.
TEST_F(CatalogCacheTest, RefreshTokenLetsTheServerConfirmOrReplaceTheRows)
{
    ScriptedServer first(kColumnsResultColumns, {ColumnRow("L", "T", "OLD", "", "", "TOKEN1")});
    Columns(first, "L", "T", "%").reset();

    // Has no rows, so OLD can be returned only if the confirmed rows are read from the container.
    ScriptedServer confirming(kColumnsResultColumns, {});
    confirming.confirms_ = true;
    auto confirmed = Columns(confirming, "L", "T", "%");
    ASSERT_EQ(confirming.calls.size(), 1u);
    EXPECT_EQ(confirming.SentName(3), 904);
    EXPECT_EQ(confirming.SentValue(3), "TOKEN1");
    EXPECT_EQ(FetchAll(*confirmed, 4), std::vector<std::string>({"OLD"}));
    confirmed.reset();

    ScriptedServer replacing(kColumnsResultColumns, {ColumnRow("L", "T", "NEW", "", "", "TOKEN2")});
    Columns(replacing, "L", "T", "%").reset();
    ScriptedServer afterwards(kColumnsResultColumns, {});
    afterwards.confirms_ = true;
    auto cache = Columns(afterwards, "L", "T", "%");
    // TOKEN2 being sent shows that the replacing call stored its token together with its rows; a
    // leftover TOKEN1 would pair new rows with an old token.
    EXPECT_EQ(afterwards.SentValue(3), "TOKEN2");
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"NEW"}));
}

TEST_F(CatalogCacheTest, ResultsStoredBeforeTheConnectionStartedAreAskedForAgain)
{
    ScriptedServer first(kColumnsResultColumns, {ColumnRow("L", "T", "C")});
    Columns(first, "L", "T", "%").reset();
    YCatalogConnection later = SalesConnection();
    // Moves the start of the connection past the moment the first result was written. That result
    // has no token to confirm, so its age alone makes it a miss.
    later.startTime += 3600;
    ScriptedServer second(kColumnsResultColumns, {ColumnRow("L", "T", "C2")});
    auto cache = Columns(second, "L", "T", "%", later);
    EXPECT_EQ(second.calls.size(), 1u);
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"C2"}));
}

TEST_F(CatalogCacheTest, LibraryListResultsAreNeverKeptAndFollowTheListOrder)
{
    // The server lists the job's libraries in their list order: LIB2 before LIB1.
    const std::vector<Row> rows = {TableRow("LIB2", "ORDERS", "ORD2"), TableRow("LIB1", "ORDERS", "ORD1")};
    // Both tables have the same name, and sorting by owner would put LIB1 first. FindName stops at
    // LIB2, so the server's order was left as it came.
    ScriptedServer server(kTablesResultColumns, rows);
    auto cache = Tables(server, "*LIBL", "ORDERS", "");
    ASSERT_TRUE(cache->FindName("ORDERS"));
    std::string owner;
    cache->GetColumnText(2, owner);
    EXPECT_EQ(owner, "LIB2");
    cache.reset();
    // Lower case must be recognised as the library list too. The second call reaching the server
    // shows that the first result was not reused.
    Tables(server, "*libl", "ORDERS", "").reset();
    EXPECT_EQ(server.calls.size(), 2u);
}

// A fill that fails, or whose link to the host failed even after every row
// came, stores nothing: the older result stays.
TEST_F(CatalogCacheTest, FailedFillKeepsTheOlderResult)
{
    ScriptedServer first(kColumnsResultColumns, {ColumnRow("L", "T", "KEPT")});
    Columns(first, "L", "T", "%").reset();

    // First round: the fetch fails at the second row, after A has arrived. Second round: failAtRow
    // 0 means no row fails, both rows arrive, and the failed link alone must make Fill return -1.
    for (bool fetchFails : {true, false}) {
        YCatalogConnection later = SalesConnection();
        // Without this the stored KEPT row would answer the call, and the failing server would not
        // be asked.
        later.alwaysRefresh = true;
        ScriptedServer failing(kColumnsResultColumns, {ColumnRow("L", "T", "A"), ColumnRow("L", "T", "B")});
        failing.failAtRow = fetchFails ? 2 : 0;
        failing.linkFailed = !fetchFails;
        YColumnsCache cache(later, &failing);
        ASSERT_TRUE(cache.OpenContainer(Path(), kLimit, kLimit));
        cache.SetSearchArgs(nullptr, -3, "L", -3, "T", -3, "%", -3);
        EXPECT_EQ(cache.Fill(), -1) << fetchFails;
        // Asynchronous mode must be switched off on the failing path too, not just after a
        // successful fill.
        EXPECT_FALSE(failing.async_);
        cache.Release();

        ScriptedServer none(kColumnsResultColumns, {});
        // Uses the plain connection, without alwaysRefresh, so that the stored result may answer.
        auto reread = Columns(none, "L", "T", "%");
        EXPECT_TRUE(none.calls.empty());
        EXPECT_EQ(FetchAll(*reread, 4), std::vector<std::string>({"KEPT"})) << fetchFails;
    }
}

// Writes bytes as the stored result of a key (main stream and index streams).
void StoreDamaged(const std::string& path, const std::string& key, const std::vector<uint8_t>& main,
                  const std::vector<uint8_t>& index)
{
    // The key must be the cache's own CatalogKey text, or the entry would not be found. The index
    // streams are attached to the main stream while it is open, and all three receive the same
    // bytes. A failed ASSERT leaves only this function; the calling test goes on.
    DulSubFileCore file;
    ASSERT_TRUE(file.AttachSource(path.c_str(), kLimit, kLimit, nullptr));
    ASSERT_TRUE(file.Open(key.c_str(), DulSubFileCore::modeCreate | DulSubFileCore::modeReadWrite, nullptr));
    file.Write(main.data(), uint32_t(main.size()));
    for (unsigned stream = 1; stream <= 3; ++stream) {
        DulSubFileCore streamFile;
        ASSERT_TRUE(streamFile.AttachIndex(&file, stream, nullptr));
        streamFile.Write(index.data(), uint32_t(index.size()));
    }
    file.Close();
    file.DetachSource();
}

// The header of a sound stored result of three rows, written far in the
// future, with its token, format and one column description.
std::vector<uint8_t> ThreeRowHeader(const std::string& token = "")
{
    // The layout is a 4-byte row count, a 4-byte time, a 64-byte token field, and then the 19
    // bytes pushed below, which begin with the format at offset 72. That makes 91 bytes, so the
    // rows start at offset 91.
    std::vector<uint8_t> header(4 + 4 + 64, 0);
    header[0] = 3;
    // The largest positive 32-bit time, low byte first. The entry can then not be refused for its
    // age, so a miss in the tests below comes from the damage.
    header[4] = 0xFF, header[5] = 0xFF, header[6] = 0xFF, header[7] = 0x7F;
    std::copy(token.begin(), token.end(), header.begin() + 8);
    for (uint8_t b : std::initializer_list<uint8_t> {2, 0, 0, 0, 1, 0, 1, 0, 'C', 12, 0, 10, 0, 0, 0, 0, 0, 1, 0})
        header.push_back(b);
    return header;
}

// One sound row of one empty text, three times over, behind that header.
const std::vector<uint8_t> kSoundRows = {1, 0, 0, 0, 0x40 + 14, 1, 0, 0, 0, 0x40 + 14, 1, 0, 0, 0, 0x40 + 14};

TEST_F(CatalogCacheTest, DamagedStoredResultIsAMissAndFetchedAgain)
{
    ScriptedServer good(kColumnsResultColumns, OrdersColumns());
    // The temporary cache is destroyed at the end of this statement, after the key has been
    // copied, so it no longer holds the container when the entry is overwritten.
    const std::string key = Columns(good, "MYLIB", "ORDERS", "%")->CatalogKey();

    const std::vector<uint8_t> header = ThreeRowHeader();
    auto with = [&](std::vector<uint8_t> tail) {
        std::vector<uint8_t> bytes = header;
        bytes.insert(bytes.end(), tail.begin(), tail.end());
        return bytes;
    };
    const uint8_t rowsAt = uint8_t(header.size());
    const std::vector<uint8_t>& soundRows = kSoundRows;
    // One 4-byte position per row: with a header of 91 bytes these are 91, 96 and 101. All are
    // below 256, so the low byte is enough and the other three stay zero.
    const std::vector<uint8_t> soundIndex = {rowsAt, 0, 0, 0, uint8_t(rowsAt + 5), 0, 0, 0, uint8_t(rowsAt + 10), 0, 0, 0};
    std::vector<uint8_t> otherFormat = with(soundRows);
    // Offset 72 is the first byte of the format, right behind count, time and token. Rows and
    // index stay sound, so the format alone decides this case.
    otherFormat[72] = 3;
    // Each case breaks one thing the reader depends on. For example, the index past the rows holds
    // 200, 456 and 712 while the main stream has 96 bytes, and the overlong row claims 65535 bytes
    // with none behind it.
    const struct {
        const char* name;
        std::vector<uint8_t> main;
        std::vector<uint8_t> index;
    } cases[] = {
        {"short header", {1, 0, 0}, {}},
        {"no rows behind the count", header, {}},
        {"index past the rows", with({5, 0, 0, 0, 0x80 + 14}), {200, 0, 0, 0, 200, 1, 0, 0, 200, 2, 0, 0}},
        {"row longer than its sub-file", with({0xFF, 0xFF, 0, 0}), {rowsAt, 0, 0, 0, rowsAt, 0, 0, 0, rowsAt, 0, 0, 0}},
        {"row that does not expand", with({1, 0, 0, 0, 0x00}), {rowsAt, 0, 0, 0, rowsAt, 0, 0, 0, rowsAt, 0, 0, 0}},
        {"format other than 2", otherFormat, soundIndex},
    };
    // Each round ends with a good result stored by the refill, so the damage has to be written
    // anew for the next case.
    for (const auto& c : cases) {
        StoreDamaged(Path(), key, c.main, c.index);
        ScriptedServer server(kColumnsResultColumns, OrdersColumns());
        auto cache = Columns(server, "MYLIB", "ORDERS", "%");
        EXPECT_EQ(server.calls.size(), 1u) << c.name;
        EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"ORDER_NO", "CUSTXID", "AMOUNT"})) << c.name;
    }
    // The same bytes, sound, are trusted as they stand.
    StoreDamaged(Path(), key, with(soundRows), soundIndex);
    ScriptedServer none(kColumnsResultColumns, {});
    auto cache = Columns(none, "MYLIB", "ORDERS", "%");
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(FetchAll(*cache, 1), std::vector<std::string>({"", "", ""}));
}

// A stored list with a token is checked while the host answers: when the
// check fails after the host confirmed the token, the list is asked for
// again without it, and the host's rows are answered and stored.
TEST_F(CatalogCacheTest, ADamagedListTheHostConfirmsIsAskedForAgainInFull)
{
    ScriptedServer good(kColumnsResultColumns, OrdersColumns());
    const std::string key = Columns(good, "MYLIB", "ORDERS", "%")->CatalogKey();
    std::vector<uint8_t> main = ThreeRowHeader("TOKEN9");
    const uint8_t rowsAt = uint8_t(main.size());
    main.insert(main.end(), kSoundRows.begin(), kSoundRows.end());
    const std::vector<uint8_t> soundIndex = {rowsAt, 0, 0, 0, uint8_t(rowsAt + 5), 0, 0, 0, uint8_t(rowsAt + 10), 0, 0, 0};
    std::vector<uint8_t> damagedRow = main;
    // Offset 95, the data byte behind the first row's length. Header, token and index stay sound,
    // so the fault shows only when the row is expanded.
    damagedRow[rowsAt + 4] = 0x00; // the first row no longer expands

    // The order matters: the damaged round comes last, so what the container holds after the loop
    // is the list refetched in that round, which the final check reads.
    for (bool damaged : {false, true}) {
        StoreDamaged(Path(), key, damaged ? damagedRow : main, soundIndex);
        // It has rows as well as confirming: they are needed when the list is asked for again
        // without the token.
        ScriptedServer confirming(kColumnsResultColumns, OrdersColumns());
        confirming.confirms_ = true;
        auto cache = Columns(confirming, "MYLIB", "ORDERS", "%");
        ASSERT_EQ(confirming.calls.size(), damaged ? 2u : 1u);
        // The first question carries the token as its last parameter in both rounds, so the damage
        // is not allowed to suppress the check with the host.
        EXPECT_EQ(confirming.calls.front().back(), std::make_pair(904, std::string("TOKEN9")));
        if (damaged) {
            EXPECT_EQ(confirming.calls.back().size(), 3u) << "no token the second time";
            EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"ORDER_NO", "CUSTXID", "AMOUNT"}));
        } else {
            EXPECT_EQ(FetchAll(*cache, 1), std::vector<std::string>({"", "", ""}));
        }
    }
    // The rows the host sent in place of the damaged list were stored.
    ScriptedServer none(kColumnsResultColumns, {});
    auto cache = Columns(none, "MYLIB", "ORDERS", "%");
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"ORDER_NO", "CUSTXID", "AMOUNT"}));
}

TEST_F(CatalogCacheTest, AnotherProcessIsServedFromTheSameCacheFile)
{
    // A check that fails in a child is not seen by the parent's test run, so the child returns its
    // verdict and the parent reads it from the exit status.
    const pid_t child = RunInChild([this] {
        ScriptedServer server(kColumnsResultColumns, OrdersColumns());
        YColumnsCache cache(SalesConnection(), &server);
        cache.OpenContainer(Path(), kLimit, kLimit);
        cache.SetSearchArgs(nullptr, -3, "MYLIB", -3, "ORDERS", -3, "%", -3);
        return cache.Fill() == 0 && server.calls.size() == 1;
    });
    // Waiting first makes sure the child has stored its result before this process looks for it.
    ASSERT_EQ(WaitForChild(child), 0);

    ScriptedServer none(kColumnsResultColumns, {});
    auto cache = Columns(none, "MYLIB", "ORDERS", "AM%");
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"AMOUNT"}));
}

// Processes make their first calls on one container at once: each stores a
// list of more pages than a handle moves before it maps the file, replacing
// the others' copies, and then has the host confirm it and reads it back. A
// confirmed list must pass its check (a damaged one would be asked for
// again) and come back whole, however the processes' reads and writes meet.
TEST_F(CatalogCacheTest, ProcessesStoringAndConfirmingAtOnceReadWholeLists)
{
    // One list holds 6000 x 3 x 64 = 1,152,000 letters. Four processes' copies come to about 4.6
    // million bytes if not shortened, more than kLimit allows.
    constexpr uint32_t kRoomForSeveralCopies = 16 << 20;
    // Three text columns of letters no compression shortens: some 300 pages.
    std::vector<Row> rows;
    std::vector<std::string> expected;
    // A fixed seed, and rows built before the children are started, give all the processes the
    // same list to compare with.
    std::mt19937 random(5);
    for (int i = 0; i < 6000; ++i) {
        // Numbers from 100000 to 105999 have equal width, so the sorted order of the names is the
        // order they are made in, and expected can be compared without sorting.
        Row row = TableRow("MYLIB", "T" + std::to_string(100000 + i), "", "", "TOKEN1");
        std::string letters(64, ' ');
        for (char& c : letters)
            c = char('A' + random() % 26);
        row[6] = row[9] = row[11] = letters;
        expected.push_back(row[3] + letters);
        rows.push_back(std::move(row));
    }
    // Returns how often the server was asked, or 0 when the container or the fill failed. The
    // caller wants exactly 1: a stored list that failed its check after being confirmed would be
    // asked for again and give 2.
    auto callAndRead = [&](bool confirming, std::vector<std::string>& read) {
        ScriptedServer server(kTablesResultColumns, rows);
        server.confirms_ = confirming;
        YTablesCache cache(SalesConnection(), &server);
        if (!cache.OpenContainer(Path(), kRoomForSeveralCopies, kRoomForSeveralCopies))
            return size_t(0);
        cache.SetSearchArgs(nullptr, -3, "MYLIB", -3, "%", -3, "TABLE", -3);
        if (cache.Fill() != 0)
            return size_t(0);
        std::string name, letters;
        while (cache.FetchNext()) {
            cache.GetColumnText(3, name);
            cache.GetColumnText(6, letters);
            read.push_back(name + letters);
        }
        return server.calls.size();
    };
    std::vector<pid_t> children;
    for (int child = 0; child < 4; ++child)
        children.push_back(RunInChild([&] {
            // The first round has the server send the rows, which stores them; the other two have
            // it confirm the token, so the rows are read back from the container.
            for (bool confirming : {false, true, true}) {
                std::vector<std::string> read;
                if (callAndRead(confirming, read) != 1 || read != expected)
                    return false;
            }
            return true;
        }));
    // Waiting in a loop of its own lets all the children run at once; waiting inside the loop
    // above would run them one after another.
    for (pid_t child : children)
        EXPECT_EQ(WaitForChild(child), 0);
}

TEST_F(CatalogCacheTest, FillGoesOnWhereItStoodWhileTheServerIsBusy)
{
    ScriptedServer server(kColumnsResultColumns, OrdersColumns());
    // The first two calls of Fill find no reply and return 2; the third completes with 0. All
    // three are made on the same cache, and the one counted server call shows that the question is
    // not sent again.
    server.pendingReplies = 2;
    YColumnsCache cache(SalesConnection(), &server);
    ASSERT_TRUE(cache.OpenContainer(Path(), kLimit, kLimit));
    cache.SetAsync(true);
    cache.SetSearchArgs(nullptr, -3, "MYLIB", -3, "ORDERS", -3, "%", -3);
    EXPECT_EQ(cache.Fill(), 2);
    EXPECT_TRUE(server.async_);
    EXPECT_EQ(cache.Fill(), 2);
    EXPECT_EQ(cache.Fill(), 0);
    EXPECT_FALSE(server.async_);
    EXPECT_EQ(server.calls.size(), 1u);
    EXPECT_EQ(FetchAll(cache, 4), std::vector<std::string>({"ORDER_NO", "CUSTXID", "AMOUNT"}));
}

TEST_F(CatalogCacheTest, ProcessKilledWhileStoringLeavesTheOlderResult)
{
    ScriptedServer first(kColumnsResultColumns, {ColumnRow("L", "T", "KEPT")});
    Columns(first, "L", "T", "%").reset();
    // A reader of the older result keeps the container open meanwhile.
    auto reader = Columns(first, "L", "T", "%");

    ProcessSignal storing;
    const pid_t child = RunInChild([&] {
        YCatalogConnection later = SalesConnection();
        // Makes the child ask the server although KEPT is stored, so that a replacement is under
        // way when it is killed.
        later.alwaysRefresh = true;
        std::vector<Row> many(500, ColumnRow("L", "T", "NEW"));
        ScriptedServer server(kColumnsResultColumns, many);
        server.beforeRow = [&](size_t row) {
            if (row == 400) {
                storing.Post();
                pause(); // killed here, its new result half written
            }
        };
        YColumnsCache cache(later, &server);
        cache.OpenContainer(Path(), kLimit, kLimit);
        cache.SetSearchArgs(nullptr, -3, "L", -3, "T", -3, "%", -3);
        return cache.Fill() == 0;
    });
    // The kill must wait for this signal; sent earlier, it could strike before the child had begun
    // to store anything.
    ASSERT_TRUE(storing.Wait());
    kill(child, SIGKILL);
    WaitForChild(child);

    // The reader was opened before the kill and fetches after it, so its rows must have survived
    // the unfinished replacement. The new cache below then checks the same for a later opening.
    EXPECT_EQ(FetchAll(*reader, 4), std::vector<std::string>({"KEPT"}));
    ScriptedServer none(kColumnsResultColumns, {});
    auto cache = Columns(none, "L", "T", "%");
    EXPECT_TRUE(none.calls.empty());
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"KEPT"}));
}

// A process killed right after the host confirmed its stored list (its new
// time written, the container still attached) leaves nothing served unasked:
// the next call asks the host again and returns the host's rows.
TEST_F(CatalogCacheTest, ProcessKilledAfterAConfirmLeavesTheListToBeAskedAgain)
{
    ScriptedServer first(kColumnsResultColumns, {ColumnRow("L", "T", "OLD", "", "", "TOKEN1")});
    Columns(first, "L", "T", "%").reset();

    ASSERT_TRUE(KillChildWhileHolding([&](const auto& killHere) {
        ScriptedServer confirming(kColumnsResultColumns, {});
        confirming.confirms_ = true;
        auto cache = Columns(confirming, "L", "T", "%");
        killHere(); // still attached
    }));

    // Its row differs from the stored one and it does not confirm, so NEW can come only from the
    // server.
    ScriptedServer again(kColumnsResultColumns, {ColumnRow("L", "T", "NEW", "", "", "TOKEN2")});
    auto cache = Columns(again, "L", "T", "%");
    EXPECT_EQ(again.calls.size(), 1u);
    EXPECT_EQ(FetchAll(*cache, 4), std::vector<std::string>({"NEW"}));
}

TEST_F(CatalogCacheTest, ResultLargerThanTheContainerFailsTheFillAndIsNotKept)
{
    // Rows of text that does not compress, far past a container of 1 MB.
    std::vector<Row> rows;
    uint32_t seed = 1;
    for (int n = 0; n < 3000; ++n) {
        std::string text(60, ' ');
        for (char& c : text)
            c = char('A' + (seed = seed * 1103515245u + 12345u) % 26);
        rows.push_back(ColumnRow("L", "T", text, text, "", text));
    }
    // Both attempts use the same container file, so the second also meets whatever the first
    // failed fill left behind. It must fail in the same way, with one question and no retry.
    for (int attempt = 0; attempt < 2; ++attempt) {
        ScriptedServer server(kColumnsResultColumns, rows);
        YColumnsCache cache(SalesConnection(), &server);
        ASSERT_TRUE(cache.OpenContainer(Path(), 1000000, 1000000));
        cache.SetSearchArgs(nullptr, -3, "L", -3, "T", -3, "%", -3);
        EXPECT_EQ(cache.Fill(), -1);
        EXPECT_EQ(server.calls.size(), 1u) << "attempt " << attempt;
    }
}

TEST_F(CatalogCacheTest, ContainerThatCannotBeOpenedFailsTheFill)
{
    ScriptedServer server(kColumnsResultColumns, {});
    YColumnsCache cache(SalesConnection(), &server);
    EXPECT_FALSE(cache.OpenContainer(folder_.File("missing/folder/X32.CCF"), kLimit, kLimit));
    // The cache may still be used after a failed opening: Fill reports the failure itself and does
    // not trouble the server.
    cache.SetSearchArgs(nullptr, -3, "L", -3, "T", -3, "%", -3);
    EXPECT_EQ(cache.Fill(), -1);
    EXPECT_TRUE(server.calls.empty());
}

// A call the shared container cannot take is answered through a container
// of its own: the server is asked every time, and no file stays behind.
TEST_F(CatalogCacheTest, APrivateContainerAsksTheServerEachTimeAndLeavesNoFile)
{
    const std::string temporary = folder_.File("tmp");
    std::filesystem::create_directory(temporary);
    const char* before = std::getenv("TMPDIR");
    // Copied before setenv, because the pointer from getenv may no longer be valid once the
    // variable is changed.
    const std::string saved = before ? before : "";
    setenv("TMPDIR", temporary.c_str(), 1);
    for (int call = 0; call < 2; ++call) {
        ScriptedServer server(kColumnsResultColumns, OrdersColumns());
        YColumnsCache cache(SalesConnection(), &server);
        ASSERT_TRUE(cache.OpenPrivateContainer(kLimit, kLimit));
        cache.SetSearchArgs(nullptr, -3, "MYLIB", -3, "ORDERS", -3, "%", -3);
        ASSERT_EQ(cache.Fill(), 0);
        EXPECT_EQ(FetchAll(cache, 4), std::vector<std::string>({"ORDER_NO", "CUSTXID", "AMOUNT"}));
        EXPECT_EQ(server.calls.size(), 1u) << "call " << call;
        cache.Release();
        // Checked while the cache object still exists: Release itself has to remove the file, not
        // the destructor.
        EXPECT_TRUE(std::filesystem::is_empty(temporary)) << "call " << call;
    }
    // A variable that was not set is removed again, since an empty TMPDIR is not the same as none.
    before ? setenv("TMPDIR", saved.c_str(), 1) : unsetenv("TMPDIR");
}

} // namespace
