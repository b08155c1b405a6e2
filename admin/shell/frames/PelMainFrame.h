#pragma once
// The console's MDI main frame: status bar, its own menu and toolbar (shown
// while no child is open), the menus and toolbars children share, the
// reports menu, placement, and the orderly closing of all editors. Its
// commands call virtual hooks that the console's frame fills.
#include "PelExport.h"

#include <KvWinTypes.h>
#include <mfc/afx.h>

#include <QMainWindow>
#include <map>

class CAdmExplorerFrame;
class KvlDatasourceListItem;
class KvlListItem;
class KvlListItemArray;
class KvlWaitCallBackData;
class PelChildFrame;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

class PEL_EXPORT PelMainFrame : public QMainWindow {
public:
  PelMainFrame();
  ~PelMainFrame() override;

  // Creates the bars and applies the stored placement; FALSE when the
  // frame's menu or toolbar resource is missing.
  virtual BOOL LoadFrame(UINT resourceId);

  virtual UINT GetToolBarId() const = 0;
  virtual UINT GetMenuId() const = 0;
  virtual UINT GetCommonMenuId() const = 0;
  virtual QMenu* GetCommonMenu();
  virtual UINT GetSecondCommonMenuId() const = 0;
  virtual QMenu* GetSecondCommonMenu();
  virtual void NotifyExplorers(LPARAM arg) {}
  virtual void ImportAliases() {}
  virtual void ImportSecurity() {}
  virtual CAdmExplorerFrame* OpenExplorer() { return nullptr; }
  // The editors on the explorer's selected items (the alias editor on the
  // items to show, with those to select among them).
  virtual void OpenSecurityEditor(KvlDatasourceListItem* item, const KvlListItemArray& items) {}
  virtual void OpenRowSecurityEditor(KvlDatasourceListItem* item, const KvlListItemArray& items) {}
  virtual void OpenAliasEditor(KvlDatasourceListItem* item, const KvlListItemArray& show,
                               const KvlListItemArray& select) {}
  virtual void OpenResourceEditor(KvlDatasourceListItem* item, KvlListItem* application) {}
  virtual void ChangeProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) {}
  virtual void CreateGroupProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) {}
  virtual void CreateUserProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) {}
  virtual void CopyProfile(KvlDatasourceListItem* item, KvlListItem* object, KvlWaitCallBackData* wait) {}
  virtual void DeleteProfiles(KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                              KvlWaitCallBackData* wait) {}
  virtual void ManageGroupMembers(KvlDatasourceListItem* item, const KvlListItemArray& profiles,
                                  KvlWaitCallBackData* wait) {}
  virtual void RunWizards() {}
  virtual void QuickLibrarySecurity() {}
  virtual void QuickTableSecurity() {}
  virtual void QuickColumnSecurity() {}
  virtual void QuickTableSecurityNoCheck() {}
  virtual void QuickApplicationSecurity() {}
  virtual void QuickLibraryAliases() {}
  virtual void QuickTableAliases() {}
  virtual void QuickColumnAliases() {}
  virtual BOOL OnUpdateQueryFile(const char* fileName);
  virtual BOOL OnUpdateReportFile(const char* fileName);
  virtual void OpenReportFile(const char* fileName);
  virtual void ShowPreferences();
  virtual BOOL FindReportFile(const char* fileName, CString& path);

  // Commands: the active child first, then the frame. OnCommand answers
  // whether it took the command; OnUpdateCommand -1 (not this frame's), 0
  // (disabled) or 1 (enabled).
  virtual BOOL OnCommand(UINT id);
  virtual int OnUpdateCommand(UINT id);
  void RouteCommand(UINT id);
  BOOL IsCommandEnabled(UINT id);
  // Enables the actions of a menu or toolbar by their commands.
  void UpdateCommandUI(const QList<QAction*>& actions);

  // Frame bars while children come and go.
  void HideFrameToolBar();
  void ShowFrameBars();
  void RecreateChildToolBars();
  QMenu* GetFrameMenu(UINT id);
  QToolBar* GetFrameToolBar(UINT id);
  // Puts a child's menu on the menu bar.
  void InstallMenu(QMenu* menu);
  int ShouldMaximizeFrames();
  // Closes every child through SaveAndClose; 1 when all closed.
  int CloseAllChildFrames();
  // Adds a child frame to the MDI area, maximized or normal.
  QMdiSubWindow* AddChildFrame(PelChildFrame* frame, bool maximized);
  PelChildFrame* ActiveChildFrame() const;
  QList<PelChildFrame*> ChildFrames() const;
  QMdiArea* MdiArea() const { return m_mdi; }
  QLabel* StatusPane(int pane) const { return m_panes[pane]; }
  // Help: context 65536 + command id or 131072 + the frame's help id.
  virtual void ShowHelp(DWORD context);

  // 1 when the editor of the frame kind edits the item (found in frame), 0
  // when nothing is to be opened, 1 when a new frame is to be made.
  template <typename Frame>
  static int FindEditorFrame(KvlDatasourceListItem* item, PelMainFrame* main, Frame*& frame) {
    PelChildFrame* found = nullptr;
    const int result = FindEditorFrame(item, main, [](PelChildFrame* f) { return dynamic_cast<Frame*>(f) != nullptr; },
                                       found);
    frame = dynamic_cast<Frame*>(found);
    return result;
  }
  static int FindEditorFrame(KvlDatasourceListItem* item, PelMainFrame* main, bool (*isKind)(PelChildFrame*),
                             PelChildFrame*& frame);
  // The same over the catalog items an editor of the kind would open on.
  static int FindEditorFrame(const CObArray& objects, PelMainFrame* main, bool (*isKind)(PelChildFrame*),
                             PelChildFrame*& frame);

  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  CString m_strLastDatasource;
  int m_nMaximizeFrames = -1;
  CString m_strProgramFolder;

protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  // Writes what the frame remembers and leaves the application's list.
  void SaveFrameState();

private:
  BOOL CreateBars();
  void OnChildActivated(QMdiSubWindow* window);
  BOOL OnReportCommand(UINT id);
  int OnUpdateReportCommand(UINT id);
  QMenu* LoadCommonMenu(QMenu*& holder, UINT id);

  QMdiArea* m_mdi;
  QLabel* m_panes[4] = {};
  QMenu* m_commonMenu = nullptr;
  QMenu* m_secondCommonMenu = nullptr;
  std::map<UINT, QMenu*> m_menus;
  std::map<UINT, QToolBar*> m_toolBars;
};
