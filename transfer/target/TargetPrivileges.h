#pragma once
// The "Privileges" page of the target sheet: which of the seven table
// privileges PUBLIC is granted on the target table.
#include "CTransferDefinition.h"

#include <CPropertyPage.h>

class TargetPrivileges : public CPropertyPage {
public:
  enum : UINT { IDD = 104 };
  enum : int { IDC_GRANT_ALL = 1049, IDC_EXCLUDE_ALL = 1050, IDC_GROUP = 1440 };

  TargetPrivileges();
  void Bind(CTransferDefinition* definition);

  BOOL OnSetActive() override;
  BOOL OnApply() override;
  BOOL OnWizardFinish() override;
  BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
  void DoDataExchange(CDataExchange* pDX) override;

  int m_checks[7] = {};

private:
  void SetAll(int value);
  CTransferDefinition* m_pDefinition = nullptr;
};
