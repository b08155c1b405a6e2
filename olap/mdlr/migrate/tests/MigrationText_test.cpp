// A migration run's texts: connection values, the walk over the chosen files,
// the log's default name, its rows, and the saved file.
#include "MigrationLogFile.h"
#include "MigrationText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace {

// The second value is UID and the third PWD, and a missing key gives an empty text. Inside braces
// a semicolon is kept and a doubled closing brace stands for one: {se;cr}}et} becomes se;cr}et. A
// brace left open runs to the end of the string, and a part without an equals sign is skipped.
TEST(MigrationText, ConnectionValuesFollowTheBraceRules)
{
    struct Case {
        const char* connection;
        const char* second;
        const char* third;
    };
    const Case cases[] = {
        {"DSN=Sales;UID=ann;PWD=secret", "ann", "secret"},
        {"DSN=Sales;UID=ann;PWD={se;cr}}et};DATABASE=x", "ann", "se;cr}et"},
        {"DSN={a;b};UID={x=y};PWD=", "x=y", ""},
        {"DSN=Sales;UID=ann", "ann", ""},
        {"DSN=Sales", "", ""},
        {"", "", ""},
        {"DSN=Sales;junk;PWD=p", "", "p"},
        {"DSN=Sales;UID={open", "open", ""},
    };
    for (const Case& c : cases) {
        const mdlr::ConnectionValues values = mdlr::SplitConnectionValues(c.connection);
        EXPECT_STREQ(c.second, values.second) << c.connection;
        EXPECT_STREQ(c.third, values.third) << c.connection;
    }
}

TEST(MigrationText, EveryItemEndsAtItsTab)
{
    using Items = std::vector<std::string>;
    // Copies the items into standard strings, so that whole lists can be compared and printed.
    auto items = [](const char* list) {
        Items out;
        for (const CString& item : mdlr::MigrationItems(list))
            out.emplace_back(static_cast<const char*>(item));
        return out;
    };
    EXPECT_EQ((Items{"pvx://S:/a.dbq", "pvx://S:/b.dbq"}), items("pvx://S:/a.dbq\tpvx://S:/b.dbq\t"));
    EXPECT_EQ((Items{"pvx://S:/a.dbq"}), items("pvx://S:/a.dbq\tpvx://S:/b.dbq")) << "no final TAB";
    // Two TABs end two items, so the empty one is kept and not dropped.
    EXPECT_EQ((Items{"a", ""}), items("a\t\t"));
    EXPECT_EQ((Items{}), items(""));
}

// The name is the last folder of the title or, without a folder, the server. Mode 1 adds _dbq;
// modes 2 and 0 both add _rpt.
TEST(MigrationText, TheLogsDefaultNameComesFromItsTitle)
{
    EXPECT_STREQ("srv_dbq", mdlr::DefaultLogName("pvx://srv:/", 1));
    EXPECT_STREQ("Reports_rpt", mdlr::DefaultLogName("pvx://srv:/Reports/", 2));
    EXPECT_STREQ("_rpt", mdlr::DefaultLogName("", 0));
}

TEST(MigrationText, FieldsThatWouldSplitARowAreQuoted)
{
    EXPECT_STREQ("2026-12-17,10:00:00,pvx://S:/a.dbq,Migrated,done\r\n",
                 mdlr::LogLine({"2026-12-17", "10:00:00", "pvx://S:/a.dbq", "Migrated", "done"}));
    // A comma, a quote or a line break brings quotes around the field, and inner quotes are
    // doubled. The empty field stays bare, and the row ends in CR LF.
    EXPECT_STREQ("d,t,\"a,b\",,\"say \"\"hi\"\"\r\nnext\"\r\n",
                 mdlr::LogLine({"d", "t", "a,b", "", "say \"hi\"\r\nnext"}));
    EXPECT_EQ(5172u, mdlr::MigrationStatusText(0));
    EXPECT_EQ(18540u, mdlr::MigrationStatusText(1));
    EXPECT_EQ(18541u, mdlr::MigrationStatusText(2));
    // Numbers outside 0 to 2 have no text and give 0.
    EXPECT_EQ(0u, mdlr::MigrationStatusText(3));
    EXPECT_EQ(0u, mdlr::MigrationStatusText(-1));
}

TEST(MigrationText, ALogIsSavedWholeOrNotAtAll)
{
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / "kv-migration-log-test";
    // Removes what an aborted earlier run may have left, since the folder's entries are counted
    // below.
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    const std::string path = (folder / "srv_dbq").string();
    // The save must replace this content completely.
    std::ofstream(path) << "earlier";
    ASSERT_TRUE(mdlr::SaveMigrationLog(path.c_str(), {{"d", "t", "f", "s", "m,1"}, {"d", "t", "g", "", "x"}}));
    std::stringstream saved;
    saved << std::ifstream(path).rdbuf();
    EXPECT_EQ("d,t,f,s,\"m,1\"\r\nd,t,g,,x\r\n", saved.str());
    EXPECT_EQ(1, std::distance(std::filesystem::directory_iterator(folder), {})) << "no temporary file left";

    // The parent folder does not exist, and the save reports failure.
    EXPECT_FALSE(mdlr::SaveMigrationLog((folder / "missing" / "log").c_str(), {{"d", "t", "f", "s", "m"}}));
    std::filesystem::remove_all(folder);
}

} // namespace
