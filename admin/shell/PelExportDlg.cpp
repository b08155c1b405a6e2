/*
 * Keeps an export dialog's fields in step with its controls.
 */
#include "PelExportDlg.h"

#include <QWidget>

PelExportDlg::PelExportDlg(UINT templateId, QWidget* parent) : PelDialog(templateId, parent) {}

void PelExportDlg::UpdateOkButton() {
  // The field must be current before it is tested.
  UpdateData(TRUE);
  if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(!m_strFileName.IsEmpty());
}

void PelExportDlg::OnCancel() {
  UpdateData(TRUE);
  PelDialog::OnCancel();
}
