// The demonstration's catalog in the list model, sorted as the demonstration
// sorts it when a heading is clicked: by the items' own comparison.
#include "DemoItems.h"

#include "KvlListItemModel.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DemoCatalog, RowCountsSortAsNumbersAndNamesAsText) {
  const auto catalog = MakeDemoCatalog();
  KvlListItemArray tables;
  catalog.front()->GetChildren(tables, nullptr, 0, nullptr);  // SALESLIB
  KvlListItemModel model;
  for (int i = 0; i < tables.GetSize(); ++i) model.InsertItem(tables[i]);
  auto names = [&model] {
    std::vector<std::string> shown;
    for (int row = 0; row < model.rowCount(); ++row)
      shown.emplace_back(model.Item(model.index(row, 0))->GetString());
    return shown;
  };
  struct Case {
    int field;
    Qt::SortOrder order;
    std::vector<std::string> names;
  } cases[] = {
      {kRowsField, Qt::AscendingOrder, {"REGIONS", "CUSTOMERS", "ORDERS", "ORDERS_V"}},  // 12, 8210, 125400, none
      {kRowsField, Qt::DescendingOrder, {"ORDERS_V", "ORDERS", "CUSTOMERS", "REGIONS"}},
      {0, Qt::AscendingOrder, {"CUSTOMERS", "ORDERS", "ORDERS_V", "REGIONS"}},
  };
  for (const Case& c : cases) {
    model.SortByItems(c.field, c.order);
    EXPECT_EQ(names(), c.names) << c.field << " " << c.order;
  }
}

}  // namespace
