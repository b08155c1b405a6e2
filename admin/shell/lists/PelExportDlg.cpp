/*
 * The constructor builds the controls from the layout's ids and fills the members from the
 * profile; DoDataExchange moves values between members and controls. Each edit of the file name
 * reads the controls again and sets the state of OK. OnOK runs Export, which calls the derived
 * class's WriteFile and shows its warnings, and closes the dialog only on success. The destructor
 * writes the members back to the profile.
 */
#include "PelExportDlg.h"

#include "PelMessageListDlg.h"
#include "PelProfile.h"

#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlWinApp.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The fallback applies until the dialog has stored a value for the key.
CString PreviousExportValue(const char* key, const char* fallback) {
  return KvlWinApp::App()->GetProfileString(kPelPreviousValues, key, fallback);
}

}  // namespace

// The layout is copied, but its key strings are only pointed to; they must outlive the dialog
// because the destructor uses them again.
PelExportDlg::PelExportDlg(UINT templateId, const PelExportDlgLayout& layout, QWidget* parent)
    : PelDialog(templateId, parent), m_layout(layout) {
  auto* column = new QVBoxLayout(this);
  auto* label = KvControl<QLabel>(this, layout.fileLabel);
  column->addWidget(label);
  auto* row = new QHBoxLayout;
  auto* edit = KvControl<QLineEdit>(this, layout.file);
  label->setBuddy(edit);
  edit->setMinimumWidth(320);
  row->addWidget(edit, 1);
  auto* browse = KvControl<QPushButton>(this, layout.browse);
  row->addWidget(browse);
  column->addLayout(row);
  column->addWidget(KvControl<QCheckBox>(this, layout.append));
  column->addWidget(KvControl<QCheckBox>(this, layout.headings));
  column->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
  QObject::connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  m_strFileName = PreviousExportValue(layout.fileKey, "");
  m_bAppend = PelStringToBool(PreviousExportValue(layout.appendKey, "No"));
  m_bWriteHeadings = PelStringToBool(PreviousExportValue(layout.headingsKey, "No"));
}

// Stores the members, not the controls, which is why both OnOK and OnCancel call UpdateData first.
PelExportDlg::~PelExportDlg() {
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, m_layout.fileKey, m_strFileName);
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, m_layout.appendKey, m_bAppend ? "Yes" : "No");
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, m_layout.headingsKey, m_bWriteHeadings ? "Yes" : "No");
}

BOOL PelExportDlg::OnInitDialog() {
  PelDialog::OnInitDialog();
  UpdateOkButton();
  return TRUE;
}

void PelExportDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, m_layout.file, m_strFileName);
  DDX_Check(pDX, m_layout.append, m_bAppend);
  DDX_Check(pDX, m_layout.headings, m_bWriteHeadings);
}

void PelExportDlg::Browse() {
  const QString path = QFileDialog::getSaveFileName(
      this, KvResources::LoadString(m_layout.titleText), KvToQString(m_strFileName),
      KvResources::LoadString(m_layout.fileTypeText) + " (*.txt)", nullptr, QFileDialog::DontConfirmOverwrite);
  // An empty path means the browse window was cancelled; the name entered before stays.
  if (path.isEmpty()) return;
  QString chosen = path;
  // "report" becomes "report.TXT", while "report.csv" keeps its ending.
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".TXT";
  GetDlgItem<QLineEdit>(m_layout.file)->setText(chosen);
  UpdateOkButton();
}

BOOL PelExportDlg::Export() {
  CStringArray warnings;
  const BOOL written = WriteFile(warnings);
  // Warnings are shown whether or not the file was written, and the caller gets its result only
  // after the list is closed.
  if (!warnings.IsEmpty()) {
    const QByteArray caption = KvResources::LoadString(m_layout.titleText).toUtf8();
    PelMessageListDlg messages(&warnings, caption.constData(), this);
    messages.DoModal();
  }
  return written;
}

void PelExportDlg::OnOK() {
  UpdateData(TRUE);
  // After a refused or failed export the dialog stays open, so the user can change the name and
  // try again.
  if (Export()) PelDialog::OnOK();
}

void PelExportDlg::UpdateOkButton() {
  UpdateData(TRUE);
  if (QWidget* ok = GetDlgItem(IDOK)) ok->setEnabled(!m_strFileName.IsEmpty());
}

void PelExportDlg::OnCancel() {
  UpdateData(TRUE);
  PelDialog::OnCancel();
}
