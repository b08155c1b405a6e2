#pragma once
// The data-source page of the wizards and quick sheets (template 3209): the
// catalog's data sources; Next connects the chosen one and checks that the
// user may do what the wizard does. The explorer behind follows the choice.
#include "PelExport.h"

#include <CPropertyPage.h>
#include <mfc/afx.h>

class CAdmExplorerFrame;
class KvlDatasourceListItem;
class KvlListCtrl;

// What the connected user must be allowed before Next goes on.
enum PelDatasourceCheck : int {
  kPelCheckNone = 0,
  kPelCheckSecurity = 1,
  kPelCheckResources = 3,
  kPelCheckAliases = 4,
  kPelCheckServerAdministrator = 6,
  kPelCheckSecurityAdministrator = 7,
};
// Whether the connected item passes the check; values without a test pass.
PEL_EXPORT BOOL PelDatasourcePassesCheck(KvlDatasourceListItem* item, int check);

class PEL_EXPORT PelWizSelectDatasourcePage : public CPropertyPage {
public:
  enum : UINT { IDD = 3209 };
  enum : int { IDC_LIST = 15541, IDC_PROMPT = 15542, IDC_PICTURE = 15543 };
  enum : UINT { IDS_NOT_ALLOWED = 15036 };
  PelWizSelectDatasourcePage();
  BOOL OnInitDialog() override;
  BOOL OnSetActive() override;
  // Cancel asks the wizard, which may hold changes from later pages.
  BOOL OnQueryCancel() override;
  LRESULT OnWizardNext() override;
  KvlListCtrl* List() const { return m_list; }

  CString m_strPrompt;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;  // preselected, then chosen; not owned
  CAdmExplorerFrame* m_pExplorerFrame = nullptr;       // kept in step; not owned
  UINT m_nBitmapId = 0;                                // 0: no picture
  int m_nCheck = 0;                                    // a PelDatasourceCheck

private:
  void OnSelectionChanged();
  void ShowInExplorer(KvlDatasourceListItem* item);
  KvlListCtrl* m_list;
};
