/*
 * Creates documents, frames and views from run-time classes and keeps the list of open documents.
 * OpenDocumentFile makes the document, then its frame and view, then loads the data, and only then
 * lets the views do their first update. A document leaves the list through its own destructor, so
 * closing one needs no further call here.
 */
#include "CMultiDocTemplate.h"

#include "CCreateContext.h"
#include "CDocument.h"
#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CMultiDocTemplate, CObject)

CMultiDocTemplate::CMultiDocTemplate(UINT resourceId, CRuntimeClass* documentClass, CRuntimeClass* frameClass,
                                     CRuntimeClass* viewClass)
    : m_nIDResource(resourceId), m_pDocClass(documentClass), m_pFrameClass(frameClass), m_pViewClass(viewClass) {}

CMultiDocTemplate::~CMultiDocTemplate() {
  CloseAllDocuments();
  // A document that is still listed after the closing must not call back into a template that is
  // gone.
  for (CDocument* document : m_documents) document->m_pDocTemplate = nullptr;
}

CDocument* CMultiDocTemplate::CreateNewDocument() {
  CObject* made = m_pDocClass == nullptr ? nullptr : m_pDocClass->CreateObject();
  auto* document = dynamic_cast<CDocument*>(made);
  if (document == nullptr) {
    delete made;
    return nullptr;
  }
  AddDocument(document);
  return document;
}

CMDIChildWnd* CMultiDocTemplate::CreateNewFrame(CDocument* document) {
  CObject* made = m_pFrameClass == nullptr ? nullptr : m_pFrameClass->CreateObject();
  auto* frame = dynamic_cast<CMDIChildWnd*>(made);
  if (frame == nullptr) {
    delete made;
    return nullptr;
  }
  // Lives only for the LoadFrame call, so a frame must not keep a pointer to it.
  CCreateContext context;
  context.m_pNewViewClass = m_pViewClass;
  context.m_pCurrentDoc = document;
  context.m_pNewDocTemplate = this;
  // A frame that failed is not in the MDI area yet; its views leave the
  // document as they go.
  if (!frame->LoadFrame(m_nIDResource, KvGetMDIFrame(), &context)) {
    delete frame;
    return nullptr;
  }
  return frame;
}

// The name is not compared with the documents already open; a caller that wants to reuse one asks
// FindDocument first.
CDocument* CMultiDocTemplate::OpenDocumentFile(const char* pathName, BOOL makeVisible) {
  CDocument* document = CreateNewDocument();
  if (document == nullptr) return nullptr;
  CMDIChildWnd* frame = CreateNewFrame(document);
  if (frame == nullptr) {
    // No frame exists yet, so a plain delete is enough; its destructor takes it off the list. Once
    // there is a frame, a refusal goes through OnCloseDocument, which closes that too.
    delete document;
    return nullptr;
  }
  const BOOL opened = pathName == nullptr ? document->OnNewDocument() : document->OnOpenDocument(pathName);
  if (!opened) {
    document->OnCloseDocument();
    return nullptr;
  }
  if (pathName != nullptr) document->SetPathName(pathName);
  InitialUpdateFrame(frame, document, makeVisible);
  return document;
}

void CMultiDocTemplate::InitialUpdateFrame(CMDIChildWnd* frame, CDocument* document, BOOL makeVisible) {
  // A frame made after the document got its title has missed SetTitle, so it takes the title here.
  frame->setWindowTitle(QString::fromUtf8(static_cast<const char*>(document->GetTitle())));
  frame->InitialUpdateFrame(document, makeVisible);
  if (CMDIFrameWnd* main = frame->GetMDIFrame()) main->OnUpdateFrameTitle();
}

void CMultiDocTemplate::AddDocument(CDocument* document) {
  if (std::find(m_documents.begin(), m_documents.end(), document) != m_documents.end()) return;
  m_documents.push_back(document);
  document->m_pDocTemplate = this;
}

void CMultiDocTemplate::RemoveDocument(CDocument* document) {
  auto found = std::find(m_documents.begin(), m_documents.end(), document);
  if (found == m_documents.end()) return;
  m_documents.erase(found);
  document->m_pDocTemplate = nullptr;
}

CDocument* CMultiDocTemplate::FindDocument(const char* pathName) const {
  for (CDocument* document : m_documents)
    if (document->GetPathName().CompareNoCase(pathName) == 0) return document;
  return nullptr;
}

void CMultiDocTemplate::CloseAllDocuments() {
  // Each document that closes erases itself from m_documents, hence the copy. SaveModified is not
  // asked on this path.
  for (CDocument* document : std::vector<CDocument*>(m_documents)) document->OnCloseDocument();
}
