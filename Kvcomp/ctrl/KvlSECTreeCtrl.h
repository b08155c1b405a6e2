#pragma once
// The multi-column tree list: the tree control with a header, a filter of
// what it shows, its parent told when children load, and column widths kept
// in the program's profile.
#include "KvlTreeCtrl.h"

class KvlSECTreeCtrl : public KvlTreeCtrl {
public:
  explicit KvlSECTreeCtrl(QWidget* parent = nullptr);

  virtual void SortChildren(const QModelIndex& parent) {}
  // Returns 1; an item for which it returns 0 is left out.
  virtual int IncludeItem(const KvlListItem* item) { return 1; }

  // The registered "KestrovaBeginWait" and "KestrovaEndWait".
  static const unsigned nBeginWaitMsg;
  static const unsigned nEndWaitMsg;

protected:
  void keyPressEvent(QKeyEvent* event) override;
};

// Column widths in section "PreviousValues" of the program's profile,
// as "350,150,150"; a missing or out-of-range width restores as 350 for
// column 0 and 150 for the others.
void KvlSECTreeSaveColumnWidths(KvlItemView& tree, const char* key);
void KvlSECTreeRestoreColumnWidths(KvlItemView& tree, const char* key);
