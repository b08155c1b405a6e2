#pragma once
// The application base of the suite's programs: registry key, out-of-memory
// handling, and the first look at every event for the splash and wait windows.
#include "KvWinTypes.h"

#include <mfc/afx.h>
#include <mfc/Maps.h>

#include <QApplication>
#include <QPointer>

#include <memory>

class KvlRecentFileList;
class QWidget;

// Show commands, as the program's frame takes them.

// Also a CObject, so that code holding the application can ask its run-time
// class (IsKindOf(RUNTIME_CLASS(KvlWinApp))).
class KvlWinApp : public QApplication, public CObject {
  DECLARE_DYNAMIC(KvlWinApp)

public:
  KvlWinApp(int& argc, char** argv, const char* appName);
  ~KvlWinApp() override;

  // The running application object, or null.
  static KvlWinApp* App();

  virtual BOOL InitInstance();
  // Offers an event to the splash window, then to the wait window; TRUE when
  // one of them took it (the event then reaches nobody else).
  virtual BOOL PreTranslateMessage(QObject* receiver, QEvent* event);

  void GetAppPath(CString& path) const;
  void SetHelpFileName(const char* name, BOOL fullPath);
  void SetProfileName(const char* name);
  void SetRegistryKey(const char* key);
  BOOL RemoveProfileEntry(const char* section, const char* entry);
  // Empties values, then adds every value of the section as text; values
  // whose name or text do not fit 260 bytes end the reading.
  BOOL ReadProfileSection(const char* section, CMapStringToString& values);

  CString GetProfileString(const char* section, const char* entry, const char* fallback = nullptr) const;
  BOOL WriteProfileString(const char* section, const char* entry, const char* value);
  UINT GetProfileInt(const char* section, const char* entry, int fallback) const;
  BOOL WriteProfileInt(const char* section, const char* entry, int value);

  // The recent-file list: maxMRU entries read from the profile (after
  // SetProfileName), each change written back at once.
  enum : UINT { ID_FILE_MRU_FILE1 = 0xE110 };
  void LoadStdProfileSettings(UINT maxMRU = 4);
  KvlRecentFileList* GetRecentFileList() const { return m_pRecentFileList.get(); }
  // Makes pathName the list's first entry (nothing before the list is made).
  void AddToRecentFileList(const char* pathName);
  // An entry's command: opens it with OpenRecentDocument and makes it the
  // first entry; an entry whose document is gone leaves the list. FALSE when
  // id is no entry's command.
  BOOL OnOpenRecentFile(UINT id);
  // An entry's command is enabled while the entry is used; -1 for others.
  int OnUpdateRecentFile(UINT id) const;
  // Opens the document of a recent-file entry, telling the user why not;
  // FALSE when there is no such document any more. A program without
  // documents has none.
  virtual BOOL OpenRecentDocument(const char* pathName) { return FALSE; }

  void BeginWaitCursor();
  void EndWaitCursor();

  // The out-of-memory handler: a Retry/Cancel box; Cancel ends the process.
  static void OutOfMemory();

  CString m_pszAppName;
  CString m_pszExeName;       // the program's file name without folder and extension
  CString m_pszHelpFilePath;  // by default the program's path with the extension .hlp
  CString m_pszProfileName;
  QPointer<QWidget> m_pMainWnd;
  int m_nCmdShow = SW_SHOWNORMAL;

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  int m_waitCursors = 0;
  std::unique_ptr<KvlRecentFileList> m_pRecentFileList;
};

// The program's full path (the running executable).
CString KvlGetModuleFileName();
