// The editors' list controls, the add prompt and the three-state box, as real
// widgets offscreen: texts cut at a character boundary, headings that sort
// only with a sort function, the prompt's box stored whichever button ends
// it, clicks that never reach the indeterminate state, and a list that never
// keeps the focus. With KV_PICTURE_DIR set, a picture of the prompt is saved there.
#include "ConsoleTestApp.h"

#include <KvlStringListItem.h>
#include <PelAddPrompt.h>
#include <PelDataListCtrl.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

namespace {

// Reads what the model hands to the view, so the text is seen after any cut.
QString Shown(KvlListCtrl& list, int row, int column) {
  return list.Model()->index(row, column).data().toString();
}

TEST(ListControls, LongTextsAreCutBeforeTheBufferEndWithoutSplittingACharacter) {
  ConsoleApp();
  const std::string e("\xc3\xa9"), ri("\xe6\x97\xa5");  // two and three bytes
  // The cut keeps at most 256 bytes and adds three dots, 259 in all, which leaves room for the
  // terminator in 260. The letters in front shift the longer characters so that byte 256 falls
  // inside one: 1 + 127 * 2 = 255 and 2 + 84 * 3 = 254, while one character more would end at byte
  // 257 in both cases.
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {std::string(259, 'a'), std::string(259, 'a')},  // fits with its terminator
      {std::string(260, 'a'), std::string(256, 'a') + "..."},
      {"a" + [&] { std::string s; for (int i = 0; i < 150; ++i) s += e; return s; }(),
       "a" + [&] { std::string s; for (int i = 0; i < 127; ++i) s += e; return s; }() + "..."},
      {"ab" + [&] { std::string s; for (int i = 0; i < 100; ++i) s += ri; return s; }(),
       "ab" + [&] { std::string s; for (int i = 0; i < 84; ++i) s += ri; return s; }() + "..."},
  };
  PelDataListCtrl list;
  list.Create(nullptr);
  // The list keeps pointers to items it does not own, so the test holds them until the model is
  // cleared.
  std::vector<std::unique_ptr<KvlStringListItem>> items;
  for (const auto& c : cases) {
    items.push_back(std::make_unique<KvlStringListItem>(c.text.c_str()));
    KvlListInsertItem(list, items.back().get(), -1, FALSE);
  }
  for (size_t i = 0; i < std::size(cases); ++i) {
    const QString shown = Shown(list, static_cast<int>(i), 0);
    EXPECT_EQ(QString::fromStdString(cases[i].shown), shown) << i;
    EXPECT_FALSE(shown.contains(QChar::ReplacementCharacter)) << i;
  }
  // Columns show their field index's text; a column without an index none.
  KvlStringListItem row("name\tlong field");
  PelDataListCtrl fields;
  fields.Create(nullptr);
  fields.InsertColumn(1, "Field");
  fields.InsertColumn(2, "None");
  fields.AddColumnIndex(0);
  fields.AddColumnIndex(1);
  KvlListInsertItem(fields, &row, -1, FALSE);
  EXPECT_EQ(QString("name"), Shown(fields, 0, 0));
  EXPECT_EQ(QString("long field"), Shown(fields, 0, 1));
  EXPECT_EQ(QString(), Shown(fields, 0, 2));
  // The items are destroyed before the lists, being declared after them or held by the test, so
  // the models let go of them first.
  fields.Model()->Clear();
  list.Model()->Clear();
}

TEST(ListControls, AHeadingSortsByItsFieldOnlyWithASortFunction) {
  ConsoleApp();
  KvlStringListItem b("beta\tx"), a("Alpha\tZ"), c("gamma\ty");
  PelDataListCtrl list;
  list.Create(nullptr);
  list.InsertColumn(1, "Value");
  list.AddColumnIndex(0);
  list.AddColumnIndex(1);
  for (KvlStringListItem* item : {&b, &a, &c}) KvlListInsertItem(list, item, -1, FALSE);
  // The list gets a size and is shown, so that its header has sections that can be clicked.
  list.resize(400, 200);
  list.show();
  const auto order = [&list] {
    QStringList names;
    for (int row = 0; row < list.GetItemCount(); ++row) names << Shown(list, row, 0);
    return names;
  };
  const auto click = [&list](int column) {
    QHeaderView* header = list.header();
    // Mouse events of a header arrive at its viewport. The point lies 5 pixels inside the section,
    // at half height.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {},
                      QPoint(header->sectionViewportPosition(column) + 5, header->height() / 2));
  };
  // Without a sort function the click leaves the order in which the items were inserted.
  click(1);
  EXPECT_EQ((QStringList{"beta", "Alpha", "gamma"}), order());
  list.SetSortFunction(PelListCompareItems);
  click(1);  // field 1, without regard to case: x, y, Z
  EXPECT_EQ((QStringList{"beta", "gamma", "Alpha"}), order());
  click(0);
  EXPECT_EQ((QStringList{"Alpha", "beta", "gamma"}), order());
  list.SetSortFunction(nullptr);
  // Sorting by field 1 would give beta, gamma, Alpha; the unchanged order shows that the click no
  // longer sorts.
  click(1);
  EXPECT_EQ((QStringList{"Alpha", "beta", "gamma"}), order());
  list.Model()->Clear();
}

TEST(ListControls, TheAddPromptStoresItsBoxWhicheverButtonEndsIt) {
  ConsoleApp();
  const struct {
    bool uncheck;
    int button;
    const char* stored;
  } cases[] = {{true, IDCANCEL, "No"}, {false, IDCANCEL, "Yes"}, {true, IDOK, "No"}, {false, IDOK, "Yes"}};
  for (const auto& c : cases) {
    // The value stored beforehand is the opposite of the one expected, so a match proves that the
    // prompt wrote it, on Cancel as well.
    SetProfile("Preferences", "AlwaysShowAddPrompt", c.uncheck ? "Yes" : "No");
    bool startedChecked = false;
    // The prompt is modal and returns only when a button ends it, so the box is read and changed
    // from inside this answerer.
    ModalAnswerer answer([&](QWidget* modal) {
      auto* box = modal->findChild<QCheckBox*>(QString::number(PelAddPromptDlg::IDC_ALWAYS_SHOW));
      startedChecked = box->isChecked();
      if (const char* folder = std::getenv("KV_PICTURE_DIR")) modal->grab().save(QString(folder) + "/add-prompt.png");
      if (c.uncheck) box->setChecked(false);
      modal->findChild<QPushButton*>(QString::number(c.button))->click();
    });
    EXPECT_EQ(c.button, PelShowAddPrompt(nullptr)) << c.stored;
    EXPECT_EQ(1, answer.Count());
    // The box starts checked even where "No" was stored, so leaving it alone stores "Yes".
    EXPECT_TRUE(startedChecked);
    EXPECT_EQ(QString(c.stored), Profile("Preferences", "AlwaysShowAddPrompt"));
    EXPECT_EQ(c.stored[0] == 'Y', PelGetAlwaysShowAddPrompt() != 0);
  }
}

TEST(ListControls, ClicksNeverLeadToTheIndeterminateState) {
  ConsoleApp();
  PelTriStateButton box;
  box.setText("Box");
  box.show();
  // Code may still set the indeterminate state. The first click leads from it to unchecked, and
  // from then on clicks switch between the two plain states.
  box.setCheckState(Qt::PartiallyChecked);
  std::vector<Qt::CheckState> states;
  for (int i = 0; i < 4; ++i) {
    QTest::mouseClick(&box, Qt::LeftButton);
    states.push_back(box.checkState());
  }
  EXPECT_EQ((std::vector<Qt::CheckState>{Qt::Unchecked, Qt::Checked, Qt::Unchecked, Qt::Checked}), states);
  // The keyboard follows the same rule: the last click left the box checked, so the space bar
  // unchecks it.
  QTest::keyClick(&box, Qt::Key_Space);
  EXPECT_EQ(Qt::Unchecked, box.checkState());
}

TEST(ListControls, TheDisabledListHandsTheFocusBack) {
  ConsoleApp();
  QWidget window;
  auto* layout = new QHBoxLayout(&window);
  auto* edit = new QLineEdit(&window);
  edit->setAccessibleName("Entry");
  auto* list = new PelDisabledListCtrl(&window);
  layout->addWidget(edit);
  layout->addWidget(list);
  KvlStringListItem item("row");
  KvlListInsertItem(*list, &item, -1, FALSE);
  window.show();
  window.activateWindow();
  // A widget gets the keyboard focus only in an active window, so the test waits for that before
  // it sets the focus.
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
  edit->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return edit->hasFocus(); }, 2000));
  // The click goes to the middle of a real row, where an ordinary list would take the focus.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->Model()->index(0, 0)).center());
  EXPECT_TRUE(edit->hasFocus());
  // A focus set by code must go back to the entry field just like one that comes from a click.
  list->setFocus();
  EXPECT_TRUE(edit->hasFocus());
  EXPECT_FALSE(list->hasFocus());
  // The background takes the colour of a button, so the list does not look like a field for input.
  EXPECT_EQ(list->palette().color(QPalette::Button), list->palette().color(QPalette::Base));
  // The item is declared after the window and is destroyed before it, so the list must let go of
  // it first.
  list->Model()->Clear();
}

}  // namespace
