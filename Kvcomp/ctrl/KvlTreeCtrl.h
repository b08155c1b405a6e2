#pragma once
// The tree control: KvlListItems as a hierarchy whose branches load their
// children once, when first opened.
#include "KvlItemView.h"

class KvlTreeCtrl : public KvlItemView {
public:
  explicit KvlTreeCtrl(QWidget* parent = nullptr);

  // Makes the control a child of parent at rect, then calls Initialize().
  BOOL Create(QWidget* parent, const QRect& rect = QRect());

  virtual void Initialize() {}
  // row -1 appends under parent (the int argument is not used).
  virtual QModelIndex InsertItem(const KvlListItem* item, int unused, const QModelIndex& parent = QModelIndex(),
                                 int row = -1);
  virtual QModelIndex InsertItems(const KvlListItemArray& items, int unused, const QModelIndex& parent = QModelIndex(),
                                  int row = -1);

  void SetExpandOnDemand(int on) { Model()->SetExpandOnDemand(on != 0); }
  BOOL SelectChild(const KvlListItem* item);
  using KvlItemView::GetListItem;
  BOOL DeleteChildren(const QModelIndex& parent);
};

// The tree control as a frame's view.
class KvlTreeView : public KvlTreeCtrl {
public:
  explicit KvlTreeView(QWidget* parent = nullptr) : KvlTreeCtrl(parent) {}
};

// Functions on any tree whose items hold list items.
QModelIndex KvlTreeInsertItem(KvlItemView& tree, const KvlListItem* item, int unused, const QModelIndex& parent,
                              int row);
QModelIndex KvlTreeInsertItems(KvlItemView& tree, const KvlListItemArray& items, int unused,
                               const QModelIndex& parent, int row);
// The child of the selected item that holds item, or whose text is text
// (case-sensitive unless noCase); invalid when nothing is selected or none matches.
QModelIndex KvlTreeFindChild(const KvlItemView& tree, const KvlListItem* item);
QModelIndex KvlTreeFindChild(const KvlItemView& tree, const char* text, BOOL noCase = FALSE);
// Selects the child of the selected item that holds item, opens and shows
// it; TRUE when it opened now.
BOOL KvlTreeSelectChild(KvlItemView& tree, const KvlListItem* item);
KvlListItem* KvlTreeGetListItem(const KvlItemView& tree, const QModelIndex& index);
// Removes the children (their items stay); the next opening asks again.
BOOL KvlTreeDeleteChildren(KvlItemView& tree, const QModelIndex& parent);
int KvlTreeGetChildren(const KvlItemView& tree, const QModelIndex& parent, KvlListItemArray& items);
BOOL KvlTreeRedrawItemText(KvlItemView& tree, const QModelIndex& index);
void KvlTreeShowSelectionAlways(KvlItemView& tree, BOOL on);
