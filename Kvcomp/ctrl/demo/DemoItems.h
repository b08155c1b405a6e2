#pragma once
// Sample catalog rows for the demonstration: libraries holding tables
// holding columns, each a tab-separated record "name\ttype\trows\tdescription".
#include "KvlStringListItem.h"
#include "KvlListItemArray.h"

#include <memory>
#include <vector>

enum : UINT { kFolderImage = 100, kTableImage = 101, kColumnImage = 102, kDemoMenu = 600 };
enum : int { kRowsField = 2 };

class DemoItem : public KvlStringListItem {
public:
  DemoItem(const char* record, UINT image) : KvlStringListItem(record, image) {}
  DemoItem* Add(const char* record, UINT image);
  BOOL HasChildren() const override { return !m_children.empty(); }
  BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
  using KvlStringListItem::GetChildren;
  // The description field is the tip.
  BOOL GetToolTip(CString& tip) const override { return GetField(3, tip); }
  // Row counts sort as numbers, the other fields as text; empty fields last.
  int CompareFunction(KvlListItem* other, int field) override;

private:
  std::vector<std::unique_ptr<DemoItem>> m_children;
};

// The sample catalog: a few libraries with their tables and columns.
std::vector<std::unique_ptr<DemoItem>> MakeDemoCatalog();
