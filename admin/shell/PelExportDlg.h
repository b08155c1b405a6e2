#pragma once
// The base of the editors' export dialogs: a file name, whether to append,
// whether to write headings; OK only with a file name, and Cancel keeps
// what the controls show.
#include "PelDialog.h"

#include <mfc/afx.h>

class PEL_EXPORT PelExportDlg : public PelDialog {
public:
  PelExportDlg(UINT templateId, QWidget* parent);
  CString m_strFileName;
  int m_bAppend = 0;
  int m_bWriteHeadings = 0;

protected:
  // Reads the controls and enables OK only when a file name is entered.
  void UpdateOkButton();
  // Reads the controls, then cancels.
  void OnCancel() override;
};
