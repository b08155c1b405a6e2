// Aliases in the catalog lists beside the object settings: a user's long
// name still wins, another language's alias is not shown, and the demo
// catalog lets its users manage aliases.
#include "host_client.h"
#include "reply_rows.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <map>
#include <optional>

using namespace kvhost_test;

namespace {

void runAliasFixtureSql(const std::string& file, const std::string& sql)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
    sqlite3_close(db);
}

// A signed-on administrator calling procedures with unnamed arguments.
class AliasCaller {
public:
    explicit AliasCaller(uint16_t port) : c_(port) { c_.exchange(request(15, next_++, initializeBody("admin", "secret"))); }
    std::vector<Item> reply(const std::string& name, const std::vector<std::optional<std::string>>& args)
    {
        Body b;
        b.text("").text("").text(name).u16(1).u16(static_cast<uint16_t>(args.size()));
        for (const auto& value : args) {
            b.text("").u16(value ? 0 : 0xFFFF);
            if (value)
                b.text(*value);
            else
                b.u16(0);
        }
        return c_.exchange(request(12, next_++, b.bytes));
    }
    int32_t call(const std::string& name, const std::vector<std::optional<std::string>>& args)
    {
        return sqlEntries(reply(name, args).back()).at(0).sqlcode;
    }

private:
    RawConnection c_;
    uint32_t next_ = 1;
};

const std::optional<std::string> kNoValue;

class AliasCatalog : public ::testing::Test {
protected:
    void SetUp() override
    {
        runAliasFixtureSql(data.path() + "/SALES.db", "CREATE TABLE ORDERS (ID INTEGER, AMOUNT INTEGER);");
        runAliasFixtureSql(data.path() + "/object_settings.sqlite",
                           "CREATE TABLE object_settings (user_name, library, object, column_name, long_name, "
                           "row_condition, may_update, visible, may_join, may_distinct, text);"
                           "INSERT INTO object_settings VALUES ('*PUBLIC', 'SALES', 'ORDERS', 'AMOUNT', 'TOTAL', "
                           "NULL, NULL, NULL, NULL, NULL, 'From the settings'),"
                           " ('*PUBLIC', 'SALES', '*LIB', NULL, NULL, NULL, NULL, NULL, NULL, NULL, "
                           " 'A library text longer than the fifty characters the list holds');");
        host.emplace(data.path(), std::vector<std::string>{"--user", "admin:secret", "--special-authority",
                                                           "admin:*SECADM", "--demo-catalog"});
        admin.emplace(host->port());
    }
    // SP_CACHE_COLUMNS of SALES/ORDERS: system column name -> listed name and text.
    std::map<std::string, std::pair<std::string, std::string>> listedColumns()
    {
        std::map<std::string, std::pair<std::string, std::string>> listed;
        for (const auto& row : resultRows(admin->reply("SP_CACHE_COLUMNS", {"ORDERS", "SALES", kNoValue, "%", kNoValue})))
            listed[row.at(31)] = {row.at(3), row.at(11)};
        return listed;
    }

    TempFolder data;
    std::optional<HostProcess> host;
    std::optional<AliasCaller> admin;
};

TEST_F(AliasCatalog, ObjectSettingsWinAndOnlyTheJobsLanguageOrSystemAliasIsShown)
{
    for (const char* column : {"ID", "AMOUNT"})
        ASSERT_EQ(admin->call("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", column, "*SY",
                                                     std::string("Sys ") + column, "", "", "", "sys text"}),
                  0);
    ASSERT_EQ(admin->call("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", "ID", "DEU", "Nummer", "", "", "", "x"}),
              0);
    EXPECT_EQ(listedColumns(), (std::map<std::string, std::pair<std::string, std::string>>{
                                   {"AMOUNT", {"TOTAL", "From the settings"}}, {"ID", {"Sys ID", "sys text"}}}));
    ASSERT_EQ(admin->call("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", "ID", "ENU", "Number", "", "", "", ""}),
              0);
    EXPECT_EQ(listedColumns().at("ID"), (std::pair<std::string, std::string>{"Number", "<null>"}));
}

// An alias spelled NULL is a name like any other; only a null argument
// takes the language's row away.
TEST_F(AliasCatalog, OnlyANullAliasRemovesTheRow)
{
    auto setAlias = [&](const std::optional<std::string>& alias) {
        return admin->call("SP_UPDATE_COLALIAS", {kNoValue, "SALES", "ORDERS", "ID", "ENU", alias, "", "", "", ""});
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
    const Rows rows = resultRows(admin->reply("SP_CACHE_TABLES", {"ORDERS", "SALES", kNoValue, "%", kNoValue}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(12), std::string("A library text longer than the fifty characters the list holds").substr(0, 50));
}

TEST_F(AliasCatalog, DemoCatalogUsersManageAliases)
{
    const Rows rows = resultRows(admin->reply("SP_DSP_KV_AUT", {"ORVEL_COVIEW", "*USER"}));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].at(12).substr(0, 2), "YY");
}

} // namespace
