#pragma once
// A document: the data its views show, its title, its modified flag and its
// views. Its template owns it while it is open; OnCloseDocument closes its
// frames and deletes it.
#include "KvDocViewExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>
#include <mfc/CString.h>

#include <vector>

class CMDIChildWnd;
class CMultiDocTemplate;
class CView;

class KV_DOCVIEW_EXPORT CDocument : public CObject {
  DECLARE_DYNAMIC(CDocument)

public:
  CDocument();
  ~CDocument() override;
  CDocument(const CDocument&) = delete;
  CDocument& operator=(const CDocument&) = delete;

  const CString& GetTitle() const { return m_strTitle; }
  // Sets the title and shows it on the document's frames.
  virtual void SetTitle(const char* title);
  const CString& GetPathName() const { return m_strPathName; }
  // The name the document was opened under; it becomes the title as given.
  virtual void SetPathName(const char* pathName);
  CMultiDocTemplate* GetDocTemplate() const { return m_pDocTemplate; }

  virtual BOOL IsModified() { return m_bModified ? TRUE : FALSE; }
  virtual void SetModifiedFlag(BOOL modified = TRUE) { m_bModified = modified != FALSE; }

  void AddView(CView* view);
  void RemoveView(CView* view);
  const std::vector<CView*>& GetViews() const { return m_views; }
  // OnUpdate of every view but the sender.
  void UpdateAllViews(CView* sender, LPARAM hint = 0, CObject* hintObject = nullptr);

  // A new, empty document; FALSE keeps it from opening.
  virtual BOOL OnNewDocument();
  // The document of that name; FALSE keeps it from opening.
  virtual BOOL OnOpenDocument(const char* pathName);
  // Closes every frame that shows the document, then deletes it.
  virtual void OnCloseDocument();
  // Empties the document's data (before it is deleted or reused).
  virtual void DeleteContents() {}
  // Asked before the document's last frame closes; FALSE keeps it open.
  virtual BOOL SaveModified() { return TRUE; }
  // Asked before any frame of the document closes; by default only the last
  // one asks SaveModified.
  virtual BOOL CanCloseFrame(CMDIChildWnd* frame);

  // Commands after the active view: TRUE when taken; the update answers -1
  // (not this document's), 0 (disabled) or 1 (enabled).
  virtual BOOL OnCommand(UINT id) { return FALSE; }
  virtual int OnUpdateCommand(UINT id) { return -1; }

  // The frames that show the document's views, each once.
  std::vector<CMDIChildWnd*> GetFrames() const;

private:
  friend class CMultiDocTemplate;

  CString m_strTitle;
  CString m_strPathName;
  CMultiDocTemplate* m_pDocTemplate = nullptr;
  std::vector<CView*> m_views;
  bool m_bModified = false;
  bool m_closing = false;
};
