/*
 * Gives a tree view over KvlListItemModel its popup menus and hover tips. A context-menu event
 * leads from the row under the pointer to its item, and from the item's resource id to the menu to
 * run. Mouse movement schedules a tip keyed by the row's internal pointer, and SupplyTip later
 * answers for that key with the item's text or cancels the tip.
 */
#include "KvlItemView.h"

#include "KvQtString.h"
#include "KvResourceModule.h"
#include "KvlWinApp.h"

#include <QContextMenuEvent>
#include <QHeaderView>
#include <QMenu>
#include <QMouseEvent>
#include <memory>

KvlItemView::KvlItemView(QWidget* parent) : QTreeView(parent), m_model(new KvlListItemModel(this)) {
  setModel(m_model);
  m_model->SetControl(this);
  // A branch opened before the view has laid itself out loads at once too.
  connect(this, &QTreeView::expanded, this, [this](const QModelIndex& index) {
    if (m_model->canFetchMore(index)) m_model->fetchMore(index);
  });
  // Without tracking, move events arrive only while a button is down, and no tip would start on
  // plain hovering.
  setMouseTracking(true);
  setContextMenuPolicy(Qt::DefaultContextMenu);
  m_tip.Enable(1);
}

QModelIndex KvlItemView::SelectedRow() const {
  const QModelIndexList rows = selectionModel()->selectedRows();
  return rows.isEmpty() ? QModelIndex() : rows.first();
}

void KvlItemView::SelectRow(const QModelIndex& index) {
  selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
  scrollTo(index);
}

QModelIndex KvlItemView::IndexAtGlobal(const QPoint& globalPoint) const {
  return indexAt(viewport()->mapFromGlobal(globalPoint));
}

bool KvlItemView::PopupMenu(const QPoint& globalPoint) {
  const QModelIndex index = IndexAtGlobal(globalPoint);
  KvlListItem* item = GetListItem(index.siblingAtColumn(0));
  if (item == nullptr) return false;
  auto found = m_popupMenus.find(item->GetResource());
  // Key 0 is tried only when the id has no entry of its own, so an id mapped to menu 0 shows no
  // popup at all.
  if (found == m_popupMenus.end()) found = m_popupMenus.find(0);
  if (found == m_popupMenus.end() || found->second == 0) return false;
  const KvResMenu* resource = KvResources::FindMenu(found->second);
  if (resource == nullptr) return false;
  // Adds the row to the selection without clearing it, so rows selected before stay selected for
  // the command.
  selectionModel()->select(index, QItemSelectionModel::Select | QItemSelectionModel::Rows);
  QObject* target = m_menuOwner;
  if (target == nullptr && KvlWinApp::App() != nullptr) target = KvlWinApp::App()->m_pMainWnd;
  std::unique_ptr<QMenu> bar(KvCreateMenu(*resource, target));
  // The popup is the first submenu of the loaded bar, so the bar has to live until exec returns.
  QMenu* popup = bar->actions().isEmpty() ? nullptr : bar->actions()[0]->menu();
  if (popup == nullptr) return false;
  RemovePopUpItems(*popup);
  popup->exec(globalPoint);
  return true;
}

void KvlItemView::contextMenuEvent(QContextMenuEvent* event) { PopupMenu(event->globalPos()); }

void KvlItemView::mouseMoveEvent(QMouseEvent* event) {
  // The view keeps its own handling (drag selection, hover) in any case.
  QTreeView::mouseMoveEvent(event);
  if (!m_tip.IsEnabled()) return;
  const QModelIndex index = indexAt(event->position().toPoint());
  if (!index.isValid()) return;
  const QModelIndex row = index.siblingAtColumn(0);
  // The whole row, in the control's coordinates.
  QRect bounds = visualRect(row);
  bounds.setLeft(0);
  bounds.setRight(viewport()->width() - 1);
  // visualRect counts from the viewport, so the viewport's offset within the control is added.
  bounds.translate(viewport()->pos());
  ScheduleRowTip(row, bounds, *event);
}

void KvlItemView::ScheduleRowTip(const QModelIndex& row, const QRect& bounds, const QMouseEvent& event) {
  m_tipIndex = row;
  m_tip.ScheduleTip(row.internalPointer(), this, KvlTipMouseFlags(event.buttons(), event.modifiers()), &bounds);
}

void KvlItemView::SupplyTip(const void* key) {
  // The persistent index turns invalid when its row is removed, so the item is looked up only
  // while the row exists and still matches the key.
  KvlListItem* item = m_tipIndex.isValid() && m_tipIndex.internalPointer() == key ? GetListItem(m_tipIndex) : nullptr;
  CString text;
  if (item != nullptr && item->GetToolTip(text) && !text.IsEmpty())
    m_tip.SetTipString(KvToQString(text));
  else
    m_tip.CancelTip(this);
}
