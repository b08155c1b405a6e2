#pragma once
// The console's application base: the open main frames, the process-wide
// shared image list, catalog manager set and list-tip manager, the window
// class and title of the main frames, and the generic part of start-up.
#include "PelExport.h"

#include <KvWinTypes.h>
#include <KvlSharedImageList.h>
#include <KvlWinApp.h>

#include <QPointer>
#include <memory>
#include <vector>

class KvlInfoManagerSet;
class KvlListItemTipManager;
class PelMainFrame;
class PelSingleInstance;

class PEL_EXPORT PelWinApp : public KvlWinApp {
public:
  PelWinApp(int& argc, char** argv);
  ~PelWinApp() override;

  // Title, single instance, manager set, splash, profile, cache settings,
  // list tips and the first main frame; FALSE stops the program.
  BOOL InitInstance() override;
  // Frees what start-up made; the program's exit code.
  virtual int ExitInstance();
  // Builds, loads and registers one main frame (m_pNewMainFrame); FALSE when
  // the frame could not be loaded.
  virtual BOOL CreateMainFrame() = 0;
  virtual void OnAppAbout();

  // Shows m_pNewMainFrame and adds it to the open frames.
  void AddMainFrame();
  // Leaves the list; the first remaining frame becomes the main window.
  void RemoveMainFrame(PelMainFrame* frame);
  void RecreateToolBars();
  void NotifyMainFrames(LPARAM arg);
  UINT GetIconId() const { return m_nIconId; }
  const std::vector<PelMainFrame*>& MainFrames() const { return m_mainFrames; }
  // Brings the main window forward, restored when it is minimised.
  void RaiseMainWindow();

  QPointer<QWidget> m_hDialogWnd;  // the dialog last initialised or activated
  KvlSharedImageList m_imageList;
  KvlInfoManagerSet* m_pManagerSet = nullptr;
  std::vector<PelMainFrame*> m_mainFrames;
  PelMainFrame* m_pNewMainFrame = nullptr;
  BOOL m_bFreeResultData = FALSE;
  // 1 while the explorer collapses or disconnects with reset: child lists
  // are then discarded, not kept for the next opening.
  int m_nRefresh = 0;
  KvlListItemTipManager* m_pTipManager = nullptr;
  BOOL m_bSplashEnabled = TRUE;
  CString m_strAppTitle;
  CString m_strClassName;
  UINT m_nIconId = 0;
  // Set when start-up stopped with a message (the exit code is then 1).
  BOOL m_bStartFailed = FALSE;

protected:
  // The steps of InitInstance after the single-instance test.
  void ApplyCacheSettings();
  void CreateTipManager();
  BOOL OpenFirstMainFrame();

private:
  std::unique_ptr<PelSingleInstance> m_instance;
};

PEL_EXPORT PelWinApp* PelGetApp();
