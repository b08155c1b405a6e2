// The check of a row rule and the two pickers that write into a rule.
#include "ConsoleTestApp.h"

#include <AdmSecRowCheck.h>
#include <CAdmSecRowPickers.h>
#include <CAdmSecRowResultData.h>

#include <KvlColumnListItem.h>
#include <KvlDatasource.h>
#include <KvlDatasourceManager.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlSubFileResults.h>

#include <QAbstractItemModel>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

#include <memory>

namespace {


// The third argument is the character put round both names. It is doubled where it occurs inside a
// name, while the condition follows WHERE just as given.
TEST(RowRuleCheck, TheStatementDelimitsBothNamesAndDoublesTheQuoteInThem) {
  EXPECT_EQ("SELECT 1 FROM \"MYLIB\"/\"ORDERS\" WHERE REGION = 'WEST'",
            std::string(AdmSecRowCheckSql("MYLIB", "ORDERS", "\"", "REGION = 'WEST'")));
  // An empty delimiter falls back to the double quote, so A"B still becomes "A""B".
  EXPECT_EQ("SELECT 1 FROM \"A\"\"B\"/\"T\" WHERE x=1", std::string(AdmSecRowCheckSql("A\"B", "T", "", "x=1")));
  EXPECT_EQ("SELECT 1 FROM `L`/`T``` WHERE 1=1", std::string(AdmSecRowCheckSql("L", "T`", "`", "1=1")));
}

// A non-empty problem text means the rule is refused. An accepted rule gives an empty one.
TEST(RowRuleCheck, LengthAndControlCharactersAreRefusedBeforeAnyServer) {
  struct Case {
    std::string rule;
    bool refused;
  };
  // The length limit is tried on both sides: 1024 characters pass and 1025 do not. 0x7f lies above
  // the printable characters, so a check for codes below the blank would not be enough.
  const Case cases[] = {
      {"A = 1", false},          {std::string(1024, 'x'), false}, {std::string(1025, 'x'), true},
      {"A = 1\tOR B = 2", true}, {"A = 1\nOR B = 2", true},       {std::string("A = \x7f"), true},
      {"NAME = 'O''Brien'", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(c.refused, !AdmSecRowRuleProblem(c.rule.c_str()).IsEmpty()) << c.rule.substr(0, 20);
}

class RowPickers : public ::testing::Test {
protected:
  void SetUp() override {
    ConsoleApp();
    KvlSetSubFileCacheDirectory(TestFolder().c_str());
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    // The cache files carry the name of the running test, so two tests do not share one pair of
    // files.
    KvlSetSubFileCacheNames((name + ".KVL").c_str(), (name + ".TMP").c_str());
    m_set = std::make_unique<KvlInfoManagerSet>();
    // The static pointer only borrows the set; m_set owns it.
    KvlInfoManagerSet::m_Self = m_set.get();
    // A fatal failure here keeps the test body from running, so the bodies can count on a
    // connected source.
    ASSERT_TRUE(KvlDatasourceManager::GetObjectA()->Connect("Kestrova Demo Test", "ADMSEC_tests", "1.0", "", "", 0, 0, m_source));
    m_owner = std::make_unique<QWidget>();
    m_edit = new QLineEdit(m_owner.get());
    m_edit->setText("A = 1 AND B");
    // Position 6 with length 3 selects the word AND, which is what a picker has to replace.
    m_edit->setSelection(6, 3);
    TakeMessageBoxes();
  }
  void TearDown() override {
    // The owner widget takes its child m_edit with it, and both go before the info managers.
    m_owner.reset();
    m_set.reset();
  }
  static void Select(KvlListCtrl* list, int row) {
    list->selectionModel()->setCurrentIndex(list->Model()->index(row, 0),
                                            QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  }
  static int FindRow(KvlListCtrl* list, const char* text) {
    for (int row = 0; row < list->GetItemCount(); ++row)
      if (list->GetListItem(row)->GetString() == CString(text)) return row;
    return -1;
  }

  std::unique_ptr<KvlInfoManagerSet> m_set;
  KvlDatasource m_source;
  std::unique_ptr<QWidget> m_owner;
  QLineEdit* m_edit = nullptr;
};

TEST_F(RowPickers, TheColumnPickerReplacesTheSelectionWithTheFramedSystemName) {
  CAdmSecRowColumnDlg picker(m_source.GetConnectionName(), m_edit, m_owner.get());
  picker.m_strLibrary = "SALESLIB";
  picker.m_strTable = "CUSTMAST";
  picker.ShowPicker();
  KvlListCtrl* list = picker.List();
  ASSERT_GT(list->GetItemCount(), 0);
  // OK stays disabled until a row is selected.
  EXPECT_FALSE(picker.GetDlgItem(IDOK)->isEnabled());
  // Cancel leaves the rule as it was.
  Select(list, 0);
  picker.OnCancel();
  EXPECT_EQ("A = 1 AND B", m_edit->text().toStdString());
  EXPECT_TRUE(picker.isHidden());
  // Closing only hid the picker, so the same object and its list serve a second time.
  picker.ShowPicker();
  int name = -1;
  for (int row = 0; row < list->GetItemCount() && name < 0; ++row) {
    CString system;
    // A row of another type leaves the name empty, and an empty name cannot match CUSTNAME.
    if (auto* column = dynamic_cast<KvlColumnListItem*>(list->GetListItem(row))) column->GetColumnSystemName(system);
    system.TrimRight();
    if (system == "CUSTNAME") name = row;
  }
  ASSERT_GE(name, 0);
  Select(list, name);
  EXPECT_TRUE(picker.GetDlgItem(IDOK)->isEnabled());
  picker.OnOK();
  // Only the selected AND gives way. The blanks on both sides are those of the old text, and the
  // backslashes frame the name.
  EXPECT_EQ("A = 1 \\CUSTNAME\\ B", m_edit->text().toStdString());
  // One undo brings the old text back, so the replacement must be a single editing step.
  m_edit->undo();
  EXPECT_EQ("A = 1 AND B", m_edit->text().toStdString());
}

TEST_F(RowPickers, TheOperatorPickerPutsTheOperatorWithoutItsDescription) {
  CAdmSecRowOperatorDlg picker(m_source.GetConnectionName(), m_edit, m_owner.get());
  picker.ShowPicker();
  KvlListCtrl* list = picker.List();
  ASSERT_EQ(17, list->GetItemCount());
  const int like = FindRow(list, "LIKE");
  ASSERT_GE(like, 0);
  // The description is shown in column 1 but must not get into the rule.
  EXPECT_FALSE(list->Model()->index(like, 1).data().toString().isEmpty());
  Select(list, like);
  picker.OnOK();
  EXPECT_EQ("A = 1 LIKE B", m_edit->text().toStdString());
}

// The demo source does not evaluate the condition: even text that is no condition gives true and
// raises no message.
TEST_F(RowPickers, TheDemoPassesEveryConditionWithoutAServer) {
  for (const char* rule : {"CREDIT < 5000", "1=1) OR (1=1", "no such column"})
    EXPECT_TRUE(PelCheckRowRule(m_source, AdmSecRowCheckSql("SALESLIB", "CUSTMAST", "\"", rule))) << rule;
  EXPECT_TRUE(TakeMessageBoxes().empty());
}

}  // namespace
