/*
 * Holds what the wizard list pages have in common. Activation shows the prompt, calls the derived
 * Reload if LoadKey no longer matches m_lastKey, and then updates the buttons. The helpers reach
 * the wizard sheet, its explorer tree and its data source, and cope with a page that is in no such
 * sheet.
 */
#include "PelWizListPage.h"

#include "CAdmExplorerFrame.h"
#include "PelWizardSheet.h"

#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlListCtrl.h>

#include <QLabel>

PelWizListPage::PelWizListPage(UINT templateId, int promptId) : CPropertyPage(templateId), m_promptId(promptId) {}

BOOL PelWizListPage::OnSetActive() {
  if (m_promptId != 0) GetDlgItem<QLabel>(m_promptId)->setText(KvToQString(m_strPrompt));
  const BOOL result = CPropertyPage::OnSetActive();
  // m_lastKey starts empty, so a page whose key is still empty loads nothing here.
  if (LoadKey() != m_lastKey) Reload(0);
  UpdateButtons();
  return result;
}

PelWizardSheet* PelWizListPage::WizardSheet() const { return dynamic_cast<PelWizardSheet*>(Sheet()); }

CAdmExplorerTreeView* PelWizListPage::ExplorerTree() const {
  PelWizardSheet* sheet = WizardSheet();
  return sheet != nullptr && sheet->GetExplorerFrame() != nullptr ? sheet->GetExplorerFrame()->TreeView() : nullptr;
}

void PelWizListPage::GetSheetDatasource(KvlDatasource& datasource) const {
  // Without a wizard sheet the caller's datasource stays as it was passed.
  if (PelWizardSheet* sheet = WizardSheet()) sheet->GetDatasource(datasource);
}

int PelWizListPage::LastVisibleRow(KvlListCtrl* list) {
  // Probes the lowest pixel line of the view. If no row lies there, the rows end above it and the
  // last one is the answer: 5 rows in a tall view give 4.
  const QModelIndex bottom = list->indexAt(QPoint(1, list->viewport()->height() - 1));
  return bottom.isValid() ? bottom.row() : list->GetItemCount() - 1;
}
