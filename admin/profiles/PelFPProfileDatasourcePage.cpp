/*
 * Runs the base page's Next first, then vetoes the step with -1 for an item that fails IsSecAdmin.
 */
#include "PelFPProfileDatasourcePage.h"

#include <KvlDatasourceListItem.h>

#include <mfc/KvHooks.h>

LRESULT PelFPProfileDatasourcePage::OnWizardNext() {
  const LRESULT result = PelWizSelectDatasourcePage::OnWizardNext();
  if (result == -1) return result;
  if (m_pDatasourceItem != nullptr && !m_pDatasourceItem->IsSecAdmin()) {
    AfxMessageBox(m_nMessageId, MB_OK | MB_ICONINFORMATION);
    return -1;
  }
  return result;
}
