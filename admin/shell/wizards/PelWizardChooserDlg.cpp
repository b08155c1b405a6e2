/*
 * Offers the wizards as radio buttons and runs the chosen one, starting over while the keep-open
 * box is ticked. The constructor loads the last choice and the box from the profile,
 * DoDataExchange moves them between members and controls, and the destructor stores them. OnOK
 * closes the dialog only when ChosenWizard() finds an entry, which is why DoModal can call the
 * result without a null test.
 */
#include "PelWizardChooserDlg.h"

#include "PelMainFrame.h"
#include "PelProfile.h"

#include <KvlWinApp.h>

#include <QCheckBox>
#include <QRadioButton>
#include <QVBoxLayout>

#include <cerrno>
#include <climits>
#include <cstdlib>

namespace {

constexpr UINT kNotAvailable = 161;
// m_nWizard counts positions in this order, not ids: button 158 is wizard 3.
constexpr int kButtonIds[kPelWizardCount] = {154, 156, 157, 158, 160};

void WriteDecimal(const char* key, int value) {
  CString text;
  text.Format("%d", value);
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, key, text);
}

}  // namespace

int PelReadDecimal(const char* section, const char* key) {
  const CString text = KvlWinApp::App()->GetProfileString(section, key, "0");
  // strtol sets errno on overflow but does not clear it on success, so an old ERANGE would turn a
  // good number into 0.
  errno = 0;
  const long value = std::strtol(text, nullptr, 10);
  return errno == ERANGE || value > INT_MAX || value < INT_MIN ? 0 : static_cast<int>(value);
}

PelWizardChooserDlg::PelWizardChooserDlg(PelMainFrame* parent) : PelDialog(IDD, parent), m_pMainFrame(parent) {
  // With nothing stored the default "0" is read, so the first wizard is preselected.
  m_nWizard = PelReadDecimal(kPelPreviousValues, "LastWizard");
  m_bKeepOpen = PelReadDecimal(kPelPreviousValues, "LastWizardKeepOpen");
  auto* layout = new QVBoxLayout(this);
  for (int id : kButtonIds) layout->addWidget(KvControl<QRadioButton>(this, id));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_KEEP_OPEN));
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

PelWizardChooserDlg::~PelWizardChooserDlg() {
  WriteDecimal("LastWizard", m_nWizard);
  WriteDecimal("LastWizardKeepOpen", m_bKeepOpen);
}

BOOL PelWizardChooserDlg::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  if (m_pMainFrame != nullptr) {
    adjustSize();
    const QRect frame = m_pMainFrame->frameGeometry();
    // Puts the right edge 25 pixels inside the frame's: a frame at x 100, 1000 wide, and a chooser
    // 300 wide give 775. The width is final only after adjustSize.
    move(frame.x() + frame.width() - width() - 25, frame.top() + 100);
  }
  return result;
}

void PelWizardChooserDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Radio(pDX, IDC_FIRST_WIZARD, m_nWizard);
  DDX_Check(pDX, IDC_KEEP_OPEN, m_bKeepOpen);
}

PelEntryPoints::Wizard PelWizardChooserDlg::ChosenWizard() const {
  // The index may come from an edited profile or be -1 for no button, so it is checked before use.
  const bool known = m_nWizard >= 0 && m_nWizard < kPelWizardCount;
  return known ? PelEntries().wizards[m_nWizard] : nullptr;
}

void PelWizardChooserDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (ChosenWizard() == nullptr) {
    AfxMessageBox(kNotAvailable, MB_OK);
    return;
  }
  EndDialog(IDOK);
}

// A wizard run inside the chooser's modal loop would leave the chooser modal
// but hidden when it is not kept open, and every later window inside it.
INT_PTR PelWizardChooserDlg::DoModal() {
  for (;;) {
    const INT_PTR result = PelDialog::DoModal();
    if (result != IDOK) return result;
    // Taken afresh each round, so whatever a wizard wrote through the pointer is replaced before
    // the next one runs.
    m_pDatasourceItem = m_pMainFrame != nullptr ? m_pMainFrame->m_pDatasourceItem : nullptr;
    ChosenWizard()(this, &m_pDatasourceItem, m_pExplorerFrame);
    if (m_bKeepOpen == 0) return result;
  }
}
