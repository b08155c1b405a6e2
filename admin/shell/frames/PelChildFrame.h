#pragma once
// The base of every MDI child frame of the console (the explorer and the
// editors): its menu built from its own plus the shared popups, a toolbar
// following the button-style preference with the wait animation at its
// right end, a two-pane status bar, the modified mark in the title, a busy
// state, and the operations through which the main frame finds and closes it.
#include "PelAnimateCtrl.h"
#include "PelExport.h"

#include <KvWinTypes.h>
#include <KvlWaitCallBackData.h>
#include <mfc/afx.h>

#include <QMainWindow>

class KvlConnection;
class KvlDatasourceListItem;
class PelMainFrame;
class QLabel;
class QMdiSubWindow;
class QProgressBar;
class QToolBar;

class PEL_EXPORT PelChildFrame : public QMainWindow {
public:
  explicit PelChildFrame(PelMainFrame* mainFrame);
  ~PelChildFrame() override;

  // Builds menu, toolbar and status bar, then joins the main frame's MDI
  // area (maximized or not) with the title given.
  BOOL Create(const QString& title, bool maximized);

  // Makes the frame's views (before the menu and bars); FALSE stops the creation.
  virtual BOOL OnCreateClient() { return TRUE; }
  virtual UINT GetResourceId() const = 0;
  virtual UINT GetToolBarBitmapId() const = 0;
  // Fills the toolbar with the buttons of the frame's toolbar resource.
  virtual void CreateToolBar(QToolBar* bar);
  // 1 when the frame closed; anything else when it stays.
  virtual int SaveAndClose() = 0;
  virtual int EditsDatasource(KvlDatasourceListItem* item) { return 0; }
  // Whether the frame edits these catalog items: 1 exactly them, -1 part
  // of them, 0 or -2 (another data source) not.
  virtual int EditsObjects(const CObArray& objects) { return 0; }
  virtual int UsesConnection(KvlConnection* connection) { return 0; }
  virtual QToolBar* GetToolBar() { return m_pToolBar; }
  virtual UINT GetHelpId() const { return 131072; }
  // The frame's own commands (see PelMainFrame::OnCommand).
  virtual BOOL OnCommand(UINT id);
  virtual int OnUpdateCommand(UINT id);

  int GetToolBarButtonStyle() const;
  void SetModifiedTitle(int state);
  void SetStatusText(const char* text);
  void SetStatusTextId(UINT id);
  void SetStatusText2(const char* text);
  void BeginBusy();
  void EndBusy();
  bool IsBusy() const { return m_busy; }
  static void WaitCallBack(std::intptr_t frame, KvlWaitCallBackData::Action code, const char* text, int flag);
  // The one wait record of the process, pointed at this frame.
  KvlWaitCallBackData* GetWaitCallBackData();
  void RecreateToolBar();
  void UpdateToolBar();
  // The main frame's menu and bars follow this frame becoming active.
  void OnMDIActivate();
  // Closes the frame's MDI window.
  void CloseFrame();

  QMdiSubWindow* SubWindow() const;
  PelMainFrame* MainFrame() const { return m_pMainFrame; }
  QString Title() const;
  QProgressBar* WaitAnimation() const { return m_animate.Control(); }
  QLabel* StatusPane(int pane) const { return m_panes[pane]; }

  BOOL m_bInitializing = TRUE;
  int m_nModified = 0;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  QMenu* BuildMenu();
  void AppendPopup(QMenu* menu, QMenu* source, UINT captionId);
  void UpdateMainTitle();
  void StepWindow(int step);

  PelMainFrame* m_pMainFrame;
  QToolBar* m_pToolBar = nullptr;
  PelAnimateCtrl m_animate;
  QLabel* m_panes[2] = {};
  bool m_busy = false;
};
