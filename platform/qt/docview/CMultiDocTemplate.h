#pragma once
// The template of one kind of document: its resource id (the child frames'
// menu), the run-time classes of its document, frame and view, and the
// documents it has open. Opening makes the document, its frame and views.
#include "KvDocViewExport.h"

#include <KvWinTypes.h>
#include <mfc/CObject.h>

#include <vector>

class CDocument;
class CMDIChildWnd;

class KV_DOCVIEW_EXPORT CMultiDocTemplate : public CObject {
  DECLARE_DYNAMIC(CMultiDocTemplate)

public:
  CMultiDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                    CRuntimeClass* viewClass);
  // Closes the documents still open.
  ~CMultiDocTemplate() override;

  // A new document (pathName null) or the one of that name, in a new frame
  // of the main MDI frame; null when any of them could not be made or the
  // document refused to open.
  virtual CDocument* OpenDocumentFile(const char* pathName, BOOL makeVisible = TRUE);
  CDocument* CreateNewDocument();
  CMDIChildWnd* CreateNewFrame(CDocument* document);
  void InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible = TRUE);

  void AddDocument(CDocument* document);
  void RemoveDocument(CDocument* document);
  const std::vector<CDocument*>& GetDocuments() const { return m_documents; }
  // The open document whose path name is that, ignoring case; null when none.
  CDocument* FindDocument(const char* pathName) const;
  void CloseAllDocuments();
  UINT GetResourceId() const { return m_nIDResource; }

private:
  UINT m_nIDResource;
  CRuntimeClass* m_pDocClass;
  CRuntimeClass* m_pFrameClass;
  CRuntimeClass* m_pViewClass;
  std::vector<CDocument*> m_documents;
};
