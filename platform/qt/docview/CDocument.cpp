/*
 * Keeps a document and its views linked in both directions and passes title, update and close
 * calls on to them. Frames are not stored but worked out from the views, so a frame counts only
 * while one of its views is attached. Closing ends with the document deleting itself, so a caller
 * must drop its pointer after OnCloseDocument.
 */
#include "CDocument.h"

#include "CMDIChildWnd.h"
#include "CMDIFrameWnd.h"
#include "CMultiDocTemplate.h"
#include "CView.h"

#include <algorithm>

IMPLEMENT_DYNAMIC(CDocument, CObject)

CDocument::CDocument() = default;

CDocument::~CDocument() {
  for (CView* view : m_views) view->m_pDocument = nullptr;
  if (m_pDocTemplate != nullptr) m_pDocTemplate->RemoveDocument(this);
}

void CDocument::SetTitle(const char* title) {
  m_strTitle = title;
  for (CMDIChildWnd* frame : GetFrames()) {
    frame->setWindowTitle(QString::fromUtf8(title));
    if (CMDIFrameWnd* main = frame->GetMDIFrame()) main->OnUpdateFrameTitle();
  }
}

void CDocument::SetPathName(const char* pathName) {
  m_strPathName = pathName;
  SetTitle(pathName);
}

void CDocument::AddView(CView* view) {
  if (std::find(m_views.begin(), m_views.end(), view) != m_views.end()) return;
  m_views.push_back(view);
  view->m_pDocument = this;
}

void CDocument::RemoveView(CView* view) {
  auto found = std::find(m_views.begin(), m_views.end(), view);
  if (found == m_views.end()) return;
  m_views.erase(found);
  view->m_pDocument = nullptr;
}

void CDocument::UpdateAllViews(CView* sender, LPARAM hint, CObject* hintObject) {
  // Loops over a copy, so a view that attaches or detaches views in its OnUpdate does not break
  // the iteration.
  for (CView* view : std::vector<CView*>(m_views))
    if (view != sender) view->OnUpdate(sender, hint, hintObject);
}

BOOL CDocument::OnNewDocument() {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

BOOL CDocument::OnOpenDocument(const char* pathName) {
  DeleteContents();
  SetModifiedFlag(FALSE);
  return TRUE;
}

void CDocument::OnCloseDocument() {
  // A call that comes back here while the frames are closing does nothing, so the document is
  // deleted once.
  if (m_closing) return;
  m_closing = true;
  for (CMDIChildWnd* frame : GetFrames()) frame->DestroyFrame();
  DeleteContents();
  delete this;
}

BOOL CDocument::CanCloseFrame(CMDIChildWnd* frame) {
  const std::vector<CMDIChildWnd*> frames = GetFrames();
  if (frames.size() > 1) return TRUE;
  return SaveModified();
}

std::vector<CMDIChildWnd*> CDocument::GetFrames() const {
  std::vector<CMDIChildWnd*> frames;
  for (CView* view : m_views) {
    CMDIChildWnd* frame = view->GetParentFrame();
    // Two views in one frame give one entry, which lets closeEvent read a size of 1 as the last
    // frame.
    if (frame != nullptr && std::find(frames.begin(), frames.end(), frame) == frames.end()) frames.push_back(frame);
  }
  return frames;
}
