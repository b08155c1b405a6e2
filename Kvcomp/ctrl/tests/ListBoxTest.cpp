/*
 * Checks the tab stops, the list box and the combo box through their string and item interfaces.
 * The tab stop tests use plain strings and compare measured widths, while the others fill the
 * boxes with items owned by an ItemPool. The pool is made before the boxes, because its
 * constructor creates the application that widgets need.
 */
#include "ControlsTestApp.h"
#include "KvlListBoxes.h"

#include <gtest/gtest.h>

namespace {

TEST(TabbedListBox, StopsWidenToFitAndNarrowWhenStringsGo) {
  KvControlsApp();
  KvlTabbedListBox box;
  box.AddString("ab\tshort");
  ASSERT_EQ(1, box.TabStops().Count());
  const int narrow = box.TabStops().DialogUnits()[0];
  box.AddString("a much longer first field\tx");
  const int wide = box.TabStops().DialogUnits()[0];
  EXPECT_GT(wide, narrow);
  EXPECT_GT(box.TabStops().Positions()[0], 0);
  box.AddString("ab\tthird");  // a short field never narrows a stop
  EXPECT_EQ(wide, box.TabStops().DialogUnits()[0]);
  box.DeleteString(1);
  // Only the long string needed the wide stop, so the stop falls back to the width that "ab"
  // needs.
  EXPECT_EQ(narrow, box.TabStops().DialogUnits()[0]);
  EXPECT_EQ(2, box.count());
}

TEST(TabStops, MoreTabsThanStopsAddStops) {
  KvControlsApp();
  QWidget owner;
  KvlTabStops stops(&owner);
  EXPECT_TRUE(stops.AdjustTabStops("a\tb\tc"));
  ASSERT_EQ(2, stops.Count());
  EXPECT_LT(stops.DialogUnits()[0], stops.DialogUnits()[1]);  // each stop counts from the one before
  EXPECT_FALSE(stops.AdjustTabStops("a\tb\tc"));
  const int fixed[] = {16, 40};
  stops.SetTabStops(2, fixed);
  EXPECT_EQ(16, stops.DialogUnits()[0]);
  // Dialog units become pixels in quarters of a character width: with an average width of 7, 40
  // units give 8 * 40 / 4 = 80 pixels.
  EXPECT_EQ((owner.fontMetrics().averageCharWidth() + 1) * 40 / 4, stops.Positions()[1]);
}

class ListBox : public ::testing::Test {
protected:
  ItemPool pool;
  KvlListBox box;
  void SetUp() override {
    KvlListItemArray items;
    for (const char* name : {"Orders", "customers", "ORDER_LINES", "Regions"}) items.Add(pool.Make(name));
    // The result is the index of the last row inserted, not the number of rows.
    EXPECT_EQ(3, box.InsertItems(items, -1));
  }
};

TEST_F(ListBox, FindsEntriesByTheirItemsText) {
  EXPECT_EQ(0, box.FindString(-1, "order"));
  // The search begins after the given row, so row 0 is passed over and "ORDER_LINES" is found.
  EXPECT_EQ(2, box.FindString(0, "ORDER"));
  EXPECT_EQ(0, box.FindString(2, "order"));  // wraps around
  EXPECT_EQ(-1, box.FindString(-1, "x"));
  EXPECT_EQ(1, box.FindStringExact(-1, "CUSTOMERS"));
  EXPECT_EQ(-1, box.FindStringExact(-1, "custom"));
  EXPECT_EQ(3, box.SelectString(-1, "reg"));
  EXPECT_EQ(3, box.currentRow());
  EXPECT_STREQ("Regions", box.GetListItem(3)->GetString());
}

TEST_F(ListBox, SelectedTextIntoAShortBuffer) {
  char buffer[5] = "????";
  EXPECT_EQ(-1, box.GetWindowText(buffer, sizeof buffer));
  box.setCurrentRow(2);
  // Five bytes hold four characters and the terminator, and the result counts only the characters.
  EXPECT_EQ(4, box.GetWindowText(buffer, sizeof buffer));
  EXPECT_STREQ("ORDE", buffer);
  KvlListItemArray selected;
  EXPECT_EQ(1, box.GetSelections(selected));
  EXPECT_STREQ("ORDER_LINES", selected[0]->GetString());
  box.LoadNewItems(KvlListItemArray());
  EXPECT_EQ(0, box.count());
}

TEST(ComboBox, EntriesCarryTheirItems) {
  ItemPool pool;
  KvlComboBox combo;
  KvlStringListItem* a = pool.Make("Alpha\tfirst");
  KvlStringListItem* b = pool.Make("Beta");
  combo.InsertItem(b, -1);
  // Inserting in front moves Beta to index 1, and its item has to move with it.
  combo.InsertItem(a, 0);
  EXPECT_EQ(a, combo.GetListItem(0));
  EXPECT_EQ("Alpha", combo.itemText(0));
  EXPECT_EQ(1, combo.SelectString(-1, "be"));
  EXPECT_EQ(1, combo.currentIndex());
  EXPECT_EQ(-1, combo.FindStringExact(-1, "alp"));
  EXPECT_EQ(0, combo.FindStringExact(-1, "ALPHA"));
  EXPECT_EQ(nullptr, combo.GetListItem(5));
}

}  // namespace
