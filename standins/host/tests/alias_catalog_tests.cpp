// Aliases in the catalog lists beside the object settings: a user's long
// name still wins, another language's alias is not shown, and the demo
// catalog lets its users manage aliases.
#include "data_file.h"
#include "reply_rows.h"
#include "signed_on_client.h"

#include <gtest/gtest.h>

#include <map>
#include <optional>

using namespace kvhost_test;

namespace {

// A signed-on administrator calling procedures with unnamed arguments.

const std::optional<std::string> kNoValue;

class AliasCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        runSqlOnFile(data.path() + "/SALES.db", "CREATE TABLE ORDERS (ID INTEGER, AMOUNT INTEGER);");
        runSqlOnFile(data.path() + "/object_settings.sqlite",
                     "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, "
                     "row_condition, may_update, visible, may_join, may_distinct, text);"
                     "INSERT INTO object_settings VALUES ('*PUBLIC', 'SALES', 'ORDERS', 'AMOUNT', 'TOTAL', "
                     "NULL, NULL, NULL, NULL, NULL, 'From the settings'),"
                     " ('*PUBLIC', 'SALES', '*LIB', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                     " 'A library text longer than the fifty characters the list holds');");
        host.emplace(data.path(), std::vector<std::string>{"--user", "admin:secret", "--special-authority",
                                                           "admin:*SECADM", "--demo-catalog"});
        admin.emplace(host->port(), "admin", "secret");
    }
    // SP_CACHE_COLUMNS of SALES/ORDERS: system column name -> listed name and text.
    std::map<std::string, std::pair<std::string, std::string>> listedColumns()
    {
        std::map<std::string, std::pair<std::string, std::string>> listed;
        for (const auto& row : resultRows(admin->call("SP_CACHE_COLUMNS", {"ORDERS", "SALES", kNoValue, "%", kNoValue})))
            listed[row.at(31)] = {row.at(3), row.at(11)};
        return listed;
    }

    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<SignedOnClient> admin;  // the demo catalog's administrator
};

TEST_F(AliasCatalog, ObjectSettingsWinAndOnlyTheJobsLanguageOrSystemAliasIsShown)
{
    for (const char* column : {"ID", "AMOUNT"})
        ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", column, "*SY",
                                                     std::string("Sys ") + column, "", "", "", "sys text"}),
                  0);
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", "ID", "DEU", "Nummer", "", "", "", "x"}),
              0);
    EXPECT_EQ(listedColumns(), (std::map<std::string, std::pair<std::string, std::string>>{
                                   {"AMOUNT", {"TOTAL", "From the settings"}}, {"ID", {"Sys ID", "sys text"}}}));
    ASSERT_EQ(admin->callSqlcode("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", "ID", "ENU", "Number", "", "", "", ""}),
              0);
    EXPECT_EQ(listedColumns().at("ID"), (std::pair<std::string, std::string>{"Number", "<null>"}));
}

// An alias spelled NULL is a name like any other; only a null argument
// takes the language's row away.
TEST_F(AliasCatalog, OnlyANullAliasRemovesTheRow)
{
    auto setAlias = [&](const std::optional<std::string>& alias) {
        return admin->callSqlcode("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", "ID", "ENU", alias, "", "", "", ""});
    };
    ASSERT_EQ(setAlias("Number"), 0);
    ASSERT_EQ(setAlias("NULL"), 0);
    EXPECT_EQ(listedColumns().at("ID").first, "NULL");
    ASSERT_EQ(setAlias(kNoValue), 0);
    EXPECT_EQ(listedColumns().at("ID").first, "ID");
}

// A library's text longer than the cached lists' column is cut there, not refused.
TEST_F(AliasCatalog, CachedTableListsCutALongLibraryText)
{
    const Rows rows = resultRows(admin->call("SP_CACHE_TABLES", {"ORDERS", "SALES", kNoValue, "%", kNoValue}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(12), std::string("A library text longer than the fifty characters the list holds").substr(0, 50));
}

TEST_F(AliasCatalog, DemoCatalogUsersManageAliases)
{
    const Rows rows = resultRows(admin->call("SP_DSP_KV_AUT", {"ORVEL_COVIEW", "*USER"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(12).substr(0, 2), "YY");
}

} // namespace
