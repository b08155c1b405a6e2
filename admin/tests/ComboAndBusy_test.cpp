// The multi-column combo box, and the busy state of the data property sheet
// and the data dialog.
#include "ConsoleTestApp.h"

#include <PelComboBox.h>
#include <PelDataSheets.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Every test starts from the same four entries, numbered 0 to 3, whose columns are split by tabs.
// "B" is also the start of "Beta", so a search for "b" has two prefix matches but one exact match.
class Combo : public ::testing::Test {
protected:
  void SetUp() override {
    for (const char* entry : {"A\t1", "B\t2", "Beta\tlonger second column", "c"}) m_combo.AddString(entry);
  }
  // Members are initialised in the order they are declared, so this one must stay above m_combo:
  // Qt refuses to build a widget without an application object.
  bool m_app = ConsoleApp() != nullptr;  // before the first widget
  PelComboBox m_combo;
};

TEST_F(Combo, TheFieldAndTheItemQueriesGiveColumnZeroAndTheListEveryColumn) {
  m_combo.setCurrentIndex(1);
  EXPECT_EQ("B", m_combo.currentText());
  EXPECT_STREQ("A", m_combo.GetLBText(0));
  EXPECT_EQ("B\t2", m_combo.itemData(1, PelComboBox::kFullTextRole).toString());
  CString text;
  m_combo.GetText(text);
  EXPECT_STREQ("B", text);
  m_combo.setCurrentIndex(-1);
  m_combo.GetText(text);
  EXPECT_STREQ("", text);
}

TEST_F(Combo, SearchesAreCaseInsensitiveOnColumnZeroAndWrapOnce) {
  // A search begins at the entry after start and comes back round to it last; -1 begins at the
  // top. With start 1 and "b", the prefix search looks at 2 first and finds "Beta", while the
  // exact search passes 2, 3 and 0 and ends on 1 itself. "1" stands only in a second column, so it
  // finds nothing.
  const struct {
    int start;
    const char* text;
    int prefix, exact;
  } cases[] = {{-1, "b", 1, 1}, {1, "b", 2, 1}, {2, "b", 1, 1}, {-1, "BETA", 2, 2},
               {-1, "1", -1, -1}, {-1, "c", 3, 3}, {3, "a", 0, 0}, {-1, "Be", 2, -1}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.prefix, m_combo.FindString(c.start, c.text)) << c.start << " " << c.text;
    EXPECT_EQ(c.exact, m_combo.FindStringExact(c.start, c.text)) << c.start << " " << c.text;
  }
  m_combo.setCurrentIndex(0);
  // A search that fails must leave the selection alone, not clear it.
  EXPECT_EQ(-1, m_combo.SelectString(-1, "zz"));
  EXPECT_EQ(0, m_combo.currentIndex());
  EXPECT_EQ(2, m_combo.SelectString(1, "b"));
  EXPECT_EQ(2, m_combo.currentIndex());
}

TEST_F(Combo, TheDroppedWidthFollowsTheWidestEntryAndShrinksAfterDeletion) {
  const int wide = m_combo.DroppedWidth();
  EXPECT_GT(wide, 0);
  // Deleting from the end keeps the lower indexes valid. The widest entry is number 2, so the
  // width can shrink only after the second call.
  EXPECT_EQ(3, m_combo.DeleteString(3));  // the entries left
  EXPECT_EQ(2, m_combo.DeleteString(2));
  EXPECT_LT(m_combo.DroppedWidth(), wide);
  EXPECT_EQ(-1, m_combo.DeleteString(7));
}

// A dialog with one editable combo, to bind it; on the messages template, whose
// list and label ids it takes so that the label's text comes from the template.
class ComboDialog : public PelDataDialog {
public:
  // The object names are the control ids as decimal text; 1501 is also the id that DoDataExchange
  // passes on.
  ComboDialog() : PelDataDialog(1231, nullptr), m_combo(new PelComboBox(this)) {
    auto* label = new QLabel(this);
    label->setObjectName("1503");
    label->setBuddy(m_combo);
    m_combo->setObjectName("1501");
    m_combo->setEditable(true);
    for (const char* entry : {"QSECOFR\tSecurity officer", "QPGMR\tProgrammer"}) m_combo->AddString(entry);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_combo);
  }
  // Runs in both directions: UpdateData(FALSE) loads the combo from m_value, UpdateData(TRUE)
  // saves it back.
  void DoDataExchange(CDataExchange* pDX) override { DDX_PelComboText(pDX, 1501, m_value); }
  PelComboBox* m_combo;
  CString m_value;
};

TEST_F(Combo, CancellingAnOpenDropDownKeepsTheTextShownBeforeIt) {
  for (bool editable : {false, true}) {
    m_combo.setEditable(editable);
    if (editable) m_combo.lineEdit()->setAccessibleName("Entry");  // the combo is its own window here
    m_combo.setCurrentIndex(1);
    // "typed" differs from entry 1, so putting back the index alone would not pass: the edited
    // text has to return too.
    if (editable) m_combo.setEditText("typed");
    const QString before = m_combo.currentText();
    m_combo.show();
    m_combo.showPopup();
    QAbstractItemView* list = m_combo.view();
    ASSERT_TRUE(list->isVisible());
    // Moves the highlight to "Beta" without accepting it, so Escape has a change to throw away.
    list->setCurrentIndex(list->model()->index(2, 0));
    QTest::keyClick(list, Qt::Key_Escape);
    EXPECT_FALSE(list->isVisible());
    EXPECT_EQ(before, m_combo.currentText()) << editable;
    EXPECT_EQ(1, m_combo.currentIndex()) << editable;
  }
}

TEST(ComboExchange, LoadingSelectsByPrefixOrTakesTheTextAndSavingGivesColumnZero) {
  ConsoleApp();
  ComboDialog dialog;
  // No entry equals "qpg", but it starts QPGMR at index 1 when case is ignored. The save then
  // gives the entry's own spelling, not the text loaded.
  dialog.m_value = "qpg";
  dialog.UpdateData(FALSE);
  EXPECT_EQ(1, dialog.m_combo->currentIndex());
  dialog.UpdateData(TRUE);
  EXPECT_STREQ("QPGMR", dialog.m_value);
  dialog.m_value = "NEWUSER";
  dialog.UpdateData(FALSE);
  EXPECT_EQ("NEWUSER", dialog.m_combo->currentText());
  dialog.m_combo->setEditText("TYPED\tNOT SHOWN");
  dialog.UpdateData(TRUE);
  EXPECT_STREQ("TYPED", dialog.m_value);
}

TEST(DataBases, TheSheetAndTheDialogAreBusyBetweenBeginAndEnd) {
  ConsoleApp();
  ComboDialog dialog;
  PelDataPropertySheet sheet("Sheet", nullptr, 0);
  ModalAnswerer answer([&](QWidget* modal) {
    // A failed ASSERT here leaves only this lambda, so the reject() below still runs and DoModal()
    // returns.
    auto check = [](QWidget* window, const PelWaitAnimation& wait, auto begin, auto end) {
      QProgressBar* animation = window->findChild<QProgressBar*>("666");
      ASSERT_NE(nullptr, animation);
      // Measured from the bottom edge: in a window 300 high the animation starts at 260 and ends 3
      // pixels above the edge.
      EXPECT_EQ(QRect(4, window->height() - 40, 37, 37), animation->geometry());
      EXPECT_FALSE(animation->isVisible()) << "idle, it is no empty box";
      begin();
      EXPECT_TRUE(wait.IsBusy());
      EXPECT_FALSE(window->isEnabled());
      // A QProgressBar with minimum and maximum 0 shows endless movement; a maximum of 1 stops it.
      EXPECT_EQ(0, animation->maximum());
      EXPECT_TRUE(animation->isVisible());
      end();
      EXPECT_TRUE(window->isEnabled());
      EXPECT_EQ(1, animation->maximum());
      EXPECT_FALSE(animation->isVisible());
    };
    if (modal == &dialog)
      check(&dialog, dialog.Wait(), [&] { dialog.BeginBusy(); }, [&] { dialog.EndBusy(); });
    else
      check(&sheet, sheet.Wait(), [&] { sheet.BeginBusy(); }, [&] { sheet.EndBusy(); });
    static_cast<QDialog*>(modal)->reject();
  });
  dialog.DoModal();
  sheet.DoModal();
  EXPECT_EQ(2, answer.Count());
}

TEST(DataBases, ASheetIsBusyBeforeItIsFirstShown) {
  ConsoleApp();
  PelDataPropertySheet sheet("Sheet", nullptr, 0);
  // The sheet has no visible window yet, so the application's override cursor is what shows the
  // wait. It has to be gone after EndBusy, or it would stay for the tests that follow.
  sheet.BeginBusy();
  EXPECT_TRUE(sheet.Wait().IsBusy());
  EXPECT_NE(nullptr, QApplication::overrideCursor());
  sheet.EndBusy();
  EXPECT_FALSE(sheet.Wait().IsBusy());
  EXPECT_EQ(nullptr, QApplication::overrideCursor());
}

}  // namespace
