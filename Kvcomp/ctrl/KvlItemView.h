#pragma once
// What the list, tree and tree-list controls share: the item model, popup
// menus chosen by the item's resource id, and hover tips from the item's
// tool-tip text.
#include "KvlListItemModel.h"
#include "KvlListItemTip.h"

#include <QPersistentModelIndex>
#include <QTreeView>
#include <map>

class QMenu;

class KvlItemView : public QTreeView, public KvlTipClient {
public:
  explicit KvlItemView(QWidget* parent = nullptr);

  KvlListItemModel* Model() const { return m_model; }
  KvlListItem* GetListItem(const QModelIndex& index) const { return m_model->Item(index); }
  // The first selected row, or an invalid index when none is.
  QModelIndex SelectedRow() const;
  // Makes index the current and only selected row and scrolls to it.
  void SelectRow(const QModelIndex& index);

  // The default popup menu (resource key 0), or the one for items of a resource id.
  void AddPopupMenu(UINT menuId) { m_popupMenus[0] = menuId; }
  void AddPopupMenu(UINT resourceId, UINT menuId) { m_popupMenus[resourceId] = menuId; }
  const std::map<UINT, UINT>& PopupMenus() const { return m_popupMenus; }
  // Where popup commands go; null: the application's main window.
  void SetMenuOwner(QObject* owner) { m_menuOwner = owner; }
  QObject* MenuOwner() const { return m_menuOwner; }
  void EnableTips(int enable) { m_tip.Enable(enable); }
  KvlListItemTip& Tip() { return m_tip; }

  // Called with the loaded popup menu just before it shows, so that a
  // derived control can take out or disable entries.
  virtual void RemovePopUpItems(QMenu& menu) {}
  // Shows the popup menu of the row at the global point; false when no menu
  // belongs there.
  bool PopupMenu(const QPoint& globalPoint);

  void SupplyTip(const void* key) override;

protected:
  // The row under a global point, wherever the control shows its rows.
  virtual QModelIndex IndexAtGlobal(const QPoint& globalPoint) const;
  // Schedules the hover tip of row, whose bounds are in the control's coordinates.
  void ScheduleRowTip(const QModelIndex& row, const QRect& bounds, const QMouseEvent& event);
  void mouseMoveEvent(QMouseEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;

private:
  KvlListItemModel* m_model;
  std::map<UINT, UINT> m_popupMenus;
  QObject* m_menuOwner = nullptr;
  KvlListItemTip m_tip;
  QPersistentModelIndex m_tipIndex;
};
