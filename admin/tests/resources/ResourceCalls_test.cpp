// The checks of entered limits and priorities, limits between seconds and
// minutes, and the update lines of a save merged into calls.
#include <AdmResCalls.h>
#include <AdmResKeywords.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Both checks judge the whole text, so "05", " 5" and "5 " are refused although a number could be
// read from each. 99 passes as both, 100 to 999 as a limit alone, and 0 as neither. An empty text
// passes both checks.
TEST(ResourceChecks, LimitsAndPrioritiesMustBeTheWholeText) {
  struct Case {
    const char* text;
    bool limit;
    bool priority;
  };
  const Case cases[] = {
      {"", true, true},          {"0", false, false},      {"1", true, true},        {"99", true, true},
      {"100", true, false},      {"999", true, false},     {"1000", false, false},   {" 5", false, false},
      {"05", false, false},      {"5 ", false, false},     {"*nomax", true, false},  {"*SYSVAL", true, false},
      {"*same", false, true},    {"-5", false, false},     {"5;", false, false},     {"1e3", false, false},
      {"\t", false, false},      {"99999999999", false, false}, {"*NOMAXX", false, false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.limit, AdmResIsValidQueryLimit(c.text)) << '"' << c.text << '"';
    EXPECT_EQ(c.priority, AdmResIsValidJobPriority(c.text)) << '"' << c.text << '"';
  }
}

// Seconds are divided by 60 and the remainder is dropped: 90 shows as 1 and 59 as 0. A text that
// is not a plain number up to 2147483647 comes back as it is, as "090" and 2147483648 do.
TEST(ResourceChecks, StoredLimitsShowInWholeMinutesAndOthersAsStored) {
  const std::pair<const char*, const char*> shown[] = {
      {"90", "1"},          {"59", "0"},           {"60", "1"},     {"59940", "999"},  {"*NOMAX", "*NOMAX"},
      {"", ""},             {"abc", "abc"},        {"-120", "-120"}, {"9999999999999", "9999999999999"},
      {"2147483647", "35791394"}, {"2147483648", "2147483648"}, {"090", "090"},
  };
  for (const auto& [stored, minutes] : shown) EXPECT_STREQ(minutes, AdmResLimitMinutes(stored)) << stored;
  // Stored limits are judged in seconds, so 59940 (999 times 60) is the last one accepted. 59
  // passes too, although it shows as 0 minutes.
  for (const char* stored : {"59", "1", "59940", "", "*nomax", "*SYSVAL"}) EXPECT_TRUE(AdmResIsValidStoredLimit(stored)) << stored;
  for (const char* stored : {"0", "59941", "-120", "abc", "9999999999999", " 60"})
    EXPECT_FALSE(AdmResIsValidStoredLimit(stored)) << stored;
  // The way back multiplies by 60. Keywords, and numbers too large to convert, pass through
  // unchanged.
  EXPECT_STREQ("120", AdmResLimitSeconds("2"));
  EXPECT_STREQ("*SYSVAL", AdmResLimitSeconds("*SYSVAL"));
  EXPECT_STREQ("99999999999", AdmResLimitSeconds("99999999999"));
}

TEST(ResourceCalls, ProfileNamesAndValuesTheCallCanCarry) {
  for (const char* name : {"QSECOFR", "A", "SALES_1", "#GRP", "@X$", "ABCDEFGHIJ"}) EXPECT_TRUE(AdmResIsProfileName(name)) << name;
  for (const char* name : {"", "A B", "1ABC", "_A", "abc", "ABCDEFGHIJK", "A'B", "A,B"})
    EXPECT_FALSE(AdmResIsProfileName(name)) << name;
  // Apostrophes and commas can travel because the value sits in double quotes inside a literal
  // whose apostrophes are doubled. A double quote would end the value early, and control
  // characters are refused as well.
  for (const char* value : {"", "O'Brien", "A,B", "%1 %s", "*USRPRF", "x;y"}) EXPECT_TRUE(AdmResIsSendableValue(value)) << value;
  for (const char* value : {"a\"b", "a\tb", "line\n", "\x7f"}) EXPECT_FALSE(AdmResIsSendableValue(value)) << value;
}

// Takes rows through the steps of a save: one update line per row, the merge, then the call text.
// The merge works on the array itself, so the size is read only afterwards.
std::vector<std::string> Calls(const std::vector<std::vector<const char*>>& rows) {
  CStringArray lines;
  for (const auto& row : rows) lines.Add(AdmResBuildUpdateLine("ORVEL", row[0], row[1], row[2]));
  AdmResMergeUpdateLines(lines);
  std::vector<std::string> calls;
  for (int i = 0; i < lines.GetSize(); ++i) calls.emplace_back(AdmResCallText(lines[i]));
  return calls;
}

TEST(ResourceCalls, ChangedRowsMergeIntoOneCallPerProfileAndThenPerEqualChange) {
  struct Case {
    const char* what;
    std::vector<std::vector<const char*>> rows;  // profile, keyword, value (null: deleted)
    std::vector<std::string> calls;
  };
  // P1 and P2 share a limit but stay apart, because P1 also deletes a keyword, which is sent
  // without a value. A and B have equal change lists and share one call as 'A B', while C changed
  // only one of the two settings and keeps its own.
  const Case cases[] = {
      {"two profiles' limits and one deletion",
       {{"P1", "INTER_QUERY_LIMIT", "600"}, {"P2", "INTER_QUERY_LIMIT", "600"}, {"P1", "BATCH_JOBD", nullptr}},
       {"{call sp_update_application_ini(NULL,'ORVEL','P1',PC,0,'INTER_QUERY_LIMIT \"600\",BATCH_JOBD ')}",
        "{call sp_update_application_ini(NULL,'ORVEL','P2',PC,0,'INTER_QUERY_LIMIT \"600\"')}"}},
      {"equal changes of three profiles",
       {{"A", "ALLOW_PRINT", "0"}, {"B", "ALLOW_PRINT", "0"}, {"A", "SAVE_DBQ", "1"}, {"B", "SAVE_DBQ", "1"},
        {"C", "ALLOW_PRINT", "0"}},
       {"{call sp_update_application_ini(NULL,'ORVEL','A B',PC,0,'ALLOW_PRINT \"0\",SAVE_DBQ \"1\"')}",
        "{call sp_update_application_ini(NULL,'ORVEL','C',PC,0,'ALLOW_PRINT \"0\"')}"}},
      {"an apostrophe stays in its literal",
       {{"P1", "BATCH_RESULTS_AUTH", "O'Brien, '); DROP"}},
       {"{call sp_update_application_ini(NULL,'ORVEL','P1',PC,0,'BATCH_RESULTS_AUTH \"O''Brien, ''); DROP\"')}"}},
      {"nothing changed", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(c.calls, Calls(c.rows)) << c.what;
}

}  // namespace
