/*
 * Puts the shared data-source page ahead of a wizard's own pages and answers for the chosen source
 * from it. That page is a member in either case, but is added, and wizard mode set, only when
 * asked for.
 */
#include "PelWizardSheet.h"

#include <KvResourceModule.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>

PelWizardSheet::PelWizardSheet(QWidget* parent, UINT captionId, int withDatasourcePage)
    : PelDataPropertySheet("", parent, 0), m_nCaptionId(captionId) {
  if (withDatasourcePage != 0) {
    AddPage(&m_datasourcePage);
    m_psh.dwFlags |= PSH_WIZARD;
  }
}

void PelWizardSheet::SetExplorerFrame(CAdmExplorerFrame* frame) {
  m_pExplorerFrame = frame;
  m_datasourcePage.m_pExplorerFrame = frame;
}

void PelWizardSheet::SetTitleId(UINT id) { SetTitle(KvResources::LoadString(id == 0 ? m_nCaptionId : id)); }

void PelWizardSheet::GetDatasource(KvlDatasource& datasource) const {
  // With no item chosen, the caller's datasource stays untouched.
  if (KvlDatasourceListItem* item = GetDatasourceItem()) item->GetDatasource(datasource);
}

BOOL PelWizardSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  SetTitleId(0);
  return result;
}
