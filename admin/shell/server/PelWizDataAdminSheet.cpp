/*
 * Lets an administrator of a server choose which user profiles are its administrators, either as a
 * wizard that first asks for the data source or as a single sheet on a given one. The page shows
 * the profiles on the left and the administrators on the right; Add and Remove change m_data
 * alone, and the right list is rebuilt from it afterwards. Nothing reaches the server until Save,
 * which runs the changes in a transaction and has m_data take them over after the commit. Button
 * states and the question on cancelling both follow from whether m_data has changes.
 */
#include "PelWizDataAdminSheet.h"

#include "PelConnect.h"
#include "PelListLoad.h"
#include "PelListSearch.h"
#include "PelListUtils.h"
#include "PelMessageListDlg.h"
#include "PelPropsSheets.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlProfileManager.h>
#include <KvlWinApp.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace {

constexpr UINT kAdmPrompt = 3095;
constexpr UINT kAdmPicture = 15001;
constexpr UINT kAdmLoadFailed = 3086;
constexpr UINT kAdmMessagesCaption = 3028;
constexpr UINT kAdmSaved = 15005;
constexpr UINT kAdmNotSaved = 15006;
constexpr UINT kAdmSaveQuestion = 15007;
constexpr UINT kAdmWizardCancelQuestion = 3027;
constexpr UINT kAdmSaveText = 15011;
constexpr UINT kAdmCloseText = 15050;

// Finds a button by its object name, which has to be the id written as digits; the result is null
// when the page has no such button.
QPushButton* AdminButton(QWidget* page, int id) { return page->findChild<QPushButton*>(QString::number(id)); }

// Counts rows rather than cells, so a selected row of a list with several columns counts once.
int kAdmSelectedCount(KvlListCtrl* list) { return static_cast<int>(list->selectionModel()->selectedRows().size()); }

}  // namespace

LRESULT PelWizDataAdminDatasourcePage::OnWizardNext() {
  // The base page goes first because it settles m_pDatasourceItem, which the check below needs. A
  // result of -1 keeps the wizard on this page.
  const LRESULT result = PelWizSelectDatasourcePage::OnWizardNext();
  if (result == -1) return -1;
  if (!PelIsServerAdministrator(m_pDatasourceItem)) {
    AfxMessageBox(IDS_NOT_ADMINISTRATOR, MB_OK);
    return -1;
  }
  // The sheet's item is its own data-source page's: keep it in step.
  static_cast<PelWizardSheet*>(Sheet())->m_datasourcePage.m_pDatasourceItem = m_pDatasourceItem;
  return result;
}

PelWizDataAdminPage::PelWizDataAdminPage()
    : CPropertyPage(IDD),
      m_profiles(KvControl<KvlListCtrl>(this, IDC_PROFILES)),
      m_admins(KvControl<KvlListCtrl>(this, IDC_ADMINS)) {
  auto* layout = new QVBoxLayout(this);
  auto* prompt = KvControl<QLabel>(this, IDC_PROMPT);
  prompt->setWordWrap(true);
  layout->addWidget(prompt);
  QLineEdit* search = PelAddSearchField(layout, this, IDC_SEARCH);
  auto* lists = new QHBoxLayout;
  lists->addWidget(m_profiles, 1);
  auto* moves = new QVBoxLayout;
  moves->addStretch();
  moves->addWidget(KvControl<QPushButton>(this, IDC_ADD));
  moves->addWidget(KvControl<QPushButton>(this, IDC_REMOVE));
  moves->addStretch();
  lists->addLayout(moves);
  lists->addWidget(m_admins, 1);
  layout->addLayout(lists, 1);
  auto* buttons = new QHBoxLayout;
  for (int id : {IDC_PROFILE_PROPERTIES, IDC_REFRESH}) buttons->addWidget(KvControl<QPushButton>(this, id));
  buttons->addStretch();
  buttons->addWidget(KvControl<QPushButton>(this, IDC_ADMIN_PROPERTIES));  // under the administrators
  layout->addLayout(buttons);
  for (KvlListCtrl* list : {m_profiles, m_admins}) list->setSelectionMode(QAbstractItemView::ExtendedSelection);

  // textEdited fires for typing and not for text set by the program.
  QObject::connect(search, &QLineEdit::textEdited, this, [this](const QString& text) { OnSearch(KvToCString(text)); });
  QObject::connect(m_profiles, &QAbstractItemView::doubleClicked, this, [this] { Add(); });
  QObject::connect(AdminButton(this, IDC_ADD), &QPushButton::clicked, this, [this] { Add(); });
  QObject::connect(AdminButton(this, IDC_REMOVE), &QPushButton::clicked, this, [this] { Remove(); });
  QObject::connect(AdminButton(this, IDC_REFRESH), &QPushButton::clicked, this, [this] {
    LoadProfiles(1);
    UpdateButtons();
  });
  QObject::connect(AdminButton(this, IDC_PROFILE_PROPERTIES), &QPushButton::clicked, this, [this] {
    if (KvlListItem* item = PelListGetFirstSelectedData(*m_profiles)) PelShowObjectProperties(item, this);
  });
  QObject::connect(AdminButton(this, IDC_ADMIN_PROPERTIES), &QPushButton::clicked, this, [this] {
    KvlListItem* admin = PelListGetFirstSelectedData(*m_admins);
    if (admin == nullptr) return;
    // The properties are opened on the profile of the same name in the left list, not on the
    // administrator's own item. An administrator without such a profile opens nothing.
    const int row = KvlListFindStr(*m_profiles, admin->GetString(), -1, FALSE);
    if (row >= 0) PelShowObjectProperties(m_profiles->GetListItem(row), this);
  });
}

BOOL PelWizDataAdminPage::OnInitDialog() {
  const BOOL result = CPropertyPage::OnInitDialog();
  PelListSetManagerColumns(*KvlProfileManager::GetObjectA(), *m_profiles, TRUE);
  for (KvlListCtrl* list : {m_profiles, m_admins}) KvlListShowSelectionAlways(*list, TRUE);
  QObject::connect(m_profiles->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
    UpdateButtons();
    // Makes Enter add the selected profiles.
    if (kAdmSelectedCount(m_profiles) > 0) AdminButton(this, IDC_ADD)->setDefault(true);
  });
  QObject::connect(m_admins->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateButtons(); });
  // The explorer's sheet has this one page, so there is nothing to go back to.
  if (!m_pSheet->IsWizardRun()) m_pSheet->GetDlgItem(ID_WIZBACK)->setVisible(false);
  return result;
}

BOOL PelWizDataAdminPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  m_pSheet->SetWizardButtons(PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
  m_pSheet->GetDatasource(m_datasource);
  // Loading depends on the connection name: coming back to the page with the same data source
  // keeps the unsaved changes, while another one loads everything anew.
  if (m_datasource.GetConnectionName() != m_loadedName) {
    // Cleared before loading so that, if the load fails, the Cancel pressed below passes
    // OnQueryCancel without a question about changes.
    m_loaded = false;
    LoadProfiles(0);
    if (!m_data.Load(m_datasource)) {
      AfxMessageBox(kAdmLoadFailed, MB_OK);
      // Closed once the page switch is over: a switch in progress ignores Cancel.
      QTimer::singleShot(0, m_pSheet, [sheet = m_pSheet] { sheet->PressCancel(); });
      return result;
    }
    m_loaded = true;
    ShowAdministrators(false);
  }
  UpdateButtons();
  return result;
}

// Reloads the left list while keeping the user's place in it: the selection is restored by name,
// since rows can move, and the scroll position by row number. With row 40 on top before and 30
// profiles afterwards, the scrolling is skipped.
void PelWizDataAdminPage::LoadProfiles(int refresh) {
  m_pSheet->BeginBusy();
  CStringArray selected;
  PelListGetSelectedTexts(*m_profiles, selected);
  const QModelIndex top = m_profiles->indexAt(QPoint(1, 1));
  PelListLoadProfiles(*m_profiles, m_datasource, "*ALLPROFILES", 2, refresh, TRUE);
  // Passes on the resource of each listed profile by name. This happens in OnSetActive before
  // m_data.Load, and again on each refresh.
  std::map<CString, UINT> kinds;
  for (int row = 0; row < m_profiles->GetItemCount(); ++row) {
    KvlListItem* item = m_profiles->GetListItem(row);
    kinds[item->GetString()] = item->GetResource();
  }
  m_data.SetProfileKinds(std::move(kinds));
  PelListSelectNames(*m_profiles, selected);
  if (top.isValid() && top.row() < m_profiles->GetItemCount())
    m_profiles->scrollTo(m_profiles->Model()->index(top.row(), 0), QAbstractItemView::PositionAtTop);
  // Marks this connection as loaded; OnSetActive compares against it.
  m_loadedName = m_datasource.GetConnectionName();
  m_pSheet->EndBusy();
}

// The rows show the data's items; the items stay the data's.
void PelWizDataAdminPage::ShowAdministrators(bool rebuild) {
  CStringArray selected;
  // With rebuild the old rows are not asked for their names and no selection is restored, because
  // the caller has just changed the data that owns the items behind them.
  if (!rebuild) PelListGetSelectedTexts(*m_admins, selected);
  m_admins->Model()->Clear();
  KvlListItemArray items;
  for (PelDataAdminListItem* item : m_data.Items()) items.Add(item);
  KvlListInsertItems(*m_admins, items, 0, m_admins->UseImages());
  m_admins->SortItems(0);
  PelListSelectNames(*m_admins, selected);
  if (!m_pSheet->IsWizardRun())
    m_pSheet->GetDlgItem(ID_WIZFINISH)->setProperty("text", KvResources::LoadString(kAdmSaveText));
}

void PelWizDataAdminPage::UpdateButtons() {
  const int profiles = kAdmSelectedCount(m_profiles);
  const int admins = kAdmSelectedCount(m_admins);
  AdminButton(this, IDC_ADD)->setEnabled(profiles > 0);
  AdminButton(this, IDC_PROFILE_PROPERTIES)->setEnabled(profiles == 1);
  AdminButton(this, IDC_REMOVE)->setEnabled(admins > 0);
  bool known = false;
  // The properties button needs exactly one administrator whose profile is in the left list, the
  // same lookup the button's click makes.
  if (admins == 1)
    if (KvlListItem* admin = PelListGetFirstSelectedData(*m_admins))
      known = KvlListFindStr(*m_profiles, admin->GetString(), -1, FALSE) >= 0;
  AdminButton(this, IDC_ADMIN_PROPERTIES)->setEnabled(known);
  const bool changed = m_data.HasChanges();
  // Replaces the whole button state. In the wizard with changes it is Back and Finish; in the
  // explorer's sheet without changes it is a disabled Finish alone, which there carries the Save
  // text.
  m_pSheet->SetWizardButtons((m_pSheet->IsWizardRun() ? PSWIZB_BACK : 0u) |
                             (changed ? PSWIZB_FINISH : PSWIZB_DISABLEDFINISH));
}

void PelWizDataAdminPage::Add() {
  KvlListItemArray chosen;
  m_profiles->GetSelections(chosen);
  // The names are kept so that the added administrators can be selected once the right list has
  // been rebuilt.
  CStringArray names;
  for (int i = 0; i < chosen.GetSize(); ++i) {
    names.Add(chosen[i]->GetString());
    m_data.AddProfile(chosen[i]->GetString());
  }
  ShowAdministrators(false);
  PelListSelectNames(*m_admins, names);
  UpdateButtons();
}

void PelWizDataAdminPage::Remove() {
  KvlListItemArray chosen;
  m_admins->GetSelections(chosen);
  // Copies the names first, since the items in chosen must not be touched once RemoveProfile has
  // started.
  CStringArray names;
  for (int i = 0; i < chosen.GetSize(); ++i) names.Add(chosen[i]->GetString());
  m_admins->Model()->Clear();  // rows dropped below take their items with them
  for (int i = 0; i < names.GetSize(); ++i) m_data.RemoveProfile(names[i]);
  ShowAdministrators(true);
  UpdateButtons();
}

void PelWizDataAdminPage::OnSearch(const CString& text) {
  // Drops the earlier selection so that what stays selected comes from the search text alone.
  PelListDeselectAll(*m_profiles);
  PelListSelectByPrefix(*m_profiles, text, TRUE);
}

// Returns 1 when the changes were stored. A data source that cannot be attached leaves saved at 0
// and ends in the message that nothing was saved.
int PelWizDataAdminPage::Save() {
  m_pSheet->BeginBusy();
  KvlWinApp::App()->BeginWaitCursor();
  int saved = 0;
  if (m_datasource.Attach()) {
    const bool demo = m_data.IsDemo();
    // Demo data goes to SaveChanges without a transaction. Otherwise both calls must succeed, or
    // SaveChanges is not called at all.
    const bool transaction = !demo && m_datasource.EnableTransactions(1) && m_datasource.StartTransaction();
    saved = (demo || transaction) ? m_data.SaveChanges(m_datasource) : 0;
    if (!demo) {
      // A failed commit counts as a failed save, so the rollback below runs for it too.
      if (saved == 1 && !m_datasource.Commit()) saved = 0;
      if (saved != 1) m_datasource.Rollback();
      m_datasource.EnableTransactions(0);
    }
    // Comes after the commit on purpose: after a failure m_data still has its changes, so the user
    // can press Save again.
    if (saved == 1) m_data.ApplyChanges();
    m_datasource.Release();
  }
  KvlWinApp::App()->EndWaitCursor();
  m_pSheet->EndBusy();
  CStringArray errors;
  errors.Append(m_data.Errors());
  if (errors.GetSize() > 0) {
    PelMessageListDlg list(&errors, KvToCString(KvResources::LoadString(kAdmMessagesCaption)), this);
    list.DoModal();
  }
  if (saved == 1) {
    AfxMessageBox(kAdmSaved, MB_OK | MB_ICONINFORMATION);
    ShowAdministrators(true);
  } else {
    AfxMessageBox(kAdmNotSaved, MB_OK | MB_ICONSTOP);
  }
  UpdateButtons();
  return saved;
}

// In the wizard a save ends it; the explorer's sheet stays open.
BOOL PelWizDataAdminPage::OnWizardFinish() {
  const int saved = Save();
  // FALSE keeps the sheet open. That covers a failed save in the wizard and every save in the
  // explorer's sheet, where the user closes it separately.
  return saved == 1 && m_pSheet->IsWizardRun() ? CPropertyPage::OnWizardFinish() : FALSE;
}

BOOL PelWizDataAdminPage::OnQueryCancel() {
  // Before a successful load there is nothing of the user's to lose, so no question is asked.
  if (!m_loaded || !m_data.HasChanges()) return TRUE;
  // Yes means something different in the two modes: in the wizard it abandons the changes and
  // closes, in the explorer's sheet it saves them and closes if that worked.
  if (m_pSheet->IsWizardRun()) return AfxMessageBox(kAdmWizardCancelQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES;
  switch (AfxMessageBox(kAdmSaveQuestion, MB_YESNOCANCEL | MB_ICONQUESTION)) {
    case IDYES:
      return Save() == 1;
    case IDNO:
      return TRUE;
    default:
      return FALSE;
  }
}

PelWizDataAdminSheet::PelWizDataAdminSheet(QWidget* parent, KvlDatasourceListItem* item, bool asWizard)
    : PelWizardSheet(parent, IDS_CAPTION, 0), m_bWizard(asWizard) {
  // Set for the explorer's sheet too, because its Save button is the wizard's Finish button with
  // another text.
  m_psh.dwFlags |= PSH_WIZARD;
  // The page calls its sheet from OnInitDialog onwards, so the pointer has to be in place before
  // the sheet runs.
  m_page.m_pSheet = this;
  // The sheet takes its data source from this page even though it is not added here; the wizard's
  // own data source page updates it on Next.
  m_datasourcePage.m_pDatasourceItem = item;
  if (asWizard) {
    m_adminDatasourcePage.m_strPrompt = KvToCString(KvResources::LoadString(kAdmPrompt));
    m_adminDatasourcePage.m_nBitmapId = kAdmPicture;
    m_adminDatasourcePage.m_pDatasourceItem = item;
    AddPage(&m_adminDatasourcePage);
  }
  AddPage(&m_page);
}

BOOL PelWizDataAdminSheet::OnInitDialog() {
  const BOOL result = PelWizardSheet::OnInitDialog();
  // Saving does not end this sheet, so leaving it is not a cancellation of what was already saved.
  if (!m_bWizard) GetDlgItem(IDCANCEL)->setProperty("text", KvResources::LoadString(kAdmCloseText));
  return result;
}

// item may be null; otherwise it gives the preselected data source and receives the sheet's
// current one. That happens whatever DoModal returned, and the result is 0 in every case, so a
// caller cannot tell from it whether anything was saved.
int PelWizDataAdminSheet::DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  PelWizDataAdminSheet sheet(parent, item != nullptr ? *item : nullptr, true);
  sheet.SetExplorerFrame(explorer);
  sheet.m_adminDatasourcePage.m_pExplorerFrame = explorer;
  sheet.DoModal();
  if (item != nullptr && sheet.GetDatasourceItem() != nullptr) *item = sheet.GetDatasourceItem();
  return 0;
}

int PelWizDataAdminSheet::DoSheet(QWidget* parent, KvlDatasourceListItem* item, CAdmExplorerFrame* explorer) {
  PelWizDataAdminSheet sheet(parent, item, false);
  sheet.SetExplorerFrame(explorer);
  return static_cast<int>(sheet.DoModal());
}
