#pragma once
// The transfer editor's MDI main frame: tool bar 105, the status bar with its
// message pane and lock indicators, the placement kept in the profile, the
// control server's name in the title, a busy flag that keeps the hourglass,
// and context help.
#include <CMDIFrameWnd.h>

class QToolBar;

class CMainFrame : public CMDIFrameWnd {
  DECLARE_DYNAMIC(CMainFrame)

public:
  enum : UINT { IDR_MAINFRAME = 105 };

  CMainFrame();

  // Placement, tool bar and status bar; FALSE when the tool bar is missing.
  BOOL OnCreate() override;
  // "name - Ostrane", or "Ostrane" alone when the name is empty.
  void SetControlServerTitle(const char* name);
  // While set, the frame shows the hourglass.
  void SetBusy(BOOL busy);
  BOOL IsBusy() const { return m_nBusy != 0 ? TRUE : FALSE; }
  QToolBar* ToolBar() const { return m_toolBar; }

  // The application's commands follow the frame's.
  BOOL OnCommand(UINT id) override;
  int OnUpdateCommand(UINT id) override;
  // The File menu shows the application's recent definitions.
  void OnInitMenuPopup(QMenu* popup) override;

protected:
  // Saves the placement, then closes the documents; a document that keeps
  // its frame keeps the program running.
  void closeEvent(QCloseEvent* event) override;
  // F1 in the frame or its menus: context help.
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  void OnContextHelp(QObject* watched);

  QToolBar* m_toolBar = nullptr;
  int m_nBusy = 0;
};
