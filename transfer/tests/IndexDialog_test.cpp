// The index definition dialog and the list tool bar beside its key list:
// the rules without a window, then the dialog driven offscreen.
#include "CIndexDefinitionDlg.h"
#include "TargetText.h"
#include "TransferTestApp.h"

#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

using IndexRules::KeyButtons;

// Kind numbers outside the known set fall back to Plain, as 5 does here, while 2 reads as
// UniqueWhereNotNull.
TEST(IndexRules, KindsDistinctValuesAndOrdersReadAsStored) {
  EXPECT_EQ(IndexRules::KnownType(5), CTargetIndex::Plain);
  EXPECT_EQ(IndexRules::KnownType(2), CTargetIndex::UniqueWhereNotNull);
  const struct {
    int type;
    long number;
    const char* shown;
  } shown[] = {{3, 0, "256"}, {3, 1000, "1000"}, {1, 1000, ""}};
  // Only kind 3 shows a count: a stored 0 is displayed as 256 and 1000 as itself, while kind 1
  // shows an empty text even though 1000 is passed in.
  for (const auto& c : shown) EXPECT_EQ(IndexRules::DistinctText(c.type, c.number), CString(c.shown));
  // Zero, empty and non-numeric text all end up as "256", so a typed value that is no usable count
  // never reaches the stored index as it stands.
  for (const char* text : {"0", "", "many"}) EXPECT_EQ(IndexRules::StoredDistinct(text), CString("256")) << text;
  EXPECT_EQ(IndexRules::StoredDistinct("1000"), CString("1000"));
  // Kind 3 has no key order: its text is empty even for an Ascending column, and its order code is
  // Unspecified even with the flag set.
  EXPECT_EQ(IndexRules::OrderText(0, CIndexColumn::Descending), CString("DESC"));
  EXPECT_EQ(IndexRules::OrderText(3, CIndexColumn::Ascending), CString(""));
  EXPECT_EQ(IndexRules::OrderCode(3, true), CIndexColumn::Unspecified);
}

// Names arrive as UTF-8, so the count has to come from the characters and not from the bytes: the
// first name has six non-ASCII bytes but counts 2. The same kanji counts 0 once the Japanese flag
// is off.
TEST(IndexRules, OnlyAJapaneseLocaleHasDoubleByteCharactersInAName) {
  const struct {
    const char* name;
    bool japanese;
    int doubleByte;
  } cases[] = {
      {"I_\xEF\xBC\xA1\xE6\x97\xA5", true, 2},  // fullwidth A and a kanji
      {"I_\xEF\xBD\xB1", true, 0},              // halfwidth katakana: one byte
      {"caf\xC3\xA9", true, 0},                 // not in the code page at all
      {"I_\xE6\x97\xA5", false, 0},
  };
  for (const auto& c : cases) EXPECT_EQ(IndexRules::DoubleByteCharacters(c.name, c.japanese), c.doubleByte) << c.name;
  // The length limit is inclusive, 128 passing and 129 failing. The three calls after these each
  // spoil one argument of an otherwise acceptable call: a second argument above zero, a third
  // argument of zero, or an empty name.
  EXPECT_TRUE(IndexRules::NameAcceptable(CString('N', 128), 0, 1));
  EXPECT_FALSE(IndexRules::NameAcceptable(CString('N', 129), 0, 1));
  EXPECT_FALSE(IndexRules::NameAcceptable("I_A", 1, 1));
  EXPECT_FALSE(IndexRules::NameAcceptable("I_A", 0, 0));
  EXPECT_FALSE(IndexRules::NameAcceptable("", 0, 1));
}

// Remove needs any selection at all, while the moves need exactly one selected row with room to
// go: row 0 of 3 can only go down, row 2 only up, and the only row of 1 neither way. Rows 0 and 2
// together leave just Remove.
TEST(IndexRules, TheKeyBarOffersWhatTheSelectionAllows) {
  const struct {
    int rows;
    std::vector<int> selected;
    bool remove, up, down;
  } cases[] = {
      {0, {}, false, false, false}, {1, {0}, true, false, false}, {3, {0}, true, false, true},
      {3, {1}, true, true, true},   {3, {2}, true, true, false},  {3, {0, 2}, true, false, false},
      {3, {}, false, false, false},
  };
  for (const auto& c : cases) {
    const KeyButtons states = IndexRules::KeyButtonStates(c.rows, c.selected);
    // The three flags are compared as one vector, so a failure prints the whole state of the bar
    // and not a single flag.
    EXPECT_EQ((std::vector<bool>{states.remove, states.up, states.down}), (std::vector<bool>{c.remove, c.up, c.down}))
        << c.rows << " rows";
  }
}

TEST(ListToolBar, EachPlacementPutsTheBarAtItsCorner) {
  // QRect takes a position and a size, and its own right() and bottom() would give 299 and 249,
  // one less than the edges named here.
  const QRect list(100, 100, 200, 150);  // left 100, top 100, right 300, bottom 250
  const struct {
    int placement;
    QRect bar;
  } cases[] = {
      {1, {100, 74, 72, 26}},  {2, {228, 74, 72, 26}},  {3, {301, 100, 72, 26}}, {4, {301, 224, 72, 26}},
      {5, {228, 250, 72, 26}}, {6, {100, 250, 72, 26}}, {7, {27, 224, 72, 26}},  {8, {27, 100, 72, 26}},
      {0, list},
  };
  // Three buttons make a bar of 72 by 26, 24 for each button. Above the list at its right edge the
  // bar starts at 300 - 72 = 228 and 100 - 26 = 74. Beside the list one pixel is left free, giving
  // x = 301 on the right and 100 - 72 - 1 = 27 on the left. Placement 0 returns the list's own
  // rectangle.
  for (const auto& c : cases) EXPECT_EQ(CListToolBar::BarRect(list, 3, c.placement), c.bar) << c.placement;
}

// The tests drive a real dialog: what happens inside the WhenModal callback runs while DoModal
// blocks, and the members checked afterwards are what the dialog left behind on closing.
class IndexDialog : public ::testing::Test {
protected:
  void SetUp() override { TransferTestAppWithTexts(); }
  QTreeWidget* Keys(CIndexDefinitionDlg& dialog) {
    return dialog.findChild<QTreeWidget*>(QString::number(CIndexDefinitionDlg::IDC_KEYS));
  }
  QTreeWidget* Columns(CIndexDefinitionDlg& dialog) {
    return dialog.findChild<QTreeWidget*>(QString::number(CIndexDefinitionDlg::IDC_COLUMNS));
  }
  // Controls carry their numeric id, written in decimal, as their Qt object name. The result is
  // null when no child of type W has that name, and the callers use it without a test, so both the
  // id and the type must match.
  template <class W>
  W* Control(CIndexDefinitionDlg& dialog, int id) {
    return dialog.findChild<W*>(QString::number(id));
  }
  static QStringList KeyRows(QTreeWidget* keys) {
    QStringList rows;
    // Name and order are joined by one blank, so a key without an order reads as its name with a
    // trailing blank, such as "REGION ".
    for (int i = 0; i < keys->topLevelItemCount(); ++i)
      rows << keys->topLevelItem(i)->text(0) + " " + keys->topLevelItem(i)->text(1);
    return rows;
  }
  // The target's columns with the numbers a session gave them.
  static CTargetColumnArray TargetColumns() {
    // The ids skip 3 on purpose of the checks: SOLD is in row 2 but has id 4, so a key that stored
    // a row number in place of the column's id would be noticed.
    const struct {
      const char* name;
      short type, precision, scale, id;
    } columns[] = {{"REGION", kTypeChar, 10, 0, 1}, {"AMOUNT", kTypeDecimal, 11, 2, 2}, {"SOLD", kTypeDate, 0, 0, 4}};
    CTargetColumnArray array;
    for (const auto& c : columns) {
      CTargetColumn column;
      column.m_strName = c.name;
      column.m_nSqlType = c.type;
      column.m_nPrecision = c.precision;
      column.m_nScale = c.scale;
      column.m_nColumnId = c.id;
      column.m_nColFlags = CTargetColumn::NullableFlag;
      array.Add(column);
    }
    return array;
  }
  // The keys are added in the order given, which is also the order in which the dialog lists them.
  static CTargetIndex Stored(const char* name, short kind, long distinct,
                             std::initializer_list<CIndexColumn> keys = {}) {
    CTargetIndex index;
    index.m_strName = name;
    index.m_nIndexType = kind;
    index.m_nDistinctValues = distinct;
    for (const CIndexColumn& key : keys) index.m_columns.Add(key);
    return index;
  }
  // Built anew for each test, since the framework constructs a fixture object per test.
  CTargetColumnArray m_columns = TargetColumns();
};

TEST_F(IndexDialog, AnUnknownKindOpensPlainAndColumnsAddedTwiceAreKeyedTwice) {
  const CTargetIndex stored = Stored("I_SALES1", 5, 9);
  CIndexDefinitionDlg dialog(m_columns, &stored, nullptr);
  // The callback must be set before DoModal, which does not return until the dialog closes, and
  // the callback itself has to close it through OnCommand.
  WhenModal([&](QWidget* window) {
    EXPECT_TRUE(Control<QRadioButton>(dialog, CIndexDefinitionDlg::IDC_INDEX)->isChecked());
    // m_bEncodedVectorAllowed is not set in this test, so the kind is not offered. The distinct
    // values field is disabled too, as the index opens as Plain.
    EXPECT_FALSE(Control<QRadioButton>(dialog, CIndexDefinitionDlg::IDC_ENCODED_VECTOR)->isEnabled());
    EXPECT_FALSE(Control<QLineEdit>(dialog, CIndexDefinitionDlg::IDC_DISTINCT)->isEnabled());
    EXPECT_FALSE(Control<QPushButton>(dialog, CIndexDefinitionDlg::IDC_ADD)->isEnabled());
    // The name is already filled in from the stored index, so it is the missing key that keeps OK
    // disabled.
    EXPECT_FALSE(Control<QPushButton>(dialog, IDOK)->isEnabled());
    QTreeWidget* columns = Columns(dialog);
    EXPECT_EQ(columns->topLevelItem(1)->text(1), "DECIMAL(11,2)");
    // Row 2 is selected before row 1, yet the keys come out as AMOUNT, then SOLD: Add follows the
    // order of the list and not the order of selection.
    columns->topLevelItem(2)->setSelected(true);
    columns->topLevelItem(1)->setSelected(true);
    Control<QRadioButton>(dialog, CIndexDefinitionDlg::IDC_DESCENDING)->click();
    Control<QPushButton>(dialog, CIndexDefinitionDlg::IDC_ADD)->click();
    // Only AMOUNT is added this time, which shows that the first Add cleared the selection;
    // otherwise SOLD would be keyed twice as well.
    columns->topLevelItem(1)->setSelected(true);
    Control<QRadioButton>(dialog, CIndexDefinitionDlg::IDC_ASCENDING)->click();
    Control<QPushButton>(dialog, CIndexDefinitionDlg::IDC_ADD)->click();
    EXPECT_EQ(KeyRows(Keys(dialog)), (QStringList{"AMOUNT DESC", "SOLD DESC", "AMOUNT ASC"}));
    EXPECT_TRUE(Control<QPushButton>(dialog, IDOK)->isEnabled());
    // The bar sits directly above the key list's right edge.
    EXPECT_EQ(dialog.ToolBar()->geometry(), CListToolBar::BarRect(Keys(dialog)->geometry(), 3, 2));
    EXPECT_EQ(dialog.ToolBar()->size(), QSize(72, 26));
    SaveWindowPicture(window, "index_definition");
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_nType, CTargetIndex::Plain);
  EXPECT_EQ(dialog.m_strName, CString("I_SALES1"));
  EXPECT_TRUE(dialog.m_strDistinctValues.IsEmpty());
  ASSERT_EQ(dialog.m_keys.GetSize(), 3);
  // The key holds the column's id 4, not its row 2.
  EXPECT_EQ(dialog.m_keys[1]->m_nColumnId, 4);
  EXPECT_EQ(dialog.m_keys[1]->m_nSort, CIndexColumn::Descending);
}

TEST_F(IndexDialog, AnEncodedVectorIndexStoresTwoHundredFiftySixForNoDistinctValues) {
  const struct {
    const char* typed;
    const char* stored;
  } cases[] = {{"0", "256"}, {"1000", "1000"}};
  for (const auto& c : cases) {
    const CTargetIndex stored =
        Stored("I_V", CTargetIndex::EncodedVector, 0, {{"REGION", CIndexColumn::Unspecified, 1}});
    CIndexDefinitionDlg dialog(m_columns, &stored, nullptr);
    // Set before DoModal so that the dialog opens with this kind available.
    dialog.m_bEncodedVectorAllowed = TRUE;
    WhenModal([&](QWidget*) {
      auto* distinct = Control<QLineEdit>(dialog, CIndexDefinitionDlg::IDC_DISTINCT);
      // The stored count is 0, and the field already shows its replacement, 256, before anything
      // is typed.
      EXPECT_EQ(distinct->text(), "256");
      EXPECT_FALSE(Control<QRadioButton>(dialog, CIndexDefinitionDlg::IDC_ASCENDING)->isEnabled());
      EXPECT_EQ(KeyRows(Keys(dialog)), QStringList{"REGION "});
      distinct->setText(c.typed);
      dialog.OnCommand(IDOK, 0);
    });
    // The typed "0" is turned into 256 again when OK is pressed, so both the opening and the
    // closing of the dialog apply the rule.
    ASSERT_EQ(dialog.DoModal(), IDOK);
    EXPECT_EQ(dialog.m_strDistinctValues, CString(c.stored));
    EXPECT_EQ(dialog.m_keys[0]->m_nSort, CIndexColumn::Unspecified);
  }
}

TEST_F(IndexDialog, LeavingEncodedVectorOrdersKeysAscendingAndEmptiesTheDistinctValues) {
  const CTargetIndex stored = Stored("I_V", CTargetIndex::EncodedVector, 500,
                                     {{"REGION", CIndexColumn::Unspecified, 1}, {"SOLD", CIndexColumn::Unspecified, 4}});
  CIndexDefinitionDlg dialog(m_columns, &stored, nullptr);
  dialog.m_bEncodedVectorAllowed = TRUE;
  WhenModal([&](QWidget*) {
    // Leaving the encoded vector kind changes both dependent values at once: the Unspecified keys
    // become Ascending, and the 500 in the distinct values field is cleared.
    Control<QRadioButton>(dialog, CIndexDefinitionDlg::IDC_UNIQUE)->click();
    EXPECT_EQ(KeyRows(Keys(dialog)), (QStringList{"REGION ASC", "SOLD ASC"}));
    EXPECT_TRUE(Control<QLineEdit>(dialog, CIndexDefinitionDlg::IDC_DISTINCT)->text().isEmpty());
    EXPECT_EQ(Keys(dialog)->selectedItems().size(), 2);
    // This box refines the Unique choice made above, and the two together give UniqueWhereNotNull.
    Control<QAbstractButton>(dialog, CIndexDefinitionDlg::IDC_WHERE_NOT_NULL)->click();
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_nType, CTargetIndex::UniqueWhereNotNull);
  EXPECT_TRUE(dialog.m_strDistinctValues.IsEmpty());
  EXPECT_EQ(dialog.m_keys[1]->m_nSort, CIndexColumn::Ascending);
}

TEST_F(IndexDialog, TheBarRemovesAndMovesKeysAndTheDeleteKeyRemovesToo) {
  // The middle number of each key is its sort: 1 is listed as ASC and 0 as DESC, as the rows below
  // show.
  const CTargetIndex stored = Stored("I_K", CTargetIndex::Plain, 0, {{"REGION", 1, 1}, {"AMOUNT", 0, 2}, {"SOLD", 1, 4}});
  CIndexDefinitionDlg dialog(m_columns, &stored, nullptr);
  WhenModal([&](QWidget*) {
    QTreeWidget* keys = Keys(dialog);
    CListToolBar* bar = dialog.ToolBar();
    EXPECT_EQ(keys->selectedItems().size(), 1);  // the first key
    EXPECT_TRUE(bar->IsButtonEnabled(CIndexDefinitionDlg::ID_REMOVE));
    EXPECT_FALSE(bar->IsButtonEnabled(CIndexDefinitionDlg::ID_UP));
    // REGION changes places with AMOUNT and stays selected in its new row 1. That is why Up
    // becomes enabled, and why the Remove that follows takes REGION and not AMOUNT.
    bar->Button(CIndexDefinitionDlg::ID_DOWN)->click();
    EXPECT_EQ(KeyRows(keys), (QStringList{"AMOUNT DESC", "REGION ASC", "SOLD ASC"}));
    EXPECT_TRUE(bar->IsButtonEnabled(CIndexDefinitionDlg::ID_UP));
    bar->Button(CIndexDefinitionDlg::ID_REMOVE)->click();
    EXPECT_EQ(KeyRows(keys), (QStringList{"AMOUNT DESC", "SOLD ASC"}));
    // The Delete key acts on the whole selection, here both remaining rows. With no keys left, OK
    // and Remove are disabled.
    keys->selectAll();
    QTest::keyClick(keys, Qt::Key_Delete);
    EXPECT_EQ(keys->topLevelItemCount(), 0);
    EXPECT_FALSE(Control<QPushButton>(dialog, IDOK)->isEnabled());
    EXPECT_FALSE(bar->IsButtonEnabled(CIndexDefinitionDlg::ID_REMOVE));
    dialog.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
}

TEST_F(IndexDialog, NamesAreTestedAndQuotedWhenTheyNeedIt) {
  CIndexDefinitionDlg dialog(m_columns, nullptr, nullptr);
  WhenModal([&](QWidget*) {
    auto* name = Control<QLineEdit>(dialog, CIndexDefinitionDlg::IDC_NAME);
    // A key is added first because OK also depends on one; from here on only the name decides
    // whether it is enabled.
    Columns(dialog)->topLevelItem(0)->setSelected(true);
    Control<QPushButton>(dialog, CIndexDefinitionDlg::IDC_ADD)->click();
    QTest::keyClicks(name, QString(129, 'N'));
    EXPECT_FALSE(Control<QPushButton>(dialog, IDOK)->isEnabled());
    name->clear();
    // A name with a blank is accepted as typed and gets its quotes only in the result, with no
    // message to the user.
    QTest::keyClicks(name, "my index");
    EXPECT_TRUE(Control<QPushButton>(dialog, IDOK)->isEnabled());
    dialog.OnCommand(IDOK, 0);
  });
  ASSERT_EQ(dialog.DoModal(), IDOK);
  EXPECT_EQ(dialog.m_strName, CString("\"my index\""));
  EXPECT_TRUE(TakeMessages().empty());
}

TEST_F(IndexDialog, AQuotedTableNameGivesNoDefaultIndexName) {
  CIndexDefinitionDlg dialog(m_columns, nullptr, nullptr);
  // A default name made of "I_", the quoted table name and a number. The dialog leaves the field
  // empty instead, and its message names what follows the "I_", including the final 1.
  dialog.m_strName = "I_\"Sales 2024\"1";
  dialog.m_bQuotedTableName = TRUE;
  WhenModal([&](QWidget*) {
    EXPECT_TRUE(Control<QLineEdit>(dialog, CIndexDefinitionDlg::IDC_NAME)->text().isEmpty());
    dialog.OnCommand(IDCANCEL, 0);
  });
  EXPECT_EQ(dialog.DoModal(), IDCANCEL);
  EXPECT_EQ(TakeMessages(), std::vector<QString>{"Default index name not generated.\r\nTable name \"Sales 2024\"1 would "
                                                 "cause a syntax error\r\nwhen used as part of the index name."});
}

}  // namespace
