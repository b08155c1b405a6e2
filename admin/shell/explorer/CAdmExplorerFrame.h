#pragma once
// The database explorer: a tree of the data sources and their catalog nodes
// (a node's children asked of its item when it is first opened; a data
// source connects first) beside a detail view listing the children of one
// node under that node's child headings. Both follow the catalog's change
// notices; the frame holds the selection tests and the navigation commands.
#include "CAdmFormView.h"
#include "PelChildFrame.h"

#include <KvlListCtrl.h>
#include <KvlListItemArray.h>
#include <KvlStringListItem.h>
#include <KvlTreeCtrl.h>

#include <QPersistentModelIndex>

#include <memory>
#include <vector>

class CAdmExplorerFrame;
class KvlDatasourceListItem;
class KvlDisplayColumnHeading;
class KvlDisplayColumnArray;
struct CRuntimeClass;
class QLabel;
class QSplitter;

// Item kinds (image resource ids) the explorer tells apart.
enum : UINT {
  kAdmKestrovaConnected = 16902,
  kAdmKestrovaClosed = 16903,
  kAdmDemoConnected = 16904,
  kAdmDemoClosed = 16905,
  kAdmOtherConnected = 16906,
  kAdmNotExpandedKind = 3010,
  kAdmBackupLevelKind = 3011,
};

// The tree's root: its children are the data sources.
class PEL_EXPORT CAdmExplorerRootItem : public KvlStringListItem {
public:
  CAdmExplorerRootItem();
  BOOL HasChildren() const override { return TRUE; }
  BOOL GetChildren(KvlListItemArray*& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
  BOOL GetChildren(KvlListItemArray& array, CWnd* control, int flag, KvlWaitCallBackData* wait) override;
  void FreeChildren(CWnd* control, int flag) override;
  BOOL GetChildColumnHeadings(KvlDisplayColumnArray& headings) override;
};

// The detail view's row standing for children not read yet.
class PEL_EXPORT KvlNotExpandedListItem : public KvlStringListItem {
public:
  KvlNotExpandedListItem();
  BOOL HasChildren() const override { return FALSE; }
  BOOL GetChildren(KvlListItemArray&, CWnd*, int, KvlWaitCallBackData*) override { return FALSE; }
  BOOL GetChildColumnHeadings(KvlDisplayColumnArray&) override { return FALSE; }
};

// The detail view's first row, leading one level up: only its image shows.
class PEL_EXPORT KvlBackupLevelListItem : public KvlStringListItem {
public:
  KvlBackupLevelListItem();
  BOOL HasChildren() const override { return FALSE; }
  BOOL GetField(long, CString&) const override { return TRUE; }
  const CString& GetField(long) override { return m_empty; }

private:
  CString m_empty;
};

class PEL_EXPORT CAdmExplorerTreeView : public KvlTreeView {
public:
  explicit CAdmExplorerTreeView(CAdmExplorerFrame* frame);

  void SelectRoot();
  void SelectRootAndExpand();
  // Selects the root's child named by the main frame's current data-source
  // text, whole or cut at its first "(" (trailing blanks off), in any case.
  void SelectCurrentDatasource();
  void SetShowSelectionAlways(BOOL on);
  // Collapses the node's expanded descendants, depth first, and the node
  // itself when asked; forced (or while refreshing) their children go.
  void CollapseBranch(const QModelIndex& node, BOOL includeSelf, BOOL force);
  void ShowItemInDetail(const QModelIndex& node);
  // Collapses everything, discarding every loaded child list.
  void RefreshAll();
  void GoUp();
  void SetItemHasChildren(const QModelIndex& node, BOOL on);
  QModelIndex RootIndex() const;
  QModelIndex SelectedIndex() const;
  void Select(const QModelIndex& node);
  // The root's child holding item; invalid when none.
  QModelIndex FindDatasourceNode(const KvlListItem* item) const;
  // Expands a node as the user does (a data source connects first); false
  // when it stays closed.
  bool ExpandNode(const QModelIndex& node);
  // Each entry enabled as the main frame's command update says.
  void RemovePopUpItems(QMenu& menu) override;

protected:
  bool event(QEvent* event) override;

private:
  // With stayRegistered the tree keeps hearing of the node's list.
  void CollapseNode(const QModelIndex& node, BOOL force, bool stayRegistered = false);
  // The catalog's notices (2026 to 2034); each answers 1.
  void OnNotice(unsigned message, void* object);
  void OnListRequery(void* list);
  void OnListRebuilt();
  void OnFavoritesChanging(KvlDatasourceListItem* source);
  void OnConnectionChanged(KvlDatasourceListItem* source);
  void OnRowsChanged(void* list);
  void ExpandRemembered();

  CAdmExplorerFrame* m_frame;
  std::vector<QPersistentModelIndex> m_expandAgain;
  QPersistentModelIndex m_selectAgain;
  CString m_selectAgainText;
};

// The detail view's list: popup menus keep every entry (the frame's command
// update enables them); the catalog's notices go to the view.
class PEL_EXPORT CAdmExplorerListCtrl : public KvlListView {
public:
  explicit CAdmExplorerListCtrl(QWidget* parent) : KvlListView(parent) {}
  void RemovePopUpItems(QMenu& menu) override;

protected:
  bool event(QEvent* event) override;
};

class PEL_EXPORT CAdmExplorerDetailView : public CAdmFormView {
public:
  CAdmExplorerDetailView(CAdmExplorerFrame* frame, QWidget* parent);
  ~CAdmExplorerDetailView() override;

  KvlListCtrl* GetMainControl() override;
  QWidget* GetHeaderControl() override;
  void GetPrintTitle(CString& title) override;
  int OnUpdateCommand(UINT id);

  CAdmExplorerListCtrl* List() const { return m_list; }
  QLabel* Caption() const { return m_caption; }
  KvlListItem* ShownItem() const { return m_shown; }
  KvlNotExpandedListItem* NotExpandedItem() { return &m_notExpanded; }
  KvlBackupLevelListItem* BackupLevelItem() { return &m_backupLevel; }
  CAdmExplorerFrame* GetExplorerFrame() const { return m_frame; }

  // Shows an item's children (none: nothing); takes the headings over.
  void ShowChildren(KvlListItem* item, KvlDisplayColumnArray& headings);
  void SetColumns(KvlDisplayColumnArray& headings);
  void ShowNotExpanded();
  void SetCaption(KvlListItem* item);
  void ClearList();
  void SelectFirstRow();
  void OpenItem(KvlListItem* child);
  void LoadSelectedNode();
  void Refresh();
  // Whether the list has rows and its first is not the not-expanded placeholder.
  bool HasRealRows() const;
  // Sorts by display column; a later column finds its heading by title.
  void SortByColumn(int column);
  // A double click on the row (or Enter on the focused row).
  void ActivateRow(int row, bool enter);
  // The catalog's notices for the shown list; each answers 1.
  void OnNotice(unsigned message, void* object);

protected:
  bool event(QEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

private:
  void LoadShownChildren();
  void DeleteHeadings();

  CAdmExplorerFrame* m_frame;
  QLabel* m_top;
  QLabel* m_caption;
  CAdmExplorerListCtrl* m_list;
  std::vector<KvlDisplayColumnHeading*> m_headings;
  KvlNotExpandedListItem m_notExpanded;
  KvlBackupLevelListItem m_backupLevel;
  KvlListItem* m_shown = nullptr;
  CString m_datasourceName;
  bool m_refreshing = false;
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
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;

  // The tree's selected item when the tree is active; the selected rows'
  // items when the detail view is.
  void GetSelectedItems(KvlListItemArray& items);
  KvlDatasourceListItem* GetSelectedDatasourceItem();
  // The data source the selection belongs to; null when none.
  KvlDatasourceListItem* GetCurrentDatasourceItem();
  // The enabling test of explorer commands: every candidate of the active
  // view is of the class, of a kind in kinds (empty: any) and, with
  // manageable, may be managed.
  BOOL IsSelectionValid(BOOL single, const CRuntimeClass* runtimeClass, const std::vector<UINT>& kinds,
                        BOOL manageable);
  void UpdateItemImage(KvlListItem* item);
  // Reloads a data source's profiles folder in both panes, keeping what was open.
  virtual void RefreshProfiles(KvlDatasourceListItem* source);
  void MarkRootHasChildren();
  // Empties the detail view and collapses the selected node, discarding its children.
  void ResetBranch();
  // Connects a data-source item unless it is connected; true when it is.
  bool ConnectItem(KvlDatasourceListItem* item);
  // Disconnects the selected data source once every editor using it closed.
  void Disconnect();
  // The commands on the selected objects: -1 (not one of them), 0 or 1; run.
  int OnUpdateObjectCommand(UINT id);
  BOOL OnObjectCommand(UINT id);
  // Report servers may be changed: host version 6.7 and the authority
  // (messages 15930 and 15931 otherwise).
  bool CanEditReportServers(KvlDatasourceListItem* item);
  // Adds (18003), changes (18004) or removes (18005) a report server.
  BOOL RunReportServerCommand(UINT id, KvlListItem* item);
  // Member aliases need DBMSVER 4.3 or later, or without it the security module.
  bool MemberAliasesAllowed(KvlDatasourceListItem* item);
  // Removes the selected favourite collections and tables from the favourites.
  virtual void RemoveFavorites();
  // Deletes the selected user and group profiles, through the profile
  // subsystem's entry (nothing while it has none).
  virtual void DeleteProfiles();

  CAdmExplorerTreeView* TreeView() const { return m_tree; }
  CAdmExplorerDetailView* DetailView() const { return m_detail; }
  CAdmExplorerListCtrl* DetailList() const { return m_detail ? m_detail->List() : nullptr; }
  CAdmExplorerRootItem* RootItem() const { return m_root.get(); }
  bool IsDetailViewActive() const { return m_detailActive; }
  void SetDetailViewActive(bool on) { m_detailActive = on; }
  bool m_bCtrlDown = false;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  bool OnKey(QObject* watched, int key);

private:
  bool BeforeFetch(const QModelIndex& index);
  void OnTreeSelection();
  void OnOpen();
  void OnSelectAll();
  void OnConfigureDatasource();
  // In the busy state: connects the item unless it is; ends the busy state when that fails.
  bool ConnectFirst(KvlDatasourceListItem* item);
  BOOL RunServerCommand(UINT id, const KvlListItemArray& items);
  void AddFavorites(const KvlListItemArray& items);
  void ChooseUserLibraries(KvlListItem* collection);
  BOOL ItemPasses(KvlListItem* item, const CRuntimeClass* runtimeClass, const std::vector<UINT>& kinds,
                  BOOL manageable) const;

  std::unique_ptr<CAdmExplorerRootItem> m_root;
  QSplitter* m_splitter = nullptr;
  CAdmExplorerTreeView* m_tree = nullptr;
  CAdmExplorerDetailView* m_detail = nullptr;
  bool m_detailActive = false;
  QPersistentModelIndex m_refused;  // a source refused just now, until its branch is closed again
};

// A DBMSVER text as major.minor; false for any other text ("", "4", "4.", "x.y").
PEL_EXPORT bool PelParseDbmsVersion(const char* text, int& major, int& minor);
// Whether an item's kind is a connected data source.
PEL_EXPORT bool PelIsConnectedKind(UINT kind);
