// The schedule manager's rules: column texts, sorting, stored widths, the
// Run now message and moving an instance to the current server.
#include "ManagerRules.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

// Records are not copyable: each test fills its own.
struct Record : KvlRemoteScheduleInstanceInfo {
    Record(const char* id, const std::map<std::string, std::string>& values)
    {
        // The instance id is kept in Name and not among the values; column 1 shows it.
        Name = id;
        for (const auto& [key, value] : values)
            Values.SetAt(key.c_str(), value.c_str());
    }
};

TEST(ManagerRules, ColumnsShowTheRecordsValuesAndTranslatedTexts)
{
    const Record record("SI1", {{"INST_NAME", "<b>Daily</b>"}, {"REFOBJ_NAME", "/q/a.dbq"}, {"HOST_NAME", "H"},
                       {"ENABLED", "1"}, {"SCHED_ID", "J1"}, {"LAST_SUCCESS", "s"}, {"LAST_ATTEMPT", "a"},
                       {"STATUS", "3"}, {"OUTPUT_FILE", "/o.pdf"}});
    // Entry n is the text of column n, so a new manager column needs an entry here too. ENABLED,
    // SCHED_ID and STATUS appear as translated texts, the other values as they are stored.
    const char* const expected[] = {"<b>Daily</b>", "SI1", "/q/a.dbq", "H", "Yes", "Scheduled", "s", "a", "Running",
                                    "/o.pdf"};
    for (int column = 0; column < mdlr::kManagerColumns; ++column)
        EXPECT_STREQ(expected[column], mdlr::ColumnText(record, column)) << column;
    // With no values at all, a missing ENABLED reads as No and a missing SCHED_ID as Not
    // scheduled.
    const Record bare("SI2", {});
    EXPECT_STREQ("No", mdlr::ColumnText(bare, 4));
    EXPECT_STREQ("Not scheduled", mdlr::ColumnText(bare, 5));
    // A status without a text of its own comes back unchanged, as 7 and the empty string show.
    for (const auto& [status, text] : {std::pair{"1", "Succeeded"}, std::pair{"2", "Failed"}, std::pair{"4", "Unknown"},
                                       std::pair{"5", "Any"}, std::pair{"7", "7"}, std::pair{"", ""}})
        EXPECT_STREQ(text, mdlr::StatusText(status)) << status;
}

TEST(ManagerRules, TheFirstClickSortsDescendingAndLaterOnesFlip)
{
    // The key holds column and direction in one number. 0 is no order yet, column n ascending is n
    // + 1, and 256 is column 0 descending. Clicks on column 0 therefore run 0, 256, 1, 256, while
    // moving to column 2 gives 3.
    int key = 0;
    key = mdlr::NextSortKey(key, 0);
    EXPECT_EQ(256, key);
    key = mdlr::NextSortKey(key, 0);
    EXPECT_EQ(1, key);
    key = mdlr::NextSortKey(key, 0);
    EXPECT_EQ(256, key);
    EXPECT_EQ(3, mdlr::NextSortKey(key, 2)) << "another column after one on column 0: ascending";

    const Record a("SI1", {{"INST_NAME", "alpha"}, {"ENABLED", "0"}});
    const Record b("SI2", {{"INST_NAME", "Beta"}, {"ENABLED", "1"}});
    EXPECT_LT(mdlr::CompareRecords(&a, &b, 1), 0) << "ignoring case";
    EXPECT_GT(mdlr::CompareRecords(&a, &b, 256), 0);
    EXPECT_LT(mdlr::CompareRecords(&a, &b, 5), 0) << "raw ENABLED values";
    // A null record, a key past the ten columns and the key 0 all compare as equal, so such a sort
    // keeps no order between the records.
    EXPECT_EQ(0, mdlr::CompareRecords(&a, nullptr, 1));
    EXPECT_EQ(0, mdlr::CompareRecords(&a, &b, 11));
    EXPECT_EQ(0, mdlr::CompareRecords(&a, &b, 0));
}

TEST(ManagerRules, StoredWidthsAreReadAsTheyAre)
{
    mdlr::ColumnWidths widths{};
    // The value -1 marks the entries a read leaves alone: an empty text changes none, and "10,20"
    // changes just the first two.
    widths.fill(-1);
    EXPECT_FALSE(mdlr::ReadColumnWidths("", widths));
    EXPECT_EQ(-1, widths[0]);
    ASSERT_TRUE(mdlr::ReadColumnWidths("10,20,30,40,50,60,70,80,90,100", widths));
    EXPECT_STREQ("10,20,30,40,50,60,70,80,90,100", mdlr::ColumnWidthsText(widths));
    widths.fill(-1);
    ASSERT_TRUE(mdlr::ReadColumnWidths("10,20", widths));
    EXPECT_EQ(20, widths[1]);
    EXPECT_EQ(-1, widths[2]) << "the text ran out";
}

TEST(ManagerRules, RunNowSaysHowManyStarted)
{
    struct Case {
        int rows, successes;
        unsigned text;
    };
    // One row has its own pair of texts, and 0 of 0 shares the one for success. For several rows
    // there are three texts: all started, none started, or some of them.
    for (const Case& c : {Case{1, 1, 2493}, Case{1, 0, 2494}, Case{0, 0, 2493}, Case{3, 3, 2495}, Case{3, 0, 2496},
                          Case{3, 2, 2497}})
        EXPECT_EQ(c.text, mdlr::RunNowMessage(c.rows, c.successes)) << c.rows << "/" << c.successes;
}

TEST(ManagerRules, AnInstanceMovesToTheCurrentServerWithAnOutputOnItsOwnServer)
{
    CMapStringToString schedule;
    schedule.SetAt("PVX_SERVER", "Old");
    // The destination differs from the source only in case, yet it counts as the same server and
    // moves along with it.
    schedule.SetAt("PVX_SERVER_DST", "old");
    mdlr::MoveToServer(schedule, "Main");
    CString server, destination;
    schedule.Lookup("PVX_SERVER", server);
    schedule.Lookup("PVX_SERVER_DST", destination);
    EXPECT_STREQ("Main", server);
    EXPECT_STREQ("Main", destination);

    schedule.SetAt("PVX_SERVER", "Old");
    // A destination on another server is left where it is.
    schedule.SetAt("PVX_SERVER_DST", "Archive");
    mdlr::MoveToServer(schedule, "Main");
    schedule.Lookup("PVX_SERVER_DST", destination);
    EXPECT_STREQ("Archive", destination);
}

} // namespace
