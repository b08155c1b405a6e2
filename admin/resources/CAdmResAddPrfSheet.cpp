/*
 * Runs a two-page wizard that collects profiles on the first page and, on the second, the rows to
 * start them from: the default rows or rows of an existing result to copy. The sheet's DoModal
 * hands its data source and result data to the pages, so both must be set before it is called. The
 * radio buttons decide what the second page lists, and the selection in that list decides whether
 * Finish is enabled. Finish leaves the choice in m_mode and m_selection, while ChosenProfiles
 * reads the first page.
 */
#include "CAdmResAddPrfSheet.h"

#include "AdmResChecks.h"
#include "AdmResTexts.h"
#include "CAdmResourceManager.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <KvlListItemArray.h>
#include <KvlWinApp.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <QItemSelectionModel>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr char kAddUseDefaults[] = "AddUseDefaults";

}  // namespace

CAdmResAddFinishPage::CAdmResAddFinishPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QRadioButton>(this, IDC_DEFAULTS));
  layout->addWidget(KvControl<QRadioButton>(this, IDC_COPY));
  m_list = KvControl<CAdmResEditListCtrl>(this, IDC_LIST);
  m_list->DisableEditOnDoubleClick();
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_list, 1);
  // The clicked signal comes from the user's clicks and not from setChecked, so code that sets a
  // button must call Refill itself.
  for (int id : {IDC_DEFAULTS, IDC_COPY})
    connect(GetDlgItem<QRadioButton>(id), &QRadioButton::clicked, this, [this] { Refill(); });
}

BOOL CAdmResAddFinishPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  m_list->SetManagerColumns();
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { UpdateButtons(); });
  // Without a stored preference the defaults are chosen.
  const bool defaults =
      PelStringToBool(KvlWinApp::App()->GetProfileString(kPelPreferences, kAddUseDefaults, "Yes")) != 0;
  GetDlgItem<QRadioButton>(defaults ? IDC_DEFAULTS : IDC_COPY)->setChecked(true);
  Refill();
  return result;
}

BOOL CAdmResAddFinishPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  UpdateButtons();
  return result;
}

void CAdmResAddFinishPage::Refill() {
  // Clearing also drops the previous selection, so rows picked under one radio button do not carry
  // over to the other.
  m_list->Model()->Clear();
  if (GetDlgItem<QRadioButton>(IDC_DEFAULTS)->isChecked()) {
    CObArray& rows = CAdmResourceManager::GetObject()->GetDefaultRows();
    // Default rows keep the manager's order, while the rows to copy are sorted after they are
    // inserted.
    for (int i = 0; i < rows.GetSize(); ++i) KvlListInsertItem(*m_list, static_cast<KvlListItem*>(rows[i]), i, TRUE);
  } else if (m_pResultData != nullptr) {
    // Without result data this branch is skipped and the list stays empty, which keeps Finish
    // disabled.
    for (KvlListItem* item : m_pResultData->GetItems()) KvlListInsertItem(*m_list, item, m_list->GetItemCount(), TRUE);
    m_list->Model()->SortWith([](KvlListItem* a, KvlListItem* b) { return PelListCompareItems(a, b, 0); },
                              Qt::AscendingOrder);
  }
  // A single row leaves nothing to choose, so it is selected at once and Finish becomes available.
  if (m_list->GetItemCount() == 1) m_list->SetRowSelected(0, true);
  UpdateButtons();
}

void CAdmResAddFinishPage::UpdateButtons() {
  // The page may be refilled or changed while it belongs to no sheet; there are no buttons to set
  // then.
  if (Sheet() == nullptr) return;
  Sheet()->SetWizardButtons(PSWIZB_BACK |
                            (m_list->selectionModel()->hasSelection() ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void CAdmResAddFinishPage::WritePreference() {
  KvlWinApp::App()->WriteProfileString(kPelPreferences, kAddUseDefaults,
                                       GetDlgItem<QRadioButton>(IDC_DEFAULTS)->isChecked() ? "Yes" : "No");
}

BOOL CAdmResAddFinishPage::OnWizardFinish() {
  // 1 stands for copying and 0 for the defaults; it tells which kind of rows m_selection holds.
  m_mode = GetDlgItem<QRadioButton>(IDC_COPY)->isChecked() ? 1 : 0;
  KvlListItemArray items;
  m_list->GetSelections(items);
  // Emptied first so that a repeated Finish does not add to an earlier selection.
  m_selection.clear();
  for (int i = 0; i < items.GetSize(); ++i) m_selection.push_back(items[i]);
  WritePreference();
  return CPropertyPage::OnWizardFinish();
}

BOOL CAdmResAddFinishPage::OnQueryCancel() {
  // Cancel stores the radio choice too, so the next wizard opens with it even when nothing was
  // added.
  WritePreference();
  return CPropertyPage::OnQueryCancel();
}

CAdmResAddPrfSheet::CAdmResAddPrfSheet(const char* caption, QWidget* parent)
    : PelDataPropertySheet(caption, parent, 0) {
  m_psh.dwFlags |= PSH_WIZARD;
  AddPage(&m_profiles);
  AddPage(&m_finish);
}

INT_PTR CAdmResAddPrfSheet::DoModal() {
  // Passed on before the base class opens the dialog, because the second page fills its list from
  // m_pResultData while it initializes.
  m_profiles.m_datasource = m_datasource;
  m_finish.m_pResultData = m_pResultData;
  SetTitle(KvToQString(AdmResText(kAdmResAddTitle)));
  return PelDataPropertySheet::DoModal();
}

std::vector<KvlListItem*> CAdmResAddPrfSheet::ChosenProfiles() const {
  std::vector<KvlListItem*> chosen;
  // Copies the pointers and not the items, so the result shares its items with the first page.
  for (int i = 0; i < m_profiles.m_profiles.GetSize(); ++i) chosen.push_back(m_profiles.m_profiles[i]);
  return chosen;
}
