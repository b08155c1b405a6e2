/*
 * Prepares the form's controls on the first initial update only, runs UpdateData(FALSE) on each
 * one, and offers events to the dialog core before the view.
 */
#include "CFormView.h"

#include <KvLabelBuddies.h>

IMPLEMENT_DYNAMIC(CFormView, CView)

CFormView::CFormView(UINT nIDTemplate, QWidget* parent) : CView(parent), KvDialogCore(this, nIDTemplate) {}

void CFormView::OnInitialUpdate() {
  if (!m_prepared) {
    m_prepared = true;
    PrepareControls();
    KvGiveLabelsBuddies(this);
  }
  UpdateData(FALSE);
  CView::OnInitialUpdate();
}

bool CFormView::event(QEvent* event) {
  if (DispatchWindowMessage(event)) return true;
  return CView::event(event);
}
