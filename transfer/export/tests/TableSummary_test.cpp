// The table-reference summary as a host program asks for it: the work table
// made in the control library and read back by another user.
#include "ExportHost.h"

namespace {

class TableSummary : public ExportHost {};

TEST_F(TableSummary, ListsEveryTableADefinitionReadsOrWritesForAnotherUserToRead)
{
    KvlExportSettings settings;
    FillSettings(settings);
    // The caller's own table name is not used: the call replaces it with KVQTTBLREF, which is
    // checked below.
    settings.summaryTable = "CALLERS_OWN";
    ASSERT_EQ(CallSummary(settings), 0u) << settings.errorText;
    EXPECT_EQ(settings.finished.load(), 1);
    EXPECT_EQ(settings.succeeded.load(), 1);
    EXPECT_EQ(std::string(settings.summaryTable), "KVQTTBLREF");
    // The last message belongs to the last row written. The table has no owner, so the empty third
    // argument leaves two bars side by side.
    EXPECT_EQ(std::string(settings.lastMessage), "61493|Copy Tabs|SQLSRC||ITEMS");

    std::string rows;
    // The reader logs in as PLAIN, not as the user who made the table, so this passes only if
    // others may read it.
    ASSERT_EQ(RunReader("summary_reader.py", {"PLAIN", "SECRET2", "KESTROVA.KVQTTBLREF"}, rows), 0) << rows;
    EXPECT_EQ(rows,
              "1|101|SQLSRC||ITEMS\n"
              "1|101|SQLSRC||\"MixedCase\"\n"
              "0|101|WAREHOUSE|DWLIB|ITEMS_DW\n"
              "1|102|127.0.0.1|SRCLIB|MY_TAB\n"
              "0|102|SQLSRC||ITEMS\n");
}

TEST_F(TableSummary, AUserWhoMayNotCreateTheTableGetsTheHostsError)
{
    KvlExportSettings settings;
    FillSettings(settings);
    // PLAIN can read the table in the test above, so what fails here is making it. The call then
    // returns 1, and the host's text 61458 is both the error text and the last message.
    settings.controlUser = "PLAIN";
    settings.controlPassword = "SECRET2";
    EXPECT_EQ(CallSummary(settings), 1u);
    EXPECT_EQ(settings.succeeded.load(), 0);
    EXPECT_EQ(std::string(settings.errorText), "61458");
    EXPECT_EQ(std::string(settings.lastMessage), "61458");
}

} // namespace
