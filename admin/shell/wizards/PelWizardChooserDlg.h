#pragma once
// The wizard chooser (template 153): five wizards by radio button, a box to
// keep the chooser open, the last choice kept in the profile.
#include "PelDialog.h"

class CAdmExplorerFrame;
class KvlDatasourceListItem;
class PelMainFrame;

class PEL_EXPORT PelWizardChooserDlg : public PelDialog {
public:
  enum : UINT { IDD = 153 };
  enum : int { IDC_FIRST_WIZARD = 154, IDC_KEEP_OPEN = 159 };
  explicit PelWizardChooserDlg(PelMainFrame* parent);
  // Writes the choice and the box back, whichever way the chooser ended.
  ~PelWizardChooserDlg() override;
  BOOL OnInitDialog() override;
  void OnOK() override;

  int m_bKeepOpen = 0;
  int m_nWizard = -1;
  PelMainFrame* m_pMainFrame;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  CAdmExplorerFrame* m_pExplorerFrame = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;
};

// The stored decimal number of a key; 0 for text that is not one.
PEL_EXPORT int PelReadDecimal(const char* section, const char* key);
