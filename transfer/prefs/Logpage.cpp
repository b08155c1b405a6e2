// The Logging page: whether the run log is kept from the next start, and
// its file.
#include "CDPrefPropSheet.h"
#include "TransferTexts.h"

#include "PreferenceProfile.h"
#include "TransferFolders.h"
#include "TransferSettings.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace TransferSettings;

namespace {

const UINT kTraceFiles = 61501;
const UINT kAllFiles = 61502;
const UINT kTextFiles = 61503;
const UINT kBrowseTitle = 61531;

}  // namespace

Logpage::Logpage() : CPropertyPage(IDD) {
  auto* layout = new QVBoxLayout(this);
  auto* tracing = KvControl<QCheckBox>(this, IDC_TRACING);
  layout->addWidget(tracing);
  layout->addWidget(KvControl<QLabel>(this, IDC_LOG_FILE_LABEL));
  auto* file = new QHBoxLayout;
  auto* edit = KvControl<QLineEdit>(this, IDC_LOG_FILE);
  file->addWidget(edit);
  file->addWidget(KvControl<QPushButton>(this, IDC_BROWSE));
  layout->addLayout(file);
  layout->addStretch();
  connect(tracing, &QCheckBox::clicked, this, [this] { SetModified(); });
  connect(edit, &QLineEdit::textEdited, this, [this] { SetModified(); });
}

BOOL Logpage::OnInitDialog() {
  m_bTracing = IsOn(ReadSetting(kPreferences, kLogMessages, "No")) ? 1 : 0;
  // Anything but "Yes" in whatever case, a missing value included, is put back as a plain "No".
  if (!m_bTracing) WriteSetting(kPreferences, kLogMessages, "No");
  m_strLogFile = ReadSetting(kPreferences, kLogFile, TransferStateFolder() + kPageLogName);
  return CPropertyPage::OnInitDialog();
}

void Logpage::DoDataExchange(CDataExchange* pDX) {
  DDX_Check(pDX, IDC_TRACING, m_bTracing);
  DDX_Text(pDX, IDC_LOG_FILE, m_strLogFile);
}

BOOL Logpage::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low 16 bits of wParam hold the control's id and the upper ones the notification code,
  // which is masked off here; the base class takes every other command.
  if ((wParam & 0xFFFF) != IDC_BROWSE) return CPropertyPage::OnCommand(wParam, lParam);
  OnBrowse();
  return TRUE;
}

void Logpage::OnBrowse() {
  auto* edit = GetDlgItem<QLineEdit>(IDC_LOG_FILE);
  const QString filter = TransferText(kTraceFiles) + " (*.log);;" + TransferText(kAllFiles) + " (*.*);;" +
                         TransferText(kTextFiles) + " (*.txt)";
  QFileDialog dialog(this, TransferText(kBrowseTitle), edit->text(), filter);
  // Save mode with AnyFile lets the user name a log that does not exist yet; this method only
  // takes the name and creates nothing. A name typed without an extension gets the suffix set
  // below, so "run" becomes "run.log".
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  dialog.setFileMode(QFileDialog::AnyFile);
  dialog.setDefaultSuffix("log");
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
  // setText does not send textEdited, so the page has to be marked modified by hand afterwards.
  // The choice reaches the profile only through DoDataExchange and OnOK.
  edit->setText(dialog.selectedFiles().front());
  SetModified();
}

void Logpage::OnOK() {
  WriteSetting(kPreferences, kLogMessages, YesNo(m_bTracing));
  WriteSetting(kPreferences, kLogFile, m_strLogFile);
}
