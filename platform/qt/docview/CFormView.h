#pragma once
// A view built over a dialog template: its controls are built in the derived
// constructor like a dialog's; before it first shows it takes the template's
// texts, gives labels their controls and loads the members (UpdateData).
#include "CView.h"

#include <KvDialogCore.h>

class KV_DOCVIEW_EXPORT CFormView : public CView, public KvDialogCore {
  DECLARE_DYNAMIC(CFormView)

public:
  explicit CFormView(UINT nIDTemplate, QWidget* parent = nullptr);

  // The texts and UpdateData(FALSE) once, then CView::OnInitialUpdate.
  void OnInitialUpdate() override;

protected:
  bool event(QEvent* event) override;

private:
  bool m_prepared = false;
};
