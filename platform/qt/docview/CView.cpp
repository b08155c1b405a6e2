#include "CView.h"

#include "CDocument.h"
#include "CMDIChildWnd.h"

IMPLEMENT_DYNAMIC(CView, CObject)

// A view takes the focus, as the frame gives it to its active view.
CView::CView(QWidget* parent) : QWidget(parent) { setFocusPolicy(Qt::StrongFocus); }

CView::~CView() {
  if (m_pDocument != nullptr) m_pDocument->RemoveView(this);
}

CMDIChildWnd* CView::GetParentFrame() const {
  for (QWidget* up = parentWidget(); up != nullptr; up = up->parentWidget())
    if (auto* frame = dynamic_cast<CMDIChildWnd*>(up)) return frame;
  return nullptr;
}

void CView::OnInitialUpdate() { OnUpdate(nullptr, 0, nullptr); }

void CView::OnUpdate(CView*, LPARAM, CObject*) { update(); }
