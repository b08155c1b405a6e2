#pragma once
// The data-source page of the wizards and quick sheets (template 3209). For
// now it holds what its owner sets and shows the prompt and the picture;
// listing, connecting and checking the sources come with the wizards.
#include "PelExport.h"

#include <CPropertyPage.h>
#include <mfc/afx.h>

class CAdmExplorerFrame;
class KvlDatasourceListItem;

class PEL_EXPORT PelWizSelectDatasourcePage : public CPropertyPage {
public:
  enum : UINT { IDD = 3209 };
  enum : int { IDC_PROMPT = 15542, IDC_PICTURE = 15543 };
  PelWizSelectDatasourcePage();
  BOOL OnInitDialog() override;

  CString m_strPrompt;
  KvlDatasourceListItem* m_pDatasourceItem = nullptr;  // preselected; not owned
  CAdmExplorerFrame* m_pExplorerFrame = nullptr;       // kept in step; not owned
  UINT m_nBitmapId = 0;                                // 0: no picture
  int m_nCheck = 0;                                    // the authority Next will ask for
};
