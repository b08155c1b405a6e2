// The host's value lists (SP_COLUMN_VALUES) against kvhost as a process:
// the rows kept for a column in the order written, found by system or long
// names, and the host's refusals of what the user may not see.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <optional>

using namespace kvhost_test;

namespace {

using Args = CallArgs;

// Each test gets its own data folder, host process and signed-on client, since gtest builds a new
// fixture object for every test.
class HostColumnValues : public ::testing::Test {
protected:
    // The client needs the host's port, so the host comes first. Both data files are written after
    // sign-on, so the expected rows can reach a reply only if the host reads the files later than
    // that.
    void SetUp() override
    {
        host.emplace(data.path());
        client.emplace(host->port(), "tester");
        // CITY gets the long name TOWN, NAME is hidden as a single column, and the ITEMS row with
        // a NULL column_name hides the whole table.
        write("object_settings.sqlite",
              "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, row_condition, "
              "may_update, visible, may_join, may_distinct);"
              "INSERT INTO object_settings VALUES ('*PUBLIC', 'KVDEMO', 'CUSTOMERS', 'CITY', 'TOWN', NULL, NULL, "
              "NULL, NULL, NULL), ('*PUBLIC', 'KVDEMO', 'CUSTOMERS', 'NAME', NULL, NULL, NULL, 'N', NULL, NULL), "
              "('*PUBLIC', 'KVDEMO', 'ITEMS', NULL, NULL, NULL, NULL, 'N', NULL, NULL);");
        // Oslo stands before Bergen so that written order differs from sorted order, and its
        // lower-case names must match like the upper-case ones. ITEMNO has a value, so a refusal
        // for ITEMS can't be mistaken for an empty list.
        write("column_values.sqlite",
              "CREATE TABLE column_values (library, table_name, column_name, value, remarks1, remarks2);"
              "INSERT INTO column_values VALUES ('kvdemo', 'customers', 'city', 'Oslo', 'Capital', NULL), "
              "('KVDEMO', 'CUSTOMERS', 'CITY', 'Bergen', NULL, 'West'), "
              "('KVDEMO', 'CUSTOMERS', 'CUSTNO', '1', NULL, NULL), ('KVDEMO', 'ITEMS', 'ITEMNO', '7', NULL, NULL);");
    }
    void write(const char* file, const char* sql) { runSqlOnFile(data.path() + "/" + file, sql); }
    std::vector<Item> call(const Args& args) { return client->call("SP_COLUMN_VALUES", args); }

    // Members are destroyed in reverse order: the client goes before the host, and the host before
    // the folder it works in.
    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<SignedOnClient> client;
};

} // namespace

TEST_F(HostColumnValues, AColumnsListComesInTheOrderWrittenUnderItsListedNames)
{
    const std::vector<std::string> names{"table_qualifier", "table_owner",     "table_name",     "column_name",
                                         "Column_Value",    "Column_Remarks1", "Column_Remarks2"};
    // Both rows carry TOWN even when the call asks for CITY, and the names stored in lower case
    // come back in upper case.
    const Rows town{{"KVHOST", "KVDEMO", "CUSTOMERS", "TOWN", "Oslo", "Capital", "<null>"},
                    {"KVHOST", "KVDEMO", "CUSTOMERS", "TOWN", "Bergen", "<null>", "West"}};
    const struct {
        Args args;
        Rows rows;
    } cases[] = {
        {{"CUSTOMERS", "KVDEMO", "", "CITY"}, town},
        {{"customers", "kvdemo", std::nullopt, "town"}, town},  // the long name, any case
        {{"CUSTOMERS", "KVDEMO", "", "CUSTNO"}, {{"KVHOST", "KVDEMO", "CUSTOMERS", "CUSTNO", "1", "<null>", "<null>"}}},
        {{"ORDERS", "KVDEMO", "", "QUANTITY"}, {}},  // a column without a list
    };
    for (const auto& k : cases) {
        const std::vector<Item> reply = call(k.args);
        const Item* format = find(reply, 0x0400);
        // This has to be an ASSERT, because the next line dereferences format.
        ASSERT_NE(format, nullptr) << *k.args[3];
        EXPECT_EQ(columnNames(*format), names);
        EXPECT_EQ(resultRows(reply), k.rows) << *k.args[3];
    }
}

TEST_F(HostColumnValues, WhatTheUserMayNotSeeIsRefusedAsTheHostRefusesIt)
{
    // A null text means that just the code is compared. The quoted table name must fail as an
    // unknown name does, with -204; hidden NAME gives the same -205 as the column NOPE, which
    // doesn't exist. A call with three arguments and one with a null column both end in -440.
    const struct {
        Args args;
        int32_t sqlcode;
        const char* text;
    } cases[] = {
        {{"NOPE", "KVDEMO", "", "CITY"}, -204, "NOPE in KVDEMO type *FILE not found."},
        {{"T','X'); DELETE FROM CUSTOMERS; --", "KVDEMO", "", "CITY"}, -204, nullptr},
        {{"ITEMS", "KVDEMO", "", "ITEMNO"}, -551, "Not authorized to object ITEMS in KVDEMO type *FILE."},
        {{"CUSTOMERS", "KVDEMO", "", "NAME"}, -205, "Column NAME not in table CUSTOMERS in KVDEMO."},
        {{"CUSTOMERS", "KVDEMO", "", "NOPE"}, -205, nullptr},
        {{"CUSTOMERS", "KVDEMO", "CITY"}, -440, nullptr},
        {{"CUSTOMERS", "KVDEMO", "", std::nullopt}, -440, nullptr},
    };
    for (const auto& k : cases) {
        const std::vector<SqlEntry> entries = sqlEntries(call(k.args).back());
        ASSERT_FALSE(entries.empty());
        // The message names args[0] because one case has three arguments, so args[3] would be out
        // of range there.
        EXPECT_EQ(entries[0].sqlcode, k.sqlcode) << *k.args[0];
        if (k.text) {
            EXPECT_EQ(entries[0].text, k.text);
        }
    }
}
