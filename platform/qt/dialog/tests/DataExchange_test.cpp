/*
 * Checks data exchange from the outside: set members, load, act on the controls as a user would,
 * save, and compare. The cases cover a full round trip, a radio group without a choice, checks
 * that fail, and controls that are missing or of the wrong class. Check messages are collected
 * rather than read off the screen, and KvTakeCheckMessages hands them over, so tests that count
 * them empty the collection first.
 */
#include "ConnectionDialog.h"

#include <QTest>
#include <gtest/gtest.h>

namespace {

// EXPECT_NE records a missing control with its id but does not stop the test, so the caller still
// receives the null pointer.
template <class W>
W* Item(const CDialog& dialog, int id) {
  W* control = dialog.GetDlgItem<W>(id);
  EXPECT_NE(nullptr, control) << id;
  return control;
}

TEST(DataExchange, LoadFillsEveryKindOfControlAndSaveReadsItBack) {
  KvDialogTestApp();
  ConnectionDialog dialog;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  EXPECT_EQ("SALES", Item<QLineEdit>(dialog, kNameEdit)->text());
  // The limit comes from DDV_MaxChars, which sets it during a load.
  EXPECT_EQ(8, Item<QLineEdit>(dialog, kNameEdit)->maxLength());
  EXPECT_EQ("8471", Item<QLineEdit>(dialog, kPortEdit)->text());
  EXPECT_TRUE(Item<QCheckBox>(dialog, kSecureCheck)->isChecked());
  EXPECT_TRUE(Item<QRadioButton>(dialog, kModeSecond)->isChecked());
  EXPECT_EQ(1, Item<QComboBox>(dialog, kKindCombo)->currentIndex());
  EXPECT_EQ("AS400B", Item<QComboBox>(dialog, kHostCombo)->currentText());
  EXPECT_EQ(1, Item<QListWidget>(dialog, kLibraryList)->currentRow());  // "qs" picks QSYS, ignoring case
  EXPECT_EQ("0.5", Item<QLineEdit>(dialog, kRatioEdit)->text());

  // Every entry below differs from what was loaded, so a field that the save skipped would keep
  // its old value and be noticed.
  Item<QLineEdit>(dialog, kNameEdit)->setText("HR");
  Item<QLineEdit>(dialog, kPortEdit)->setText(" 9000 ");
  Item<QCheckBox>(dialog, kSecureCheck)->setCheckState(Qt::PartiallyChecked);
  Item<QRadioButton>(dialog, kModeThird)->setChecked(true);
  Item<QComboBox>(dialog, kKindCombo)->setCurrentIndex(0);
  Item<QComboBox>(dialog, kHostCombo)->setEditText("NEWHOST");
  Item<QListWidget>(dialog, kLibraryList)->setCurrentRow(2);
  Item<QLineEdit>(dialog, kRatioEdit)->setText("0.25");
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_STREQ("HR", dialog.m_name);
  EXPECT_EQ(9000, dialog.m_port);
  EXPECT_EQ(2, dialog.m_secure);
  EXPECT_EQ(2, dialog.m_mode);
  EXPECT_EQ(0, dialog.m_kind);
  EXPECT_EQ("NEWHOST", dialog.m_host);
  EXPECT_EQ("QTEMP", dialog.m_library);
  // Compared exactly, which works because 0.25 has an exact binary form.
  EXPECT_EQ(0.25, dialog.m_ratio);
}

TEST(DataExchange, RadioGroupWithNoChoiceLoadsAndSavesMinusOne) {
  KvDialogTestApp();
  ConnectionDialog dialog;
  // This first load checks the second button, so the load of -1 below has a choice to clear.
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  dialog.m_mode = -1;
  ASSERT_TRUE(dialog.UpdateData(FALSE));
  for (int id : {kModeFirst, kModeSecond, kModeThird}) EXPECT_FALSE(Item<QRadioButton>(dialog, id)->isChecked()) << id;
  // Set to 0 so that the -1 expected after the save can only have come from the controls.
  dialog.m_mode = 0;
  ASSERT_TRUE(dialog.UpdateData(TRUE));
  EXPECT_EQ(-1, dialog.m_mode);
}

TEST(DataExchange, FailedCheckShowsWhyAndFocusesTheControl) {
  KvDialogTestApp();
  struct Case {
    int control;
    const char* typed;
    const char* message;
  };
  for (const Case& c : {Case{kPortEdit, "abc", "Please enter an integer."},
                        Case{kPortEdit, "70000", "Please enter an integer between 5000 and 65535."},
                        Case{kNameEdit, "TOOLONGNAME", "Please enter no more than 8 characters."},
                        Case{kRatioEdit, "x", "Please enter a number."},
                        Case{kRatioEdit, "2", "Please enter a number between 0 and 1."}}) {
    ConnectionDialog dialog;
    dialog.show();
    // Qt reports a focus widget only while the window is active, so the focus check below has to
    // wait for that.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    ASSERT_TRUE(dialog.UpdateData(FALSE));
    auto* edit = Item<QLineEdit>(dialog, c.control);
    // Loading limited the name to 8 characters, and setText would cut "TOOLONGNAME" to fit.
    // Lifting the limit lets all 11 characters reach the check made on saving.
    edit->setMaxLength(32767);
    edit->setText(c.typed);
    KvTakeCheckMessages();
    EXPECT_FALSE(dialog.UpdateData(TRUE)) << c.typed;
    // Exactly one message is expected: "abc" stops at the parse, so the range check after it never
    // adds a second.
    EXPECT_EQ(std::vector<QString>{c.message}, KvTakeCheckMessages()) << c.typed;
    EXPECT_EQ(edit, QApplication::focusWidget()) << c.typed;
    // The whole entry is selected, so typing replaces it.
    EXPECT_EQ(c.typed, edit->selectedText()) << c.typed;
  }
}

TEST(DataExchange, MissingOrWrongControlEndsTheExchangeWithoutAMessage) {
  KvDialogTestApp();
  struct Missing : CDialog {
    int control;
    // The only control is a line edit with id 1. Id 4242 therefore finds nothing, and id 1 finds a
    // widget that is no button, which DDX_Check cannot use.
    explicit Missing(int id) : CDialog(kTestDialog), control(id) { KvControl<QLineEdit>(this, 1); }
    void DoDataExchange(CDataExchange* pDX) override {
      int checked = 0;
      DDX_Check(pDX, control, checked);
    }
  };
  KvTakeCheckMessages();
  for (int id : {4242, 1}) {
    Missing dialog(id);
    EXPECT_FALSE(dialog.UpdateData(TRUE)) << id;
    // The control is looked up before the direction matters, so loading fails just as saving does.
    EXPECT_FALSE(dialog.UpdateData(FALSE)) << id;
  }
  EXPECT_TRUE(KvTakeCheckMessages().empty());
}

}  // namespace
