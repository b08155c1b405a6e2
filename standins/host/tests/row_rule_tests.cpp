// Row rules: which texts may be stored as one search condition, names written
// as \NAME\ in the host's SQL, and the prepare a client checks a rule with.
#include "dialect.h"
#include "host_client.h"
#include "row_rules.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>

using namespace kvhost_test;

namespace {

TEST(RowRuleText, OneSearchConditionPassesAndWhatCouldReachOutIsRefused)
{
    // Several of these hold characters that are refused elsewhere, such as ; or -- or a closing
    // parenthesis, but inside quotes, where they are plain text.
    for (const char* rule : {"CITY = 'Bonn' OR AMOUNT > 50", "CITY IN ('Bonn', 'Kiel')", "NAME LIKE 'A%'",
                             "AMOUNT BETWEEN 10 AND 40", "NAME = 'O''Brien'", "\\CITY\\ = 'Kiel' AND (\\ID\\ < 5)",
                             "NAME = ');--/*'", "\"Mixed; Case\" = 1"})
        EXPECT_EQ(kvhost::rowRuleProblem(rule), std::nullopt) << rule;
    // Positions count from 1. The first rule has as many opening as closing parentheses, yet it
    // would close the one that bothConditions puts round it, so the order counts and not just the
    // balance.
    struct Case {
        std::string rule, problem;
    } cases[] = {
        {"1=1) OR (1=1", "parenthesis closed that was not opened at position 4"},
        {"x=1; DELETE FROM T", "statement separator at position 4"},
        {"x=1 --", "comment at position 5"},
        {"x=1 /*", "comment at position 5"},
        {"NAME = 'open", "quote not closed"},
        {"\"NAME = 1", "quote not closed"},
        {"(x=1", "parenthesis not closed"},
        {"ID = \\CITY", "\\NAME\\ not closed"},
        {"\\CI TY\\ = 1", "\\NAME\\ holds no system name at position 4"},
        {"x=1\nOR 1=1", "control character at position 4"},
        {std::string("x=1") + char(0x7F), "control character at position 4"},
        {"x = '" + std::string(1019, 'a') + "'", "longer than 1024 characters"},
        {"   ", "empty"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(kvhost::rowRuleProblem(c.rule).value_or("none"), c.problem) << c.rule;
    // Five characters before the letters and one quote after them make 1018 + 6 = 1024, the
    // longest rule taken; the case above with 1019 letters is one over.
    EXPECT_EQ(kvhost::rowRuleProblem("x = '" + std::string(1018, 'a') + "'"), std::nullopt);
}

TEST(RowRuleText, BackslashNamesAreTheHostsNamesOutsideQuotes)
{
    // Closed names become upper case in double quotes and the slash between them a dot; the quoted
    // text and the unclosed \X stay as written.
    EXPECT_EQ(kvhost::toSqliteDialect("SELECT 1 FROM \\kvdemo\\/\\rules\\ WHERE \\select\\ = 'a\\b\\' AND \\X"),
              "SELECT 1 FROM \"KVDEMO\".\"RULES\" WHERE \"SELECT\" = 'a\\b\\' AND \\X");
    // Without the parentheses AND would bind tighter than OR, and C = 3 would let rows pass that
    // fail A = 1. An empty condition adds nothing, so the other comes back bare.
    EXPECT_EQ(kvhost::bothConditions("A = 1", "B = 2 OR C = 3"), "(A = 1) AND (B = 2 OR C = 3)");
    EXPECT_EQ(kvhost::bothConditions("", "B = 2"), "B = 2");
}

// The console checks a rule by preparing it against the table: the host
// describes it or gives its diagnostics, and runs nothing.
TEST(RowRuleText, APrepareOfTheRuleAgainstItsTableDescribesOrRefuses)
{
    TempFolder data;
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open((data.path() + "/SALES.db").c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, "CREATE TABLE RULES (ID INTEGER, CITY CHAR(10)); INSERT INTO RULES VALUES (1, 'Bonn');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // The library file is finished and closed before the host starts on the folder.
    sqlite3_close(db);
    HostProcess host(data.path());
    RawConnection c(host.port());
    c.exchange(request(15, 1, initializeBody("tester")));
    uint32_t next = 2;
    // Gives the SQLCODE of the first entry in the reply's last item, with a new request number for
    // each call on the one connection.
    auto prepared = [&](const std::string& rule) {
        const std::string sql = "SELECT 1 FROM \\SALES\\/\\RULES\\ WHERE " + rule;
        return sqlEntries(c.exchange(request(2, next++, Body().u16(1).text(sql).u16(0).u16(2).bytes)).back())
            .at(0)
            .sqlcode;
    };
    EXPECT_EQ(prepared("\\CITY\\ = 'Bonn' OR ID IN (1, 2)"), 0);
    EXPECT_EQ(prepared("NOCOLUMN = 1"), -206);
    // Only the sign is checked here: a syntax error has to be refused, under whichever code.
    EXPECT_LT(prepared("CITY = = 1"), 0);
}

} // namespace
