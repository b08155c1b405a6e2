#pragma once
// The multi-column tree list: the tree control with a header, a filter of
// what it shows, its parent told when children load and when Return opens or
// closes an item (NM_RETURN), reloads put off while rows are in use, and
// column widths kept in the program's profile.
#include "KvlTreeCtrl.h"

#include <QStringList>

class KvlSECTreeCtrl : public KvlTreeCtrl {
public:
  explicit KvlSECTreeCtrl(QWidget* parent = nullptr);

  virtual void SortChildren(const QModelIndex& parent) {}
  // Returns 1; an item for which it returns 0 is left out.
  virtual int IncludeItem(const KvlListItem* item) { return 1; }

  // The registered "KestrovaBeginWait" and "KestrovaEndWait".
  static const unsigned nBeginWaitMsg;
  static const unsigned nEndWaitMsg;
  // The registered "KestrovaReloadTree": a reload put off until then.
  static const unsigned nReloadMsg;

  // While a walk runs or a branch's children load, events run (a server is
  // waited for) and the rows in use must stay. A derived tree walks only when
  // not busy and calls PutOffReload in place of a reload; Reload then comes
  // from a posted message once nothing is under way.
  bool IsBusy() const { return m_busy > 0; }
  void BeginBusy() { ++m_busy; }
  void EndBusy();
  void PutOffReload() { m_reloadPending = true; }

protected:
  virtual void Reload() {}
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

private:
  int m_busy = 0;
  bool m_reloadPending = false;
};

// The tree-list names of the tree functions; one implementation serves the
// tree and the tree list alike.
inline QModelIndex KvlSECTreeInsertItem(KvlItemView& tree, const KvlListItem* item, int unused,
                                        const QModelIndex& parent, int row) {
  return KvlTreeInsertItem(tree, item, unused, parent, row);
}
inline QModelIndex KvlSECTreeInsertItems(KvlItemView& tree, const KvlListItemArray& items, int unused,
                                         const QModelIndex& parent, int row) {
  return KvlTreeInsertItems(tree, items, unused, parent, row);
}
inline QModelIndex KvlSECTreeFindChild(const KvlItemView& tree, const KvlListItem* item) {
  return KvlTreeFindChild(tree, item);
}
inline QModelIndex KvlSECTreeFindChild(const KvlItemView& tree, const char* text, BOOL noCase) {
  return KvlTreeFindChild(tree, text, noCase);
}
inline BOOL KvlSECTreeSelectChild(KvlItemView& tree, const KvlListItem* item) { return KvlTreeSelectChild(tree, item); }
inline KvlListItem* KvlSECTreeGetListItem(const KvlItemView& tree, const QModelIndex& index) {
  return KvlTreeGetListItem(tree, index);
}
inline BOOL KvlSECTreeDeleteChildren(KvlItemView& tree, const QModelIndex& parent) {
  return KvlTreeDeleteChildren(tree, parent);
}
inline int KvlSECTreeGetChildren(const KvlItemView& tree, const QModelIndex& parent, KvlListItemArray& items) {
  return KvlTreeGetChildren(tree, parent, items);
}
inline BOOL KvlSECTreeRedrawItemText(KvlItemView& tree, const QModelIndex& index) {
  return KvlTreeRedrawItemText(tree, index);
}
inline void KvlSECTreeShowSelectionAlways(KvlItemView& tree, BOOL on) { KvlTreeShowSelectionAlways(tree, on); }

// Column widths in section "PreviousValues" of the program's profile,
// as "350,150,150"; a missing or out-of-range width restores as 350 for
// column 0 and 150 for the others.
void KvlSECTreeSaveColumnWidths(KvlItemView& tree, const char* key);
void KvlSECTreeRestoreColumnWidths(KvlItemView& tree, const char* key);
// Columns under their headings, left-aligned, at the first widths given;
// widths an earlier run stored under key take their place.
void KvlSECTreeSetUpColumns(KvlItemView& tree, const QStringList& headings, const QList<int>& widths,
                            const char* key);
