/*
 * Runs a wizard that reads a server's defaults, lets its steps change them and sends the
 * differences. Activating the General step calls ReadServer, which fills the baseline m_server and
 * copies it into the pages' members. Edited gathers those members again, and the summary, the
 * cancel question and Apply compare them with the baseline. So a data source must be chosen before
 * the General step, and the baseline must be read again when a send stops halfway.
 */
#include "PelWizServerSheet.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlDatasourceListItem.h>
#include <KvlWinApp.h>

#include <QFormLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr UINT kPrompt = 3015;
constexpr UINT kPicture = 15001;
constexpr UINT kGeneralTitle = 3016;
constexpr UINT kLibraryAccessTitle = 3012;
constexpr UINT kClearBatchTitle = 3013;
constexpr UINT kFinishTitle = 3014;
constexpr UINT kCancelQuestion = 15042;
// ShowInfo pairs these ids by position with its own list of texts, so both lists must keep the
// same order and length.
constexpr int kInfoIds[] = {3513, 3548, 3544, 3546, 3545, 3547, 3549, 3550};
// Added to a field's id it gives the id of that field's label, for example 3513 + 1000 = 4513.
constexpr int kLabelOffset = 1000;

// The summary's string ids of each setting: for the new value 1, for 0.
struct SummaryLine {
  // A member pointer, so that Summary can compare the settings in one loop.
  int PelServerSettings::* value;
  UINT one;
  UINT zero;
};
// The pairs do not run in one direction: libraryAccess has 3079 for 1 and 3078 for 0,
// clearForGroup 3827 for 1 and 3828 for 0.
constexpr SummaryLine kSummary[] = {
    {&PelServerSettings::libraryAuthority, 3072, 3073}, {&PelServerSettings::fileAuthority, 3074, 3075},
    {&PelServerSettings::enforceAllObject, 3076, 3077}, {&PelServerSettings::libraryAccess, 3079, 3078},
    {&PelServerSettings::clearByOwner, 3081, 3080},     {&PelServerSettings::clearForGroup, 3827, 3828}};

// The cast is unchecked, so a page that calls this must sit in a PelWizardSheet. The steps call it
// after the base activation, so that these buttons and this title are the last ones set.
void StepButtons(CPropertySheet* sheet, UINT titleId) {
  auto* wizard = static_cast<PelWizardSheet*>(sheet);
  wizard->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  wizard->SetTitleId(titleId);
}

}  // namespace

PelWizServerFinishPage::PelWizServerFinishPage() : CPropertyPage(IDD) {
  // Neither 0 nor 1 until OnSetActive copies the edited values in.
  m_values.libraryAccess = -1;
  auto* layout = new QVBoxLayout(this);
  auto* summary = KvControl<QPlainTextEdit>(this, IDC_SUMMARY);
  summary->setReadOnly(true);
  layout->addWidget(KvControl<QLabel>(this, IDC_SUMMARY + kLabelOffset));
  layout->addWidget(summary, 1);
  auto* form = new QFormLayout;
  for (int id : kInfoIds) {
    auto* text = KvControl<QLabel>(this, id);
    // By default QLabel guesses the format; as plain text, a value with markup characters shows as
    // it is.
    text->setTextFormat(Qt::PlainText);
    form->addRow(KvControl<QLabel>(this, id + kLabelOffset), text);
  }
  layout->addLayout(form);
}

// With libraryAccess 0 on the server and 1 edited, the line is a dash and string 3079; an edited
// value other than 1 takes the text for 0. Equal sides give an empty text, which OnSetActive uses
// to disable Finish.
QString PelWizServerFinishPage::Summary(const PelServerSettings& server, const PelServerSettings& edited) {
  QString text;
  for (const SummaryLine& line : kSummary)
    if (edited.*line.value != server.*line.value)
      text += " - " + KvResources::LoadString(edited.*line.value == 1 ? line.one : line.zero) + "\n";
  return text;
}

void PelWizServerFinishPage::ShowInfo(const PelServerInfo& info) {
  const CString* texts[] = {&info.datasourceName, &info.dbmsVersion, &info.hostLibrary, &info.serialNumber,
                            &info.database,       &info.hostVersion, &info.languageId,  &info.user};
  for (size_t i = 0; i < std::size(kInfoIds); ++i) GetDlgItem<QLabel>(kInfoIds[i])->setText(KvToQString(*texts[i]));
}

PelWizServerSheet* PelWizServerFinishPage::Wizard() const { return static_cast<PelWizServerSheet*>(Sheet()); }

BOOL PelWizServerFinishPage::OnSetActive() {
  const BOOL result = CPropertyPage::OnSetActive();
  PelWizServerSheet* wizard = Wizard();
  wizard->SetTitleId(kFinishTitle);
  // Taken anew at each activation, since the user may have gone back and changed a page. Apply
  // also calls this method after a refusal, to show what is left.
  m_values = wizard->Edited();
  const QString summary = Summary(wizard->Server(), m_values);
  GetDlgItem<QPlainTextEdit>(IDC_SUMMARY)->setPlainText(summary);
  wizard->SetWizardButtons(PSWIZB_BACK | (summary.isEmpty() ? PSWIZB_DISABLEDFINISH : PSWIZB_FINISH));
  return result;
}

BOOL PelWizServerFinishPage::OnWizardFinish() {
  // FALSE keeps the wizard open, so the user can try again or go back.
  if (Wizard()->Apply() != 1) return FALSE;
  return CPropertyPage::OnWizardFinish();
}

BOOL PelWizServerFinishPage::OnQueryCancel() { return Wizard()->QueryClose(); }

// Reads the server on every forward entry; a return from the next page
// cleared the flag, so it shows what it read before.
BOOL PelWizServerSheet::GeneralStep::OnSetActive() {
  const bool reload = m_bReload != 0;
  const BOOL result = CPropertyPage::OnSetActive();
  // Set again at once, so the flag cleared by SecurityStep::OnWizardBack skips the reading for one
  // activation only.
  m_bReload = 1;
  StepButtons(Sheet(), kGeneralTitle);
  // Reading overwrites the pages' values, so coming forward again from the data-source page drops
  // earlier edits.
  if (reload) m_pWizard->ReadServer();
  return result;
}

LRESULT PelWizServerSheet::GeneralStep::OnWizardBack() {
  m_pWizard->SetTitleId(0);
  return PelWizServerGeneralPage::OnWizardBack();
}

BOOL PelWizServerSheet::GeneralStep::OnQueryCancel() { return m_pWizard->QueryClose(); }

BOOL PelWizServerSheet::SecurityStep::OnSetActive() {
  const BOOL result = PelWizServerDefaultSecurityPage::OnSetActive();
  StepButtons(Sheet(), kGeneralTitle);
  return result;
}

// Back to the General page shows what it read, without reading again.
LRESULT PelWizServerSheet::SecurityStep::OnWizardBack() {
  // Otherwise GeneralStep::OnSetActive would read the server and overwrite the edits made so far.
  m_pWizard->m_general.m_bReload = 0;
  return PelWizServerDefaultSecurityPage::OnWizardBack();
}

BOOL PelWizServerSheet::LibraryAccessStep::OnSetActive() {
  const BOOL result = PelWizServerLibAccPage::OnSetActive();
  StepButtons(Sheet(), kLibraryAccessTitle);
  return result;
}

BOOL PelWizServerSheet::ClearBatchStep::OnSetActive() {
  const BOOL result = PelWizServerClearBatchPage::OnSetActive();
  StepButtons(Sheet(), kClearBatchTitle);
  return result;
}

PelWizServerSheet::PelWizServerSheet(QWidget* parent, KvlDatasourceListItem* item)
    : PelWizardSheet(parent, IDS_CAPTION, 1) {
  m_datasourcePage.m_strPrompt = KvToCString(KvResources::LoadString(kPrompt));
  m_datasourcePage.m_nBitmapId = kPicture;
  m_datasourcePage.m_nCheck = kPelCheckServerAdministrator;
  m_datasourcePage.m_pDatasourceItem = item;
  m_general.m_pWizard = this;
  m_security.m_pWizard = this;
  m_libraryAccess.m_pWizard = this;
  m_clearBatch.m_pWizard = this;
  // These four ask the cancel question through a callback; the General and finish pages override
  // OnQueryCancel instead.
  for (PelServerRadioPage* page : std::initializer_list<PelServerRadioPage*>{&m_security, &m_allObject,
                                                                             &m_libraryAccess, &m_clearBatch})
    page->m_queryCancel = [this] { return QueryClose(); };
  for (CPropertyPage* page : std::initializer_list<CPropertyPage*>{&m_general, &m_security, &m_allObject,
                                                                   &m_libraryAccess, &m_clearBatch, &m_finish})
    AddPage(page);
}

PelWizServerSheet::~PelWizServerSheet() = default;

// Reads the chosen source's defaults into the sheet and every page.
void PelWizServerSheet::ReadServer() {
  KvlDatasourceListItem* item = GetDatasourceItem();
  // Without a chosen source the earlier values and m_bRead stay as they are.
  if (item == nullptr) return;
  KvlWinApp::App()->BeginWaitCursor();
  BeginBusy();
  item->GetDatasource(m_datasource);
  // Emptied first so that nothing of a source read earlier remains; the user is filled in after
  // that, from the list item.
  m_info = PelServerInfo();
  m_info.user = item->GetUser();
  // Attach and Release stay paired around the read, as in Apply.
  m_datasource.Attach();
  PelReadServerDefaults(m_datasource, m_server, m_info);
  m_datasource.Release();
  m_bRead = true;
  m_allObject.m_dHostVersion = m_info.hostVersionNumber;
  // With the pages equal to m_server, IsModified stays FALSE until the user changes something. A
  // new setting needs a line here, in Edited and in kSummary.
  m_security.m_nLibraryAuthority = m_server.libraryAuthority;
  m_security.m_nFileAuthority = m_server.fileAuthority;
  m_allObject.m_nEnforce = m_server.enforceAllObject;
  m_libraryAccess.m_nLibraryAccess = m_server.libraryAccess;
  m_clearBatch.m_nClearByOwner = m_server.clearByOwner;
  m_clearBatch.m_nClearForGroup = m_server.clearForGroup;
  // Works before the finish page is first shown, because its constructor creates the labels.
  m_finish.ShowInfo(m_info);
  m_general.Show(m_info);
  EndBusy();
  KvlWinApp::App()->EndWaitCursor();
}

PelServerSettings PelWizServerSheet::Edited() const {
  PelServerSettings values;
  values.libraryAuthority = m_security.m_nLibraryAuthority;
  values.fileAuthority = m_security.m_nFileAuthority;
  values.enforceAllObject = m_allObject.m_nEnforce;
  values.libraryAccess = m_libraryAccess.m_nLibraryAccess;
  values.clearByOwner = m_clearBatch.m_nClearByOwner;
  values.clearForGroup = m_clearBatch.m_nClearForGroup;
  return values;
}

BOOL PelWizServerSheet::IsModified() {
  // Brings the visible page's controls into its members; without it a change made just before
  // Cancel could go unnoticed.
  if (CPropertyPage* page = GetActivePage()) page->UpdateData(TRUE);
  return m_bRead && !(Edited() == m_server) ? TRUE : FALSE;
}

BOOL PelWizServerSheet::QueryClose() {
  if (!IsModified()) return TRUE;
  return AfxMessageBox(kCancelQuestion, MB_YESNO | MB_ICONQUESTION) == IDYES ? TRUE : FALSE;
}

int PelWizServerSheet::Apply() {
  m_finish.UpdateData(TRUE);
  BeginBusy();
  const PelServerSettings edited = Edited();
  // The cache usage is left alone: both sides keep the same value.
  const int applied = PelServerDefaultsApplier(m_datasource, m_server).Apply(&m_finish, edited);
  if (applied != 1) {
    // What went through is the server's now: only the rest stays to send.
    PelServerInfo info = m_info;
    // If the first of two changes was accepted and the second refused, m_server now gets the first
    // new value, and the next Finish has just the second to send. The local info takes the other
    // results, so m_info keeps what the pages show.
    m_datasource.Attach();
    PelReadServerDefaults(m_datasource, m_server, info);
    m_datasource.Release();
    // Rebuilds the summary and the Finish button against the new baseline.
    m_finish.OnSetActive();
  }
  EndBusy();
  return applied;
}

// The result is 0 however the wizard ends. A chosen source is handed back even after Cancel, as
// the modal result is not looked at; with a null item nothing is preselected or handed back.
int PelWizServerSheet::DoWizard(QWidget* parent, KvlDatasourceListItem** item, CAdmExplorerFrame* explorer) {
  PelWizServerSheet sheet(parent, item != nullptr ? *item : nullptr);
  sheet.SetExplorerFrame(explorer);
  sheet.DoModal();
  if (item != nullptr && sheet.GetDatasourceItem() != nullptr) *item = sheet.GetDatasourceItem();
  return 0;
}
