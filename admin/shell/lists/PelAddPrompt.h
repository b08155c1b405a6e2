#pragma once
// The prompt an editor shows when it opens on an empty list, and the check
// box of three states whose third only the program sets.
#include "PelDialog.h"

#include <QCheckBox>

// Template 1233: the question, check box 1503 (show this prompt), OK and Cancel.
class PEL_EXPORT PelAddPromptDlg : public PelDialog {
public:
  enum : UINT { IDD = 1233 };
  enum : int { IDC_ALWAYS_SHOW = 1503, IDC_PROMPT_TEXT = 1504 };
  explicit PelAddPromptDlg(QWidget* parent = nullptr);
  int m_bAlwaysShow = 1;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
  // Cancel keeps the box's state too.
  void OnCancel() override;
};

// Runs the prompt and stores its box as the "AlwaysShowAddPrompt" preference,
// whichever button ended it; IDOK or IDCANCEL.
PEL_EXPORT int PelShowAddPrompt(QWidget* parent);

// A three-state box the user toggles between checked and unchecked only: a
// click on the indeterminate state (set by the program) unchecks it.
class PEL_EXPORT PelTriStateButton : public QCheckBox {
public:
  explicit PelTriStateButton(QWidget* parent = nullptr);

protected:
  void nextCheckState() override;
};
