#pragma once
// The errors found while a definition was being saved, and the choice of
// saving it enabled (Yes), disabled (No) or not at all (Cancel).
#include <CDialog.h>
#include <mfc/CString.h>

class CCatalogObject;

class CValidationSummaryDlg : public CDialog {
public:
  enum : UINT { IDD = 162 };
  enum : int { IDC_HEADING = 1275, IDC_ERRORS = 1276, IDC_CHOICES = 1277 };

  // The errors' text and the definition whose enabled flag takes the choice.
  CValidationSummaryDlg(const CString& errors, CCatalogObject* definition, QWidget* parent = nullptr);
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;

protected:
  BOOL OnInitDialog() override;

private:
  CString m_strErrors;
  CCatalogObject* m_pDefinition;
};
