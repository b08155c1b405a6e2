/*
 * Runs a two-page wizard whose second page depends on the first. Each time the application page
 * becomes active, it reads the data source chosen on the first page and lists the applications the
 * user manages there. Finish stores the selected application in m_pChosen, and Run reads both
 * choices once the dialog has closed, then passes them to the main frame.
 */
#include "PelQueryResourceSheet.h"

#include "AdmResChecks.h"
#include "AdmResTexts.h"

#include <KvQtString.h>
#include <KvlApplicationList.h>
#include <KvlApplicationManager.h>
#include <KvlDatasource.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <PelListUtils.h>
#include <PelMainFrame.h>

#include <QItemSelectionModel>
#include <QLabel>
#include <QVBoxLayout>

// Appends to items and leaves them unchanged if the list cannot be read. An application qualifies
// only with one of the two ids and the MANAGE authority, both compared without regard to case.
void AdmResManagedApplications(KvlDatasource& datasource, KvlListItemArray& items) {
  CString listName;
  KvlApplicationManager::GenerateListName(datasource.GetConnectionName(), "*ALL", "*USER", listName);
  KvlListItemArray all;
  if (!KvlApplicationManager::GetObjectA()->GetListItems(datasource, listName, "*TOP", 0, all, 2, nullptr, nullptr))
    return;
  for (int i = 0; i < all.GetSize(); ++i) {
    CString id, authority;
    all[i]->GetField(KvlApplicationList::kId, id);
    all[i]->GetField(KvlApplicationList::kAuthority, authority);
    // Trailing blanks have to go first, or a padded id would not compare equal.
    id.TrimRight();
    authority.TrimRight();
    if ((id.CompareNoCase("ORVEL") == 0 || id.CompareNoCase("ORVELPRO") == 0) && authority.CompareNoCase("MANAGE") == 0)
      items.Add(all[i]);
  }
}

PelManageQueryResourcesPage::PelManageQueryResourcesPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  m_list = KvControl<KvlListCtrl>(this, IDC_APPLICATIONS);
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  layout->addWidget(KvControl<QLabel>(this, IDC_PROMPT));
  layout->addWidget(m_list);
  // A double click acts as Finish, but only with a row selected and the page already in a sheet.
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_list->selectionModel()->hasSelection() && Sheet() != nullptr) Sheet()->PressFinish();
  });
}

BOOL PelManageQueryResourcesPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  PelListSetManagerColumns(*KvlApplicationManager::GetObjectA(), *m_list, TRUE);
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  return result;
}

BOOL PelManageQueryResourcesPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  auto* sheet = static_cast<PelQueryResourceSheet*>(Sheet());
  // The list is rebuilt on every activation, since the user may have gone back and picked another
  // data source. Without a data source it stays empty and Finish is disabled.
  m_list->Model()->Clear();
  m_items.RemoveAll();
  if (KvlDatasourceListItem* item = sheet->m_datasourcePage.m_pDatasourceItem) {
    KvlDatasource datasource;
    item->GetDatasource(datasource);
    AdmResManagedApplications(datasource, m_items);
  }
  KvlListInsertItems(*m_list, m_items, 0, TRUE);
  // Selecting the first application lets the user finish at once.
  if (m_list->GetItemCount() > 0) KvlListSelectItem(*m_list, 0);
  UpdateButtons();
  return result;
}

void PelManageQueryResourcesPage::UpdateButtons() {
  if (Sheet() != nullptr)
    Sheet()->SetWizardButtons(PSWIZB_BACK |
                              (m_list->selectionModel()->hasSelection() ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

// Returning false keeps the wizard open, so the sheet cannot finish without a chosen application.
BOOL PelManageQueryResourcesPage::OnWizardFinish() {
  KvlListItemArray chosen;
  m_list->GetSelections(chosen);
  m_pChosen = chosen.GetSize() > 0 ? chosen[0] : nullptr;
  return m_pChosen != nullptr && CPropertyPage::OnWizardFinish();
}

PelQueryResourceSheet::PelQueryResourceSheet(PelMainFrame* main, KvlDatasourceListItem* item)
    : PelDataPropertySheet(kAdmResManageCaption, main, 0), m_pMainFrame(main) {
  m_psh.dwFlags |= PSH_WIZARD;
  m_datasourcePage.m_strPrompt = AdmResText(kAdmResManagePrompt);
  m_datasourcePage.m_nBitmapId = kAdmResWizardPicture;
  m_datasourcePage.m_nCheck = kPelCheckResources;
  m_datasourcePage.m_pDatasourceItem = item;
  // Pages appear in the order they are added, and the application page needs the data source page
  // before it.
  AddPage(&m_datasourcePage);
  AddPage(&m_applicationPage);
}

BOOL PelQueryResourceSheet::OnInitDialog() {
  const BOOL result = PelDataPropertySheet::OnInitDialog();
  SetTitle(KvToQString(AdmResText(kAdmResManageTitle)));
  return result;
}

// The item pointer works both ways: it supplies the starting data source and receives the chosen
// one, but only after Finish; a cancel leaves it as it was. It may be null. The choices are read
// while the sheet still exists, as its pages hold them.
int PelQueryResourceSheet::Run(PelMainFrame* main, KvlDatasourceListItem** item) {
  PelQueryResourceSheet sheet(main, item != nullptr ? *item : nullptr);
  const INT_PTR result = sheet.DoModal();
  if (result == ID_WIZFINISH && sheet.m_applicationPage.m_pChosen != nullptr) {
    if (item != nullptr) *item = sheet.m_datasourcePage.m_pDatasourceItem;
    main->OpenResourceEditor(sheet.m_datasourcePage.m_pDatasourceItem, sheet.m_applicationPage.m_pChosen);
  }
  return static_cast<int>(result);
}
