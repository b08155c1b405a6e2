/*
 * Builds a frame's views from a creation context, tracks which one is active and routes commands
 * from it outwards. LoadFrame makes the views first and joins the MDI area last;
 * InitialUpdateFrame then fills and shows them. Closing has two paths: a user's close asks the
 * document and may end it, while DestroyFrame comes from the document and only detaches the views.
 */
#include "CMDIChildWnd.h"

#include "CCreateContext.h"
#include "CDocument.h"
#include "CMDIFrameWnd.h"
#include "CView.h"

#include <QApplication>
#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

IMPLEMENT_DYNCREATE(CMDIChildWnd, CObject)


CMDIChildWnd::CMDIChildWnd() {
  setAttribute(Qt::WA_DeleteOnClose, false);
  // The signal covers the whole program, so OnFocusChanged has to sort out focus changes that
  // belong to other frames.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { OnFocusChanged(now); });
}

CMDIChildWnd::~CMDIChildWnd() = default;

BOOL CMDIChildWnd::LoadFrame(UINT resourceId, CMDIFrameWnd* mainFrame, CCreateContext* context) {
  m_nMenuId = resourceId;
  m_pMDIFrame = mainFrame;
  // Set before OnCreateClient, because CreateView records each new view in the frame it finds
  // here.
  if (context != nullptr) context->m_pCurrentFrame = this;
  if (!OnCreateClient(context)) return FALSE;
  if (mainFrame != nullptr) mainFrame->AddChild(this);
  return TRUE;
}

BOOL CMDIChildWnd::OnCreateClient(CCreateContext* context) {
  if (context == nullptr || context->m_pNewViewClass == nullptr) return TRUE;
  CView* view = CreateView(context, this);
  if (view == nullptr) return FALSE;
  setCentralWidget(view);
  return TRUE;
}

CView* CMDIChildWnd::CreateView(CCreateContext* context, QWidget* parent) {
  if (context == nullptr || context->m_pNewViewClass == nullptr) return nullptr;
  CObject* made = context->m_pNewViewClass->CreateObject();
  auto* view = dynamic_cast<CView*>(made);
  if (view == nullptr) {
    delete made;
    return nullptr;
  }
  view->setParent(parent);
  if (context->m_pCurrentDoc != nullptr) context->m_pCurrentDoc->AddView(view);
  if (context->m_pCurrentFrame != nullptr) context->m_pCurrentFrame->m_views.emplace_back(view);
  return view;
}

std::vector<CView*> CMDIChildWnd::Views() const {
  std::vector<CView*> views;
  // Qt deletes a view along with its parent widget; the QPointer is null from then on and the
  // entry is skipped.
  for (const QPointer<CView>& view : m_views)
    if (!view.isNull()) views.push_back(view);
  return views;
}

void CMDIChildWnd::SetActiveView(CView* view, BOOL notify) {
  if (view == m_pViewActive) return;
  CView* previous = m_pViewActive;
  // Stored before the notices go out, so a handler that asks for the active view gets the new one,
  // and one that sets the same view again returns at once.
  m_pViewActive = view;
  if (!notify) return;
  if (previous != nullptr) previous->OnActivateView(FALSE, view, previous);
  if (view != nullptr) view->OnActivateView(TRUE, view, previous);
}

CDocument* CMDIChildWnd::GetActiveDocument() const {
  if (m_pViewActive != nullptr) return m_pViewActive->GetDocument();
  for (CView* view : Views())
    if (view->GetDocument() != nullptr) return view->GetDocument();
  return nullptr;
}

QMdiSubWindow* CMDIChildWnd::SubWindow() const { return qobject_cast<QMdiSubWindow*>(parentWidget()); }

void CMDIChildWnd::InitialUpdateFrame(CDocument*, BOOL visible) {
  const std::vector<CView*> views = Views();
  for (CView* view : views) view->OnInitialUpdate();
  if (m_pViewActive == nullptr && !views.empty()) SetActiveView(views.front());
  if (visible) MDIActivate();
}

void CMDIChildWnd::MDIActivate() {
  QMdiSubWindow* window = SubWindow();
  if (window == nullptr) return;
  window->show();
  window->mdiArea()->setActiveSubWindow(window);
  if (m_pViewActive != nullptr) m_pViewActive->setFocus();
}

void CMDIChildWnd::DestroyFrame() {
  // Must be set before the close, which reaches closeEvent at once; otherwise the document would
  // be asked and closed a second time.
  m_destroying = true;
  if (QMdiSubWindow* window = SubWindow()) {
    window->close();
    return;
  }
  close();
}

BOOL CMDIChildWnd::RouteCommand(UINT id) {
  if (m_pViewActive != nullptr && m_pViewActive->OnCommand(id)) return TRUE;
  if (CDocument* document = GetActiveDocument(); document != nullptr && document->OnCommand(id)) return TRUE;
  return OnCommand(id);
}

int CMDIChildWnd::RouteUpdateCommand(UINT id) {
  if (m_pViewActive != nullptr) {
    const int answer = m_pViewActive->OnUpdateCommand(id);
    // Only a negative answer passes the question on: a view that answers 0 disables the command
    // even if the document would answer 1.
    if (answer >= 0) return answer;
  }
  if (CDocument* document = GetActiveDocument()) {
    const int answer = document->OnUpdateCommand(id);
    if (answer >= 0) return answer;
  }
  return OnUpdateCommand(id);
}

void CMDIChildWnd::closeEvent(QCloseEvent* event) {
  CDocument* document = GetActiveDocument();
  if (m_destroying || document == nullptr) {
    if (document != nullptr) DetachViews(document);
    event->accept();
    return;
  }
  if (!document->CanCloseFrame(this)) {
    event->ignore();
    return;
  }
  // Counted before DetachViews, after which this frame no longer shows up in GetFrames. With two
  // frames the size is 2 and the document stays open; with one, OnCloseDocument runs and finds no
  // frame left to close.
  const bool last = document->GetFrames().size() == 1;
  DetachViews(document);
  event->accept();
  if (last) document->OnCloseDocument();
}

// The frame's views leave the document before the frame goes, so that the
// document never reaches a view that is being destroyed.
void CMDIChildWnd::DetachViews(CDocument* document) {
  for (CView* view : Views())
    if (view->GetDocument() == document) document->RemoveView(view);
  m_pViewActive = nullptr;
}

void CMDIChildWnd::OnFocusChanged(QWidget* now) {
  // Climbs from the focused widget to the nearest view of this frame. Focus that goes elsewhere,
  // or to no widget, leaves the active view as it was.
  for (QWidget* up = now; up != nullptr && up != this; up = up->parentWidget())
    if (auto* view = dynamic_cast<CView*>(up); view != nullptr && view->GetParentFrame() == this) {
      SetActiveView(view);
      return;
    }
}
