/*
 * Builds the demonstration's rows as a tree in which each item owns its children, and compares two
 * rows for sorting. GetChildren hands out plain pointers, so the lists and trees filled from it
 * depend on the catalog staying alive. The caller of MakeDemoCatalog owns the libraries and,
 * through them, the tables and columns.
 */
#include "DemoItems.h"

#include "KvlListItemModel.h"

#include <cstdlib>

// The child is a separate heap object, so the returned pointer stays good when later additions
// make the vector grow.
DemoItem* DemoItem::Add(const char* record, UINT image) {
  m_children.push_back(std::make_unique<DemoItem>(record, image));
  return m_children.back().get();
}

BOOL DemoItem::GetChildren(KvlListItemArray& array, CWnd*, int, KvlWaitCallBackData*) {
  for (const auto& child : m_children) array.Add(child.get());
  return TRUE;
}

int DemoItem::CompareFunction(KvlListItem* other, int field) {
  if (field != kRowsField) return KvlListCompareItemsFunc(this, other, field);
  // The references returned by GetField live until the next call on the item.
  const CString mine = GetField(field);
  const CString theirs = other->GetField(field);
  // One empty side decides at once: "" against "12" gives 1, so the empty count comes after. Two
  // empty fields both read as 0 below and compare equal.
  if (mine.IsEmpty() != theirs.IsEmpty()) return mine.IsEmpty() ? 1 : -1;
  const long long a = std::atoll(mine);
  const long long b = std::atoll(theirs);
  return a < b ? -1 : a > b ? 1 : 0;
}

std::vector<std::unique_ptr<DemoItem>> MakeDemoCatalog() {
  std::vector<std::unique_ptr<DemoItem>> libraries;
  // Adds a top-level item and returns it, so that tables can be hung under it.
  auto library = [&](const char* record) {
    libraries.push_back(std::make_unique<DemoItem>(record, kFolderImage));
    return libraries.back().get();
  };
  DemoItem* sales = library("SALESLIB\tLibrary\t\tSales data mart");
  DemoItem* orders = sales->Add("ORDERS\tTable\t125400\tCustomer orders, one row per order line", kTableImage);
  orders->Add("ORDER_ID\tDECIMAL(9,0)\t\tOrder number", kColumnImage);
  orders->Add("CUSTOMER\tCHAR(10)\t\tCustomer number", kColumnImage);
  orders->Add("AMOUNT\tDECIMAL(11,2)\t\tLine amount", kColumnImage);
  DemoItem* customers = sales->Add("CUSTOMERS\tTable\t8210\tCustomer master", kTableImage);
  customers->Add("CUSTOMER\tCHAR(10)\t\tCustomer number", kColumnImage);
  customers->Add("NAME\tCHAR(40)\t\tCustomer name", kColumnImage);
  sales->Add("REGIONS\tTable\t12\tSales regions", kTableImage);
  sales->Add("ORDERS_V\tView\t\tOpen orders by region", kTableImage);
  DemoItem* stock = library("STOCKLIB\tLibrary\t\tWarehouse stock");
  stock->Add("ITEMS\tTable\t40200\tStock items", kTableImage);
  stock->Add("MOVES\tTable\t982113\tStock movements", kTableImage);
  stock->Add("BINS\tTable\t3300\tStorage bins", kTableImage);
  library("QGPL\tLibrary\t\tGeneral purpose library");
  return libraries;
}
