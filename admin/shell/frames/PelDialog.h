#pragma once
// The base of every dialog of the console: it registers itself with the
// application as the active dialog while it is initialised or activated.
// Tool tips are Qt's own, set on the controls.
#include "PelExport.h"

#include <CDialog.h>

class CPropertySheet;

class PEL_EXPORT PelDialog : public CDialog {
public:
  PelDialog(UINT templateId, QWidget* parent);
  ~PelDialog() override;
  BOOL OnInitDialog() override;

protected:
  bool event(QEvent* event) override;
};

// The start-up prompt (template 151): a question answered Yes (IDOK) or No
// (IDCANCEL), and one check box, show it at start-up.
class PEL_EXPORT PelStartupPromptDlg : public PelDialog {
public:
  enum : UINT { IDD = 151 };
  enum : int { IDC_SHOW_PROMPT = 152, IDC_PROMPT_TEXT = 155 };
  explicit PelStartupPromptDlg(QWidget* parent = nullptr);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  int m_bShowPrompt = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Cancel keeps the box's state too.
  void OnCancel() override;
};

// Hides and disables a property sheet's Apply button. Its slot stays, so
// OK and Cancel keep their places and the rightmost slot stays empty.
PEL_EXPORT void PelSheetRemoveApplyButton(CPropertySheet* sheet);
