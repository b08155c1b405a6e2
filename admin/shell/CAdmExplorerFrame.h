#pragma once
// The least explorer of the console: a tree of the data sources and their
// catalog nodes (a node's children asked of its item when it is first
// opened; a data source connects first) beside a detail list of the selected
// node's children under that node's child headings.
#include "PelChildFrame.h"

#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>
#include <KvlTreeCtrl.h>

#include <QPersistentModelIndex>

#include <memory>

class CAdmExplorerFrame;
struct CRuntimeClass;
class QSplitter;

// The tree's root: its children are the data sources.
class PEL_EXPORT CAdmExplorerRootItem : public KvlStringListItem {
public:
  CAdmExplorerRootItem();
  BOOL HasChildren() const override { return TRUE; }
  BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
  BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
};

class PEL_EXPORT CAdmExplorerTreeView : public KvlTreeView {
public:
  explicit CAdmExplorerTreeView(CAdmExplorerFrame* frame);
  // Selects the root and opens it.
  void SelectRoot();
  // Selects the data source the main frame remembers (the text before its
  // first "(", without trailing blanks, in any case); nothing when none matches.
  void SelectLastDatasource();
  void SetShowSelectionAlways(BOOL on);
  QModelIndex RootIndex() const;
  QModelIndex SelectedIndex() const;

private:
  CAdmExplorerFrame* m_frame;
};

class PEL_EXPORT CAdmExplorerListView : public KvlListView {
public:
  explicit CAdmExplorerListView(QWidget* parent) : KvlListView(parent) {}
};

class PEL_EXPORT CAdmExplorerFrame : public PelChildFrame {
public:
  explicit CAdmExplorerFrame(PelMainFrame* mainFrame);
  ~CAdmExplorerFrame() override;

  // Makes the splitter with the tree and the detail view.
  BOOL OnCreateClient() override;
  UINT GetResourceId() const override { return 3001; }
  UINT GetToolBarBitmapId() const override;
  int SaveAndClose() override;
  UINT GetHelpId() const override { return 3201; }
  virtual void OnMainFrameNotify(LPARAM arg) {}

  // The tree's selected item when the tree is active; the selected rows'
  // items when the detail view is.
  void GetSelectedItems(KvlListItemArray& items);
  // The enabling test of explorer commands (see the frame's commands).
  BOOL IsSelectionOf(BOOL single, const CRuntimeClass* runtimeClass, const std::vector<UINT>& imageIds,
                     BOOL manageable);
  // Removes the selected favourite collections and tables from the favourites.
  virtual void RemoveFavorites();
  // Deletes the selected user and group profiles, through the profile
  // subsystem's entry (nothing while it has none).
  virtual void DeleteProfiles();
  void ReloadDatasourceTree();
  // The detail view shows the children of the tree's selected node.
  void RefreshViews();

  CAdmExplorerTreeView* TreeView() const { return m_tree; }
  CAdmExplorerListView* DetailView() const { return m_list; }
  bool IsDetailViewActive() const { return m_detailActive; }
  void SetDetailViewActive(bool on) { m_detailActive = on; }
  bool m_bCtrlDown = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  bool BeforeFetch(const QModelIndex& index);
  void OnTreeSelection();
  BOOL ItemPasses(KvlListItem* item, const CRuntimeClass* runtimeClass, const std::vector<UINT>& imageIds,
                  BOOL manageable) const;

  std::unique_ptr<CAdmExplorerRootItem> m_root;
  QSplitter* m_splitter = nullptr;
  CAdmExplorerTreeView* m_tree = nullptr;
  CAdmExplorerListView* m_list = nullptr;
  bool m_detailActive = false;
  QPersistentModelIndex m_refused;  // a source refused just now, until its branch is closed again
};
