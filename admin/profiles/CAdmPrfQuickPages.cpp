/*
 * Carries out the second step of the quick wizards: a profile is named or picked, and Finish hands
 * it to the editor or the delete dialog. The name pages refresh the sheet's data source when
 * shown, browse and search in it, and keep what was found in m_pFound until the name's text
 * changes. Finish looks the profile up, unless a brand-new one is wanted, loads the editor while
 * the sheet is busy and ends that state before the modal loop. The delete page works on a data
 * source and lists of its own.
 */
#include "CAdmPrfQuickPages.h"

#include "AdmPrfQuickFind.h"
#include "AdmPrfTexts.h"
#include "AdmPrfValues.h"
#include "CAdmPrfDeleteDlg.h"
#include "CAdmPrfEditSheet.h"
#include "CAdmPrfPages.h"
#include "CAdmPrfQuickSheets.h"
#include "CAdmPrfSelectProfileDlg.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlListCtrl.h>
#include <KvlProfileList.h>
#include <KvlWinApp.h>
#include <PelListUtils.h>
#include <PelProfile.h>

#include <mfc/KvHooks.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

QWidget* MainWindow() { return KvlWinApp::App() != nullptr ? KvlWinApp::App()->m_pMainWnd.data() : nullptr; }

// A row of a label (the control's id plus the label offset) and the control.
QHBoxLayout* LabelledRow(QWidget* owner, int id, QWidget* control) {
  auto* row = new QHBoxLayout;
  row->addWidget(KvControl<QLabel>(owner, id + kAdmPrfLabelOffset));
  row->addWidget(control, 1);
  return row;
}

QLabel* DatasourceName(QWidget* owner, int id) {
  auto* name = KvControl<QLabel>(owner, id);
  name->setTextFormat(Qt::PlainText);
  return name;
}

}  // namespace

CAdmPrfQuickNamePage::CAdmPrfQuickNamePage(UINT templateId, BOOL group) : CPropertyPage(templateId), m_bGroup(group) {
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(LabelledRow(this, IDC_DATASOURCE, DatasourceName(this, IDC_DATASOURCE)));
  auto* nameRow = new QHBoxLayout;
  auto* name = KvControl<QLineEdit>(this, IDC_NAME);
  // QLineEdit also cuts text set by code to this length, so browsed and remembered names obey it
  // too.
  name->setMaxLength(10);
  nameRow->addWidget(KvControl<QLabel>(this, IDC_NAME + kAdmPrfLabelOffset));
  nameRow->addWidget(name, 1);
  nameRow->addWidget(KvControl<QPushButton>(this, IDC_BROWSE));
  layout->addLayout(nameRow);
  layout->addStretch();
  // textChanged also fires for text set by code, so a browsed name drops the earlier result just
  // as typing does.
  QObject::connect(name, &QLineEdit::textChanged, this, [this] {
    m_pFound = nullptr;
    Update();
  });
}

CAdmPrfQuickSheet* CAdmPrfQuickNamePage::QuickSheet() const { return dynamic_cast<CAdmPrfQuickSheet*>(Sheet()); }

// Spaces around the name don't count: blanks alone give an empty name, which keeps Finish disabled
// where a name is needed.
CString CAdmPrfQuickNamePage::Name() const { return KvToCString(GetDlgItemText(IDC_NAME).trimmed()); }

// The user may have gone back and chosen another source, so the sheet's copy is refilled on each
// showing; Browse and Find work on that copy. Without an item the label and the copy stay as they
// were.
BOOL CAdmPrfQuickNamePage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  CAdmPrfQuickSheet* sheet = QuickSheet();
  if (KvlDatasourceListItem* item = sheet->DatasourceItem()) {
    SetDlgItemText(IDC_DATASOURCE, KvToQString(item->GetString()));
    item->GetDatasource(sheet->Datasource());
  }
  Update();
  return result;
}

void CAdmPrfQuickNamePage::Browse(bool allProfiles) {
  CAdmPrfQuickSheet* sheet = QuickSheet();
  sheet->BeginBusy();
  CAdmPrfSelectProfileDlg select(this);
  if (allProfiles)
    select.OfferProfiles(sheet->Datasource());
  else if (m_bGroup)
    select.OfferGroups(sheet->Datasource());
  else
    select.OfferUsers(sheet->Datasource());
  // Must come after the Offer call, which refills m_offered, and before DoModal, whose
  // initialisation loads the list from it.
  PelRemoveItemByName(select.m_offered, "*PUBLIC");
  sheet->EndBusy();
  if (select.DoModal() == IDOK) SetDlgItemText(IDC_NAME, KvToQString(select.m_strChosenName));
}

// Leaves its result in m_pFound for RunEditor. On failure the user has already been told, so the
// callers just end the busy state and return FALSE.
BOOL CAdmPrfQuickNamePage::Find(const CString& name) {
  if (AdmPrfFindQuickProfile(QuickSheet()->Datasource(), name, m_pFound, m_bGroup)) return TRUE;
  const QString text = KvResources::LoadString(kAdmPrfNotFound).replace(QLatin1String("%1"), KvToQString(name));
  AfxMessageBox(KvToCString(text), MB_OK | MB_ICONEXCLAMATION);
  return FALSE;
}

// Expects the caller's BeginBusy to be in force and ends it once the profile is loaded. A null
// m_pFound stays null through the cast, so LoadProfile then has only the name, which is null for a
// brand-new profile.
void CAdmPrfQuickNamePage::RunEditor(UINT captionId, BOOL existing, const char* name) {
  CAdmPrfQuickSheet* sheet = QuickSheet();
  CAdmPrfEditSheet editor(captionId, MainWindow(), m_bGroup, existing, FALSE);
  editor.LoadProfile(sheet->DatasourceItem(), dynamic_cast<KvlProfileListItem*>(m_pFound), name);
  sheet->EndBusy();
  editor.DoModal();
}

CAdmPrfFastChangeProfilePage::CAdmPrfFastChangeProfilePage() : CAdmPrfQuickNamePage(IDD, FALSE) {}

void CAdmPrfFastChangeProfilePage::Update() {
  if (CAdmPrfQuickSheet* sheet = QuickSheet())
    sheet->SetWizardButtons(Name().IsEmpty() ? PSWIZB_BACK | PSWIZB_DISABLEDFINISH : PSWIZB_BACK | PSWIZB_FINISH);
}

BOOL CAdmPrfFastChangeProfilePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (static_cast<int>(wParam) == IDC_BROWSE) {
    Browse(true);
    return TRUE;
  }
  return CPropertyPage::OnCommand(wParam, lParam);
}

// Returns FALSE only when the name isn't found; how the editor was closed makes no difference to
// the result.
BOOL CAdmPrfFastChangeProfilePage::OnWizardFinish() {
  CAdmPrfQuickSheet* sheet = QuickSheet();
  const CString name = Name();
  sheet->BeginBusy();
  if (!Find(name)) {
    sheet->EndBusy();
    return FALSE;
  }
  RunEditor(kAdmPrfChangeCaption, TRUE, name);
  return TRUE;
}

CAdmPrfFastCreateProfilePage::CAdmPrfFastCreateProfilePage(BOOL group) : CAdmPrfQuickNamePage(IDD, group) {
  auto* choices = new QVBoxLayout;
  choices->addWidget(KvControl<QRadioButton>(this, IDC_NEW));
  choices->addWidget(KvControl<QRadioButton>(this, IDC_COPY));
  // The base layout holds the source row at 0, the name row at 1 and a stretch, so index 1 puts
  // the choices above the name they govern.
  static_cast<QVBoxLayout*>(layout())->insertLayout(1, choices);
  KvlWinApp* app = KvlWinApp::App();
  // Without a stored value the page starts on New; any stored value other than "NEW" selects the
  // copy.
  m_nOption = app->GetProfileString(kPelPreviousValues, OptionKey(), "NEW") == "NEW" ? 0 : 1;
  m_strCopyName = app->GetProfileString(kPelPreviousValues, NameKey(), "");
}

const char* CAdmPrfFastCreateProfilePage::OptionKey() const {
  return m_bGroup ? "LastFPCreateGroupOption" : "LastFPCreateUserOption";
}

const char* CAdmPrfFastCreateProfilePage::NameKey() const {
  return m_bGroup ? "LastFPCreateGroupCopyName" : "LastFPCreateUserCopyName";
}

// Setting an unchanged name emits no textChanged, so Update is called here to match the buttons to
// the restored choice.
BOOL CAdmPrfFastCreateProfilePage::OnInitDialog() {
  const BOOL result = CAdmPrfQuickNamePage::OnInitDialog();
  Update();
  return result;
}

void CAdmPrfFastCreateProfilePage::DoDataExchange(CDataExchange* pDX) {
  auto* copy = GetDlgItem<QRadioButton>(IDC_COPY);
  auto* name = GetDlgItem<QLineEdit>(IDC_NAME);
  if (pDX->m_bSaveAndValidate) {
    m_nOption = copy->isChecked() ? 1 : 0;
    m_strCopyName = KvToCString(name->text().trimmed());
    return;
  }
  // The choice is set before the text: a changed text runs Update at once, and that reads the
  // radio buttons.
  GetDlgItem<QRadioButton>(m_nOption == 1 ? IDC_COPY : IDC_NEW)->setChecked(true);
  name->setText(KvToQString(m_strCopyName));
}

void CAdmPrfFastCreateProfilePage::Update() {
  const bool copy = GetDlgItem<QRadioButton>(IDC_COPY)->isChecked();
  GetDlgItem(IDC_NAME)->setEnabled(copy);
  GetDlgItem(IDC_BROWSE)->setEnabled(copy);
  const bool finish = !copy || !Name().IsEmpty();
  if (CAdmPrfQuickSheet* sheet = QuickSheet())
    sheet->SetWizardButtons(finish ? PSWIZB_BACK | PSWIZB_FINISH : PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
}

BOOL CAdmPrfFastCreateProfilePage::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (static_cast<int>(wParam)) {
    case IDC_NEW:
    case IDC_COPY: UpdateData(TRUE); Update(); return TRUE;
    case IDC_BROWSE: Browse(false); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

void CAdmPrfFastCreateProfilePage::Remember() {
  KvlWinApp* app = KvlWinApp::App();
  app->WriteProfileString(kPelPreviousValues, OptionKey(), m_nOption == 1 ? "COPY" : "NEW");
  app->WriteProfileString(kPelPreviousValues, NameKey(), m_strCopyName);
}

BOOL CAdmPrfFastCreateProfilePage::OnWizardFinish() {
  UpdateData(TRUE);
  CAdmPrfQuickSheet* sheet = QuickSheet();
  sheet->BeginBusy();
  // Stored before the look-up, so the choice is kept even if the name isn't found or the editor is
  // cancelled.
  Remember();
  // Switching from Copy to New leaves the text alone and emits no textChanged, so a profile found
  // for an earlier copy would otherwise still be passed to the editor.
  m_pFound = nullptr;
  if (m_nOption == 1 && !Find(m_strCopyName)) {
    sheet->EndBusy();
    return FALSE;
  }
  RunEditor(m_bGroup ? kAdmPrfNewGroupCaption : kAdmPrfNewUserCaption, FALSE,
            m_nOption == 1 ? static_cast<const char*>(m_strCopyName) : nullptr);
  return TRUE;
}

CAdmPrfFastDeleteProfilePage::CAdmPrfFastDeleteProfilePage() : PelWizAddProfilesPage(IDD) {
  auto* source = LabelledRow(this, IDC_DATASOURCE, DatasourceName(this, IDC_DATASOURCE));
  static_cast<QVBoxLayout*>(layout())->insertLayout(0, source);
}

CAdmPrfQuickSheet* CAdmPrfFastDeleteProfilePage::QuickSheet() const {
  return dynamic_cast<CAdmPrfQuickSheet*>(Sheet());
}

// The source is set ahead of the base initialisation, so that it is in place for whatever the base
// does with it. m_pLoadedFor lets OnSetActive skip a reload while the item is the same.
BOOL CAdmPrfFastDeleteProfilePage::OnInitDialog() {
  m_pLoadedFor = QuickSheet()->DatasourceItem();
  if (m_pLoadedFor != nullptr) m_pLoadedFor->GetDatasource(m_datasource);
  const BOOL result = PelWizAddProfilesPage::OnInitDialog();
  if (m_pLoadedFor != nullptr) SetDlgItemText(IDC_DATASOURCE, KvToQString(m_pLoadedFor->GetString()));
  return result;
}

BOOL CAdmPrfFastDeleteProfilePage::OnSetActive() {
  const BOOL result = PelWizAddProfilesPage::OnSetActive();
  // Back on the first page another data source may have been chosen: its
  // profiles, not the first one's, are the ones to offer.
  KvlDatasourceListItem* item = QuickSheet()->DatasourceItem();
  if (item != nullptr && item != m_pLoadedFor) {
    m_pLoadedFor = item;
    item->GetDatasource(m_datasource);
    SetDlgItemText(IDC_DATASOURCE, KvToQString(item->GetString()));
    Reload(0);
  }
  // Emptied on every showing, even for the same source, so nothing chosen for an earlier source
  // reaches the delete dialog.
  m_chosen->Model()->Clear();
  UpdateButtons();
  return result;
}

void CAdmPrfFastDeleteProfilePage::Reload(int refresh) {
  PelWizAddProfilesPage::Reload(refresh);
  // Runs bottom up, as removing a row shifts only rows already checked: with *PUBLIC in row 2 of
  // 5, rows 3 and 4 become 2 and 3.
  for (int row = m_available->GetItemCount() - 1; row >= 0; --row)
    if (AdmPrfItemName(m_available->GetListItem(row)).CompareNoCase("*PUBLIC") == 0)
      m_available->Model()->RemoveRows(row, 1);
}

// With two rows selected Add is enabled but Properties isn't, as it needs exactly one. Finish
// depends on the chosen list's contents, not on its selection.
void CAdmPrfFastDeleteProfilePage::UpdateButtons() {
  const int selected = static_cast<int>(m_available->selectionModel()->selectedRows().size());
  GetDlgItem(m_ids.add)->setEnabled(selected > 0);
  GetDlgItem(m_ids.properties)->setEnabled(selected == 1);
  GetDlgItem(m_ids.remove)->setEnabled(m_chosen->selectionModel()->hasSelection());
  if (CPropertySheet* sheet = Sheet())
    sheet->SetWizardButtons(m_chosen->GetItemCount() > 0 ? PSWIZB_BACK | PSWIZB_FINISH
                                                          : PSWIZB_BACK | PSWIZB_DISABLEDFINISH);
}

// Takes the whole chosen list, whether its rows are selected or not.
BOOL CAdmPrfFastDeleteProfilePage::OnWizardFinish() {
  CAdmPrfQuickSheet* sheet = QuickSheet();
  sheet->BeginBusy();
  KvlListItemArray profiles;
  KvlListGetAllListItems(*m_chosen, profiles);
  CAdmPrfDeleteDlg dialog(MainWindow());
  dialog.Init(sheet->DatasourceItem(), profiles);
  sheet->EndBusy();
  dialog.DoModal();
  return TRUE;
}
