#pragma once
// The security export dialog (template 9235): the file, append and
// headings choices, remembered in the profile, and the export of the result
// sets it was given.
#include "CAdmSecResultData.h"
#include "CAdmSecRowResultData.h"

#include <PelExportDlg.h>

#include <vector>

class CAdmSecExportDlg : public PelExportDlg {
public:
  enum : UINT { IDD = 9235 };
  enum : int { IDC_HEADINGS = 9544, IDC_APPEND = 9545, IDC_FILE = 9546, IDC_BROWSE = 9547 };
  explicit CAdmSecExportDlg(QWidget* parent);
  void AddResultData(CAdmSecResultData* data) { m_results.push_back(data); }
  void AddResultData(CAdmSecRowResultData* data) { m_rowResults.push_back(data); }

protected:
  BOOL WriteFile(CStringArray& warnings) override;

private:
  std::vector<CAdmSecResultData*> m_results;
  std::vector<CAdmSecRowResultData*> m_rowResults;
};
