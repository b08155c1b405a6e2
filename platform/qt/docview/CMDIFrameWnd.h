#pragma once
// The MDI main frame: the MDI area, the frame's menu and the active child's
// menu in its place, the message pane of the status bar, the title with the
// active document's, and commands routed to the active child (its active
// view, its document, the child) before the frame.
#include "KvDocViewExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <QMainWindow>
#include <map>

class CMDIChildWnd;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;
class QToolBar;

// The style that adds the active document's title to the frame's caption.
enum : DWORD { FWS_ADDTOTITLE = 0x00008000 };

class KV_DOCVIEW_EXPORT CMDIFrameWnd : public QMainWindow, public CObject {
  DECLARE_DYNAMIC(CMDIFrameWnd)

public:
  CMDIFrameWnd();
  ~CMDIFrameWnd() override;

  // Takes menu resourceId as the frame's menu, then OnCreate; FALSE when the
  // menu is missing or OnCreate failed.
  virtual BOOL LoadFrame(UINT resourceId, DWORD style = FWS_ADDTOTITLE);
  // The frame's bars and settings; FALSE fails LoadFrame.
  virtual BOOL OnCreate() { return TRUE; }

  CMDIChildWnd* MDIGetActive() const;
  std::vector<CMDIChildWnd*> GetChildFrames() const;
  QMdiArea* MdiArea() const { return m_mdi; }
  // Puts a child into the MDI area (it goes with its window).
  QMdiSubWindow* AddChild(CMDIChildWnd* child);

  // The caption: the title, and " - " and the active document's title with
  // FWS_ADDTOTITLE.
  void SetTitle(const char* title);
  const CString& GetTitle() const { return m_strTitle; }
  void OnUpdateFrameTitle();

  // A tool bar of the resource menu "Toolbar<id>" (its items are the
  // buttons) with the pictures of bitmap id, null when there is none; its
  // buttons send their commands here. Menu items and buttons take their
  // status and tip texts from the string of their command ("prompt\ntip").
  QToolBar* CreateToolBar(UINT id);
  // The status bar: the message pane and a pane per indicator text, each as
  // wide as its text.
  void CreateStatusBar(const std::vector<const char*>& indicators);
  void SetMessageText(const char* text);
  void SetMessageText(UINT id);
  QLabel* MessagePane() const { return m_message; }

  // Commands: the active child first, then the frame's own OnCommand; a
  // command that no target enables is not run.
  BOOL RouteCommand(UINT id);
  BOOL IsCommandEnabled(UINT id);
  virtual BOOL OnCommand(UINT id) { return FALSE; }
  virtual int OnUpdateCommand(UINT id) { return -1; }
  // Enables menu items and buttons by their commands.
  void UpdateCommandUI(const QList<QAction*>& actions);
  // A popup of the menu bar is about to show, before its items are enabled:
  // the place to change its items (the recent-file list).
  virtual void OnInitMenuPopup(QMenu* popup) {}
  void UpdateToolBars();

protected:
  bool event(QEvent* event) override;

private:
  void OnChildActivated(QMdiSubWindow* window);
  QMenu* ChildMenu(UINT id);
  void InstallMenu(QMenu* menu);

  QMdiArea* m_mdi;
  QMenu* m_frameMenu = nullptr;
  std::map<UINT, QMenu*> m_childMenus;
  QLabel* m_message = nullptr;
  CString m_strTitle;
  DWORD m_style = 0;
};

// The main MDI frame last made and still there, null when none: where a
// template opens its frames.
KV_DOCVIEW_EXPORT CMDIFrameWnd* KvGetMDIFrame();
