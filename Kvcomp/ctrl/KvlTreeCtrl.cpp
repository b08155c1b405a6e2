/*
 * Inserts, finds, opens and removes rows that hold list items. The work is done in free functions
 * that take a KvlItemView, and the class methods forward to them, so the tree list can run the
 * same code. Searches look below the selected row, and selecting a child makes it the start of the
 * next search, so a path is followed one call per level.
 */
#include "KvlTreeCtrl.h"

#include "KvlWinApp.h"

#include <QHeaderView>
#include <cstring>
#include <strings.h>

KvlTreeCtrl::KvlTreeCtrl(QWidget* parent) : KvlItemView(parent) {
  setHeaderHidden(true);
  setRootIsDecorated(true);
  setUniformRowHeights(true);
  setSelectionMode(QAbstractItemView::SingleSelection);
}

BOOL KvlTreeCtrl::Create(QWidget* parent, const QRect& rect) {
  setParent(parent);
  if (rect.isValid()) setGeometry(rect);
  // Comes last so that an override finds the parent and any geometry in place.
  Initialize();
  return TRUE;
}

QModelIndex KvlTreeCtrl::InsertItem(const KvlListItem* item, int unused, const QModelIndex& parent, int row) {
  return KvlTreeInsertItem(*this, item, unused, parent, row);
}

QModelIndex KvlTreeCtrl::InsertItems(const KvlListItemArray& items, int unused, const QModelIndex& parent, int row) {
  return KvlTreeInsertItems(*this, items, unused, parent, row);
}

BOOL KvlTreeCtrl::SelectChild(const KvlListItem* item) { return KvlTreeSelectChild(*this, item); }
BOOL KvlTreeCtrl::DeleteChildren(const QModelIndex& parent) { return KvlTreeDeleteChildren(*this, parent); }

QModelIndex KvlTreeInsertItem(KvlItemView& tree, const KvlListItem* item, int, const QModelIndex& parent, int row) {
  return tree.Model()->InsertItem(item, row, parent);
}

QModelIndex KvlTreeInsertItems(KvlItemView& tree, const KvlListItemArray& items, int unused,
                               const QModelIndex& parent, int row) {
  if (items.GetSize() == 0) return QModelIndex();
  tree.setUpdatesEnabled(false);
  QModelIndex last;
  for (int i = 0; i < items.GetSize(); ++i) {
    // Row 2 asks for rows 2, 3 and 4 for three items, while -1 is passed on unchanged so that each
    // is appended. The free function is called here, so an override of the virtual InsertItem is
    // not.
    const QModelIndex made = KvlTreeInsertItem(tree, items[i], unused, parent, row == -1 ? -1 : row + i);
    if (made.isValid()) last = made;
  }
  tree.setUpdatesEnabled(true);
  return last;
}

QModelIndex KvlTreeFindChild(const KvlItemView& tree, const KvlListItem* item) {
  const QModelIndex selected = tree.SelectedRow();
  if (!selected.isValid()) return QModelIndex();
  return tree.Model()->Find(item, selected);
}

QModelIndex KvlTreeFindChild(const KvlItemView& tree, const char* text, BOOL noCase) {
  const QModelIndex selected = tree.SelectedRow();
  if (!selected.isValid()) return QModelIndex();
  for (int row = 0; row < tree.Model()->rowCount(selected); ++row) {
    const QModelIndex child = tree.Model()->index(row, 0, selected);
    const char* candidate = tree.Model()->Item(child)->GetString();
    // Whole texts are compared, and the first match in row order wins.
    if ((noCase ? strcasecmp(candidate, text) : std::strcmp(candidate, text)) == 0) return child;
  }
  return QModelIndex();
}

BOOL KvlTreeSelectChild(KvlItemView& tree, const KvlListItem* item) {
  const QModelIndex child = KvlTreeFindChild(tree, item);
  if (!child.isValid()) return FALSE;
  tree.selectionModel()->setCurrentIndex(child, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  const bool opened = !tree.isExpanded(child);
  if (opened) tree.expand(child);
  tree.scrollTo(child);
  // An item that was already open gives FALSE although it is now selected, and so does one that
  // proves to have no children once expanded.
  return opened && tree.Model()->hasChildren(child) && tree.isExpanded(child);
}

KvlListItem* KvlTreeGetListItem(const KvlItemView& tree, const QModelIndex& index) { return tree.Model()->Item(index); }

BOOL KvlTreeDeleteChildren(KvlItemView& tree, const QModelIndex& parent) {
  if (KvlWinApp* app = KvlWinApp::App()) app->BeginWaitCursor();
  tree.Model()->ForgetChildren(parent);
  if (KvlWinApp* app = KvlWinApp::App()) app->EndWaitCursor();
  return TRUE;
}

int KvlTreeGetChildren(const KvlItemView& tree, const QModelIndex& parent, KvlListItemArray& items) {
  const int count = tree.Model()->rowCount(parent);
  // Appends without emptying items first, so the count returned is that of this parent's children
  // and can be less than the array's size.
  for (int row = 0; row < count; ++row) items.Add(tree.Model()->Item(tree.Model()->index(row, 0, parent)));
  return count;
}

BOOL KvlTreeRedrawItemText(KvlItemView& tree, const QModelIndex& index) {
  if (!index.isValid()) return FALSE;
  tree.Model()->Refresh(index);
  return TRUE;
}

void KvlTreeShowSelectionAlways(KvlItemView& tree, BOOL on) {
  QPalette palette = tree.palette();
  // The Inactive colours serve a window that is not active: off gives the selection the plain
  // background colour, so that it blends in, and on gives it the active highlight.
  palette.setColor(QPalette::Inactive, QPalette::Highlight,
                   on ? palette.color(QPalette::Active, QPalette::Highlight) : palette.color(QPalette::Inactive, QPalette::Base));
  tree.setPalette(palette);
}
