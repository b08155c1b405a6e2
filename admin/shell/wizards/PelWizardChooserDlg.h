#pragma once
// The wizard chooser (template 153): five wizards by radio button, a box to
// keep the chooser open, the last choice kept in the profile. The chosen
// wizard runs once the chooser has closed; kept open, it shows again after.
#include "PelDialog.h"
#include "PelEntryPoints.h"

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
  // Runs the chooser and each wizard chosen with OK, until one is chosen
  // without the keep-open box or the chooser is cancelled.
  INT_PTR DoModal() override;
  BOOL OnInitDialog() override;
  // Ends the chooser with IDOK when the chosen wizard is built.
  void OnOK() override;

  int m_bKeepOpen = 0;
  int m_nWizard = -1;
  PelMainFrame* m_pMainFrame;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;
  CAdmExplorerFrame* m_pExplorerFrame = nullptr;

protected:
  void DoDataExchange(CDataExchange* pDX) override;

private:
  PelEntryPoints::Wizard ChosenWizard() const;
};

// The stored decimal number of a key; 0 for text that is not one.
PEL_EXPORT int PelReadDecimal(const char* section, const char* key);
