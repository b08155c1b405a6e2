// Row privileges: the calls a save sends and the other rules without a data
// source, then the rules of a table on the suite's demo source: reading,
// adding, changing and removing them, the shared rule and the export.
#include "ConsoleTestApp.h"

#include <AdmSecExportFile.h>
#include <AdmSecRowRules.h>
#include <CAdmSecRowResultData.h>

#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlProfileList.h>
#include <KvlStringListItem.h>
#include <KvlSubFileResults.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

namespace {


// Plain strings let gtest compare whole lists and print the differing entries.
std::vector<std::string> Texts(const std::vector<CString>& texts) {
  std::vector<std::string> out;
  for (const CString& text : texts) out.emplace_back(static_cast<const char*>(text));
  return out;
}

// The library is fixed to SALES, so a case varies only the table, profile, rule and state.
AdmSecRowChange Change(const char* profile, const char* rule, bool deleted = false, const char* table = "CUSTOMER") {
  return AdmSecRowChange{"SALES", table, profile, rule, deleted};
}

// Changes with the same table, rule and row state share one call, with their profiles joined by
// blanks. Deleted rows are sent with an empty rule, so D1 and D2 share a call although their old
// rules differ.
TEST(RowSecurityCalls, GroupByTableRuleAndRowState) {
  struct Case {
    const char* what;
    std::vector<AdmSecRowChange> changes;
    std::vector<std::string> calls;
  };
  // The calls come in the order in which each group first appears, not in the order of the last
  // change. In the second case A opens the group of X = 1 before D1 opens the deleted one, so 'A B
  // C' is sent before 'D1 D2'.
  const Case cases[] = {
      {"one rule for two profiles",
       {Change("JSMITH", "STATE = 'NY'"), Change("SALESGRP", "STATE = 'NY'")},
       {"{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'STATE = ''NY''','JSMITH SALESGRP')}"}},
      {"two deleted and three alike give two calls",
       {Change("A", "X = 1"), Change("D1", "OLD = 1", true), Change("B", "X = 1"), Change("D2", "OTHER = 2", true),
        Change("C", "X = 1")},
       {"{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'X = 1','A B C')}",
        "{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'','D1 D2')}"}},
      {"a live rule that reads *DELETED stays a rule",
       {Change("A", "*DELETED"), Change("B", "X = 1", true)},
       {"{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'*DELETED','A')}",
        "{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'','B')}"}},
      {"padded names are trimmed, a rule with blanks is sent whole",
       {AdmSecRowChange{"SALES     ", "CUSTOMER  ", "JSMITH    ", "A = 1 OR  B = 2 ", false}},
       {"{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'A = 1 OR  B = 2 ','JSMITH')}"}},
      {"quotes in names are doubled",
       {AdmSecRowChange{"L'B", "T'", "P", "1=1", false}},
       {"{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'T''','L''B',NULL,'1=1','P')}"}},
      {"tables apart", {Change("A", "X = 1"), Change("A", "X = 1", false, "ORDERS")},
       {"{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'CUSTOMER','SALES',NULL,'X = 1','A')}",
        "{CALL SP_UPDATE_ROWPRIV ( NULL, NULL,'ORDERS','SALES',NULL,'X = 1','A')}"}},
  };
  // Comparing the vectors checks the number and order of the calls as well as their text.
  for (const Case& c : cases) EXPECT_EQ(c.calls, Texts(AdmSecRowCalls(c.changes))) << c.what;
}

// An entry without a value stands for a profile that has no rule. A common rule exists only if the
// entries are all alike; otherwise the mark passed in comes back.
TEST(RowSecurityCalls, CommonRuleAndDeleteWord) {
  using Rules = std::vector<std::optional<CString>>;
  const auto common = [](const Rules& rules) { return std::string(AdmSecCommonRule(rules, "*")); };
  EXPECT_EQ("", common({}));
  EXPECT_EQ("", common({std::nullopt, std::nullopt}));
  EXPECT_EQ("A = 1", common({CString("A = 1"), CString("A = 1")}));
  // Rules are compared with their case, so A = 1 and a = 1 count as different.
  EXPECT_EQ("*", common({CString("A = 1"), CString("a = 1")}));
  // A profile without a rule differs from one that has a rule, whichever of them comes first.
  EXPECT_EQ("*", common({CString("A = 1"), std::nullopt}));
  EXPECT_EQ("*", common({std::nullopt, CString("A = 1")}));
  // The delete word is matched without regard to case but as a whole: one more letter or a leading
  // blank makes it ordinary rule text.
  for (const char* word : {"*DELETE", "*delete", "*Delete"}) EXPECT_TRUE(AdmSecIsDeleteRule(word)) << word;
  for (const char* word : {"*DELETED", "DELETE", " *DELETE", ""}) EXPECT_FALSE(AdmSecIsDeleteRule(word)) << word;
}

TEST(RowSecurityCalls, SelectsQuoteTheNamesAndTheDemoDelimitsTable) {
  EXPECT_EQ("SELECT RWGRP, RWLIB, RWFILE, RWAPP, RWAUT, RWRULE, RWCHGID FROM KVROWSEC WHERE ( RWLIB='L''X' AND "
            "RWFILE='T' )",
            std::string(AdmSecRowServerSelect("L'X", "T")));
  const std::string demo(AdmSecRowDemoSelect("L'X", "T"));
  // TABLE is a reserved word in SQL, so as a column name it has to stand in double quotes.
  EXPECT_NE(std::string::npos, demo.find("\"TABLE\"='T'")) << demo;
  EXPECT_NE(std::string::npos, demo.find("OWNER='L''X'")) << demo;
  // The flag starts as true so that the next call has to clear it for a rule that needed no
  // change.
  bool split = true;
  // Padding is cut from the three names. The column and authority fields stay empty, which gives
  // the double tabs.
  EXPECT_EQ("LIB\tTAB\t\tPRF\t\tA = 'x'\n", std::string(AdmSecRowExportLine("LIB  ", "TAB ", "PRF  ", "A = 'x'", split)));
  EXPECT_FALSE(split);
  // Tabs separate fields and a line break ends a record, so the two inside the rule are written as
  // blanks. The flag then reports that the rule was altered.
  EXPECT_EQ("LIB\tTAB\t\tPRF\t\tA = 1 OR B = 2\n",
            std::string(AdmSecRowExportLine("LIB", "TAB", "PRF", "A = 1\nOR\tB = 2", split)));
  EXPECT_TRUE(split);
}

// Each test opens its tables through Open and reads the rows back as text through Items. The info
// managers must be in place before the first Open.
class RowSecurityData : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    KvlSetSubFileCacheNames((name + ".KVL").c_str(), (name + ".TMP").c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    KvlInfoManagerSet::m_Self = m_set.get();
    TakeMessageBoxes();
  }
  void TearDown() override {
    // The result data go back to the manager while the info managers still exist, so the set is
    // reset last.
    for (CAdmSecRowResultData* data : m_opened) CAdmSecRowManager::GetObject()->FreeResultData(data);
    m_set.reset();
  }
  // Returns the result data, which stay registered for TearDown, so a test must not free them
  // itself. The checks are EXPECT because ASSERT cannot be used in a function that returns a
  // value.
  CAdmSecRowResultData* Open(const char* library, const char* table, bool expected = true) {
    KvlDatasource source;
    EXPECT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Kestrova Demo Test", "ADMSEC_tests", "1.0", "", "", 0, 0, source));
    CAdmSecRowResultData* data = nullptr;
    // The double negation makes the result a plain bool, so it can be compared with the expected
    // one.
    EXPECT_EQ(expected, !!CAdmSecRowManager::GetObject()->OpenResultData(source, library, table, data, nullptr));
    m_opened.push_back(data);
    return data;
  }
  // Gives one line per row in the order of the result data, for example "ANN: CREDIT > 10
  // (changed)".
  static std::vector<std::string> Items(CAdmSecRowResultData* data) {
    std::vector<std::string> items;
    for (CAdmSecRowListItem* item : data->GetItems()) {
      // Only the first state that applies is named, with deleted before added and added before
      // changed.
      std::string state = item->IsDeleted() ? " (deleted)" : item->IsAdd() ? " (added)" : item->IsModified() ? " (changed)" : "";
      items.push_back(std::string(item->GetProfile()) + ": " + static_cast<const char*>(item->GetRule()) + state);
    }
    return items;
  }

  std::unique_ptr<KvlInfoManagerSet> m_set;
  std::vector<CAdmSecRowResultData*> m_opened;
};

TEST_F(RowSecurityData, TheDemoReadsOneTablesRulesAndATableWithoutRulesHasNoItems) {
  CAdmSecRowResultData* data = Open("SALESLIB", "CUSTMAST");
  EXPECT_EQ((std::vector<std::string>{"ANN: CREDIT < 5000", "BOB: CUSTNAME LIKE 'A%'"}), Items(data));
  EXPECT_EQ("SALESLIB", std::string(data->GetLibrary()));
  EXPECT_EQ(KvlProfileListItem::kUser, data->GetItems()[0]->GetResource());
  CString rule;
  // Field 0 is the profile and field 1 the rule, the same numbers that the column headings carry.
  EXPECT_TRUE(data->GetItems()[1]->GetField(1, rule));
  EXPECT_EQ("CUSTNAME LIKE 'A%'", std::string(rule));
  EXPECT_EQ("BOB", std::string(data->GetItems()[1]->GetField(0L)));

  CAdmSecRowResultData* payroll = Open("SALESLIB", "PAYROLL");
  EXPECT_TRUE(Items(payroll).empty());
  // The array holds only pointers, so the items can live on the stack as long as they outlast it.
  KvlStringListItem ann("ANN"), bob("BOB");
  CObArray profiles;
  profiles.Add(&ann);
  profiles.Add(&bob);
  // Neither profile has a rule on PAYROLL, which counts as agreement and gives an empty text.
  EXPECT_EQ("", std::string(payroll->GetCommonRule(profiles)));
  // ANN and BOB have different rules on CUSTMAST, so the result is the text that marks differing
  // rules.
  EXPECT_EQ(Text(9080).toStdString(), std::string(data->GetCommonRule(profiles)));
  // A library name with a quote reads nothing instead of breaking the statement.
  EXPECT_TRUE(Items(Open("SALES'LIB", "CUSTMAST")).empty());
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

TEST_F(RowSecurityData, SetProfileRuleAddsChangesAndRemovesInTheEditBuffer) {
  CAdmSecRowResultData* data = Open("SALESLIB", "CUSTMAST");
  // CARL has no row yet, so there is nothing to delete and the call reports false.
  EXPECT_FALSE(data->SetProfileRule("CARL", nullptr, nullptr, "*delete"));
  EXPECT_TRUE(data->SetProfileRule("CARL", nullptr, nullptr, "CREDIT > 0"));
  // The profile is found without regard to case: ann changes the row of ANN and adds no second
  // one.
  EXPECT_TRUE(data->SetProfileRule("ann", nullptr, nullptr, "CREDIT > 10"));
  // Deleting a stored row only marks it. The row keeps its old rule, which is why the rule still
  // shows below.
  EXPECT_TRUE(data->SetProfileRule("BOB", nullptr, nullptr, "*Delete"));
  EXPECT_EQ((std::vector<std::string>{"ANN: CREDIT > 10 (changed)", "BOB: CUSTNAME LIKE 'A%' (deleted)",
                                      "CARL: CREDIT > 0 (added)"}),
            Items(data));
  EXPECT_TRUE(data->IsModified());
  KvlStringListItem ann("ANN"), carl("CARL");
  CObArray profiles;
  profiles.Add(&ann);
  // The common rule is taken from the edited rows, not from the stored ones.
  EXPECT_EQ("CREDIT > 10", std::string(data->GetCommonRule(profiles)));
  // CARL's row is still only added, so a new rule replaces its text and now matches that of ANN.
  data->SetProfileRule("CARL", nullptr, nullptr, "CREDIT > 10");
  profiles.Add(&carl);
  EXPECT_EQ("CREDIT > 10", std::string(data->GetCommonRule(profiles)));

  // A row only added goes whole; a deleted row given a rule comes back changed.
  EXPECT_TRUE(data->SetProfileRule("CARL", nullptr, nullptr, "*DELETE"));
  EXPECT_TRUE(data->SetProfileRule("BOB", nullptr, nullptr, "CUSTNO = 7"));
  EXPECT_EQ((std::vector<std::string>{"ANN: CREDIT > 10 (changed)", "BOB: CUSTNO = 7 (changed)"}), Items(data));

  // The demo keeps its changes in the cache: the save sends nothing and succeeds.
  EXPECT_TRUE(data->SaveChanges());
  // Saving does not clear the row states by itself. Applying makes the edited rules the stored
  // ones, and the rebuild then lists the rows without a state.
  data->ApplyChanges(-1L);
  data->RebuildItems();
  EXPECT_EQ((std::vector<std::string>{"ANN: CREDIT > 10", "BOB: CUSTNO = 7"}), Items(data));
  EXPECT_FALSE(data->IsModified());
}

TEST_F(RowSecurityData, DiscardedChangesRebuildTheRowsAsRead) {
  CAdmSecRowResultData* data = Open("SALESLIB", "CUSTMAST");
  data->SetProfileRule("ANN", nullptr, nullptr, "*DELETE");
  data->SetProfileRule("DORA", nullptr, nullptr, "CREDIT = 1");
  // Dropping the changes undoes both kinds at once: the deleted ANN returns with her old rule and
  // the added DORA disappears.
  data->RemoveChanges(-1L);
  data->RebuildItems();
  // A deletion undone puts the row back after the others; the editor sorts.
  std::vector<std::string> items = Items(data);
  std::sort(items.begin(), items.end());
  EXPECT_EQ((std::vector<std::string>{"ANN: CREDIT < 5000", "BOB: CUSTNAME LIKE 'A%'"}), items);
}

// The edit buffer accepts a name with a blank in it; the name is checked only by the save.
TEST_F(RowSecurityData, ANameThatIsNoSystemNameStopsTheSave) {
  CAdmSecRowResultData* data = Open("SALESLIB", "CUSTMAST");
  data->SetProfileRule("BAD NAME", nullptr, nullptr, "CREDIT = 1");
  EXPECT_FALSE(data->SaveChanges());
  ASSERT_EQ(1, data->GetErrorMessages()->GetSize());
  // The message names the profile and its table, so the user can find the row to correct.
  EXPECT_EQ("E - " + Text(9081).toStdString() + "\nBAD NAME - SALESLIB/CUSTMAST",
            std::string(data->GetErrorMessages()->GetAt(0)));
  // The refused save leaves the change pending, so nothing typed is lost.
  EXPECT_TRUE(data->IsModified());
}

TEST_F(RowSecurityData, OperatorsAndHeadings) {
  CAdmSecRowManager* manager = CAdmSecRowManager::GetObject();
  const auto& operators = manager->GetOperators();
  ASSERT_EQ(17u, operators.size());
  // The same vector comes back each time. The operators belong to the manager and, unlike the
  // headings below, are not deleted here.
  EXPECT_EQ(&operators, &manager->GetOperators());
  for (CAdmSecRowOperatorListItem* item : operators) {
    EXPECT_FALSE(item->GetOperator().IsEmpty());
    EXPECT_FALSE(item->GetDescription().IsEmpty()) << static_cast<const char*>(item->GetOperator());
  }
  // Counted from zero, LIKE is at position 11, so a change to the order of the operators shows up
  // here.
  EXPECT_EQ("LIKE", std::string(operators[11]->GetField(0L)));
  KvlDisplayColumnArray headings;
  manager->GetColumnHeadings(headings);
  ASSERT_EQ(2, headings.GetSize());
  EXPECT_EQ(Text(15014).toStdString(), std::string(headings[0]->m_strHeading));
  EXPECT_EQ(1, headings[1]->m_nField);
  EXPECT_EQ(100, headings[1]->m_nWidth);
  // The caller owns the headings it receives and has to delete them.
  for (int i = 0; i < headings.GetSize(); ++i) delete headings[i];
}

TEST_F(RowSecurityData, TheExportWritesRuleLinesAfterTheHeader) {
  CAdmSecRowResultData* data = Open("SALESLIB", "CUSTMAST");
  const std::string path = TestFolder() + "/rows.txt";
  // An export left by an earlier run must not be mistaken for the one written below.
  std::filesystem::remove(path);
  AdmSecExportRequest request;
  request.file = path.c_str();
  request.headings = true;
  request.rowResults = {data};
  CStringArray warnings;
  ASSERT_TRUE(AdmSecExportFile(request, warnings));
  // Binary mode keeps the carriage returns, which the expected text includes.
  std::ifstream file(path, std::ios::binary);
  std::ostringstream text;
  text << file.rdbuf();
  // Row rules fill four of the six columns. COLUMN and AUTHORITY stay empty, hence the two tabs
  // after CUSTMAST and after the profile.
  EXPECT_EQ("LIBRARY\tTABLE\tCOLUMN\tPROFILE\tAUTHORITY\tROW_AUTH\r\n"
            "SALESLIB\tCUSTMAST\t\tANN\t\tCREDIT < 5000\r\n"
            "SALESLIB\tCUSTMAST\t\tBOB\t\tCUSTNAME LIKE 'A%'\r\n",
            text.str());
  EXPECT_EQ(0, warnings.GetSize());
}

}  // namespace
