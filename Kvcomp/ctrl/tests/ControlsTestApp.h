#pragma once
#include "KvlListItemTip.h"
#include "KvlSharedImageList.h"
#include "KvlStringListItem.h"
#include "KvlWinApp.h"

#include <memory>
#include <vector>

// The test program's application with its shared image list, tip manager
// and resources (icons 100 and 101, and menu 500: a popup of commands 501
// and 502).
KvlWinApp* KvControlsApp();

// Items owned by the test.
class ItemPool {
public:
  // Made first in the fixtures, so the application exists before their widgets.
  ItemPool() { KvControlsApp(); }
  KvlStringListItem* Make(const char* record, UINT resource = 100) {
    m_items.push_back(std::make_unique<KvlStringListItem>(record, resource));
    return m_items.back().get();
  }

private:
  std::vector<std::unique_ptr<KvlStringListItem>> m_items;
};
