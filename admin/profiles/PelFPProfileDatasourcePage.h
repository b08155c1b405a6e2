#pragma once
// The quick profile sheets' data-source page: Next connects the chosen data
// source as every wizard's does, and goes on only for a security administrator.
#include <PelWizSelectDatasourcePage.h>

class PelFPProfileDatasourcePage : public PelWizSelectDatasourcePage {
public:
  LRESULT OnWizardNext() override;
  UINT m_nMessageId = 0;  // shown to a user who is not a security administrator
};
