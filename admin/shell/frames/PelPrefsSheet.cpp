/*
 * Builds the preferences pages and moves their values between the profile, page members and
 * controls. Each page reads the profile into its members in OnInitDialog, exchanges them with its
 * controls in DoDataExchange and writes them back in OnOK. The cache page also checks its limits
 * and tries out its folder before it lets the user leave. The style page has the toolbars rebuilt
 * when the button style has changed.
 */
#include "PelPrefsSheet.h"

#include "PelDialog.h"
#include "PelProfile.h"
#include "PelTexts.h"
#include "PelWinApp.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QVBoxLayout>

#include <fcntl.h>
#include <unistd.h>

namespace {

// The checks appear in the order of the ids given, which need not be numeric.
void AddChecks(QWidget* page, QVBoxLayout* layout, std::initializer_list<int> ids) {
  for (int id : ids) layout->addWidget(KvControl<QCheckBox>(page, id));
}

}  // namespace

PelPrefsPerformancePage::PelPrefsPerformancePage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  AddChecks(this, layout, {IDC_READ_CATALOGS, IDC_FORCE_ASYNC, IDC_FREE_RESULTS, IDC_READ_PROFILES, IDC_VALIDATE_ROWS});
  layout->addStretch();
}

// The members are filled before the base call because, as in MFC, the base moves them into the
// controls through DoDataExchange; values read later would not show.
BOOL PelPrefsPerformancePage::OnInitDialog() {
  m_values[0] = PelGetReadCatalogsFromCache();
  m_values[1] = PelGetForceAsyncStatements();
  m_values[2] = PelGetFreeResultData();
  m_values[3] = PelGetReadProfilesFromCache();
  m_values[4] = PelGetValidateExistingRowConditions();
  return CPropertyPage::OnInitDialog();
}

void PelPrefsPerformancePage::DoDataExchange(CDataExchange* pDX) {
  // The position in this array is the index in m_values and must agree with OnInitDialog and OnOK.
  // The ids are not in numeric order: index 3 is IDC_READ_PROFILES, 1519, and index 4 is
  // IDC_VALIDATE_ROWS, 1522.
  const int ids[] = {IDC_READ_CATALOGS, IDC_FORCE_ASYNC, IDC_FREE_RESULTS, IDC_READ_PROFILES, IDC_VALIDATE_ROWS};
  for (int i = 0; i < 5; ++i) DDX_Check(pDX, ids[i], m_values[i]);
}

void PelPrefsPerformancePage::OnOK() {
  PelSetReadCatalogsFromCache(m_values[0]);
  PelSetForceAsyncStatements(m_values[1]);
  PelSetFreeResultData(m_values[2]);
  PelSetReadProfilesFromCache(m_values[3]);
  PelSetValidateExistingRowConditions(m_values[4]);
}

PelPrefsNotifyPage::PelPrefsNotifyPage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  AddChecks(this, layout, {IDC_WIZARD_PROMPT, IDC_ADD_PROMPT, IDC_END_UPDATE});
  layout->addStretch();
}

BOOL PelPrefsNotifyPage::OnInitDialog() {
  m_values[0] = PelGetAlwaysShowWizardPrompt();
  m_values[1] = PelGetAlwaysShowAddPrompt();
  m_values[2] = PelGetDisplayEndUpdateMessage();
  return CPropertyPage::OnInitDialog();
}

void PelPrefsNotifyPage::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_WIZARD_PROMPT, m_values[0]);
  DDX_Check(pDX, IDC_ADD_PROMPT, m_values[1]);
  DDX_Check(pDX, IDC_END_UPDATE, m_values[2]);
}

void PelPrefsNotifyPage::OnOK() {
  PelSetAlwaysShowWizardPrompt(m_values[0]);
  PelSetAlwaysShowAddPrompt(m_values[1]);
  PelSetDisplayEndUpdateMessage(m_values[2]);
}

PelPrefsCachePage::PelPrefsCachePage() : CPropertyPage(IDD) {
  auto* layout = new QFormLayout(this);
  // A label's id is its edit's id plus 100, so the directory edit 1523 has label 1623. A new edit
  // here needs a label numbered the same way.
  for (int id : {IDC_DIRECTORY, IDC_MAXIMUM, IDC_MINIMUM})
    layout->addRow(KvControl<QLabel>(this, id + 100), KvControl<QLineEdit>(this, id));
}

BOOL PelPrefsCachePage::OnInitDialog() {
  PelGetCacheDirectory(m_strDirectory);
  PelGetCacheMinimumSize(m_nMinimum);
  PelGetCacheMaximumSize(m_nMaximum);
  return CPropertyPage::OnInitDialog();
}

void PelPrefsCachePage::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_DIRECTORY, m_strDirectory);
  DDX_Text(pDX, IDC_MAXIMUM, m_nMaximum);
  // Each range check directly follows the transfer of its own field, since MFC's validation
  // routines put the focus on the control exchanged last.
  DDV_MinMaxLong(pDX, m_nMaximum, 0, kPelCacheSizeLimit);
  DDX_Text(pDX, IDC_MINIMUM, m_nMinimum);
  DDV_MinMaxLong(pDX, m_nMinimum, 0, kPelCacheSizeLimit);
  // Tested only when saving, and only after both numbers have been read. Equal sizes pass; a
  // minimum of 20 with a maximum of 10 fails.
  if (pDX->m_bSaveAndValidate && m_nMinimum > m_nMaximum) pDX->Fail(kPelCacheMinimumOverMaximum);
}

BOOL PelPrefsCachePage::OnKillActive() {
  // The base call goes first because, as in MFC, it runs the validating exchange, so that
  // m_strDirectory holds the text now in the edit when the folder is probed.
  if (!CPropertyPage::OnKillActive()) return FALSE;
  if (PelProbeCacheFolder(m_strDirectory)) return TRUE;
  AfxMessageBox(kPelCacheFolderFailed, MB_OK);
  auto* edit = GetDlgItem<QLineEdit>(IDC_DIRECTORY);
  edit->setFocus();
  edit->selectAll();
  // FALSE keeps the page active, with the folder text selected for retyping.
  return FALSE;
}

void PelPrefsCachePage::OnOK() {
  PelSetCacheDirectory(m_strDirectory);
  PelSetCacheMinimumSize(m_nMinimum);
  PelSetCacheMaximumSize(m_nMaximum);
}

PelPrefsStylePage::PelPrefsStylePage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  for (int id : {IDC_SMALL, IDC_MEDIUM, IDC_LARGE}) layout->addWidget(KvControl<QRadioButton>(this, id));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_SELECTIONS_ONLY));
  layout->addStretch();
}

BOOL PelPrefsStylePage::OnInitDialog() {
  m_nStyle = PelGetToolBarButtonStyle();
  m_bSelectionsOnly = PelGetEditAliasesForSelectionsOnly();
  return CPropertyPage::OnInitDialog();
}

void PelPrefsStylePage::DoDataExchange(CDataExchange* pDX) {
  // The value is the zero-based position in the radio group that starts at IDC_SMALL: 0 small, 1
  // medium, 2 large. The buttons must stay in this order.
  DDX_Radio(pDX, IDC_SMALL, m_nStyle);
  DDX_Check(pDX, IDC_SELECTIONS_ONLY, m_bSelectionsOnly);
}

void PelPrefsStylePage::OnOK() {
  // The old style must be read before the new one is written. The comparison uses the value read
  // back, not m_nStyle, so only a change that the profile took rebuilds the bars.
  const int old = PelGetToolBarButtonStyle();
  PelSetToolBarButtonStyle(m_nStyle);
  // Writing the same style again rebuilds nothing.
  if (PelGetToolBarButtonStyle() != old) PelGetApp()->RecreateToolBars();
  PelSetEditAliasesForSelectionsOnly(m_bSelectionsOnly);
}

// selectPage is an index in the order of the AddPage calls: 0 performance, 1 notify, 2 cache, 3
// style. The pages are members of the sheet and so live as long as it does.
PelPrefsSheet::PelPrefsSheet(QWidget* parent, UINT selectPage) : CPropertySheet(kPelPrefsCaption, parent, selectPage) {
  AddPage(&m_performance);
  AddPage(&m_notify);
  AddPage(&m_cache);
  AddPage(&m_style);
}

BOOL PelPrefsSheet::OnInitDialog() {
  CPropertySheet::OnInitDialog();
  // The sheet offers OK and Cancel only.
  PelSheetRemoveApplyButton(this);
  return TRUE;
}

bool PelProbeCacheFolder(const char* folder) {
  CString path = folder;
  // The empty test comes first, as the last character of an empty path would be at index -1.
  // "/tmp" and "/tmp/" lead to the same probe file.
  if (path.IsEmpty() || path[path.GetLength() - 1] != '/') path += "/";
  path += "~~8372~~.~S~";
  // O_EXCL makes the call fail when the name already exists, so the unlink below cannot remove a
  // file that was there before.
  const int fd = open(path, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  unlink(path);
  return true;
}
