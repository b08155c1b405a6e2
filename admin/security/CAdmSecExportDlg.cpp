#include "CAdmSecExportDlg.h"

#include "AdmSecExportFile.h"
#include "AdmSecTexts.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <PelMessageListDlg.h>
#include <PelProfile.h>

#include <QCheckBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <KvlWinApp.h>

namespace {

constexpr char kFileKey[] = "LastSecExportFile";
constexpr char kAppendKey[] = "LastSecExportAppendFile";
constexpr char kHeadingsKey[] = "LastSecExportWriteHeadings";
constexpr int kFileLabel = 9548;

CString Previous(const char* key, const char* fallback) { return AdmSecPreviousValue(key, fallback); }

}  // namespace

CString AdmSecPreviousValue(const char* key, const char* fallback) {
  return KvlWinApp::App()->GetProfileString(kPelPreviousValues, key, fallback);
}

CAdmSecExportDlg::CAdmSecExportDlg(QWidget* parent) : PelExportDlg(IDD, parent) {
  auto* layout = new QVBoxLayout(this);
  auto* label = KvControl<QLabel>(this, kFileLabel);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  auto* edit = KvControl<QLineEdit>(this, IDC_FILE);
  label->setBuddy(edit);
  edit->setMinimumWidth(320);
  row->addWidget(edit, 1);
  auto* browse = KvControl<QPushButton>(this, IDC_BROWSE);
  row->addWidget(browse);
  layout->addLayout(row);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_APPEND));
  layout->addWidget(KvControl<QCheckBox>(this, IDC_HEADINGS));
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(edit, &QLineEdit::textChanged, this, [this] { UpdateOkButton(); });
  QObject::connect(browse, &QPushButton::clicked, this, [this] { Browse(); });
  m_strFileName = Previous(kFileKey, "");
  m_bAppend = PelStringToBool(Previous(kAppendKey, "No"));
  m_bWriteHeadings = PelStringToBool(Previous(kHeadingsKey, "No"));
}

CAdmSecExportDlg::~CAdmSecExportDlg() {
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kFileKey, m_strFileName);
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kAppendKey, m_bAppend ? "Yes" : "No");
  KvlWinApp::App()->WriteProfileString(kPelPreviousValues, kHeadingsKey, m_bWriteHeadings ? "Yes" : "No");
}

BOOL CAdmSecExportDlg::OnInitDialog() {
  PelExportDlg::OnInitDialog();
  UpdateOkButton();
  return TRUE;
}

void CAdmSecExportDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_FILE, m_strFileName);
  DDX_Check(pDX, IDC_APPEND, m_bAppend);
  DDX_Check(pDX, IDC_HEADINGS, m_bWriteHeadings);
}

void CAdmSecExportDlg::Browse() {
  const QString path = QFileDialog::getSaveFileName(
      this, KvResources::LoadString(kAdmSecExportTitle), KvToQString(m_strFileName),
      KvResources::LoadString(kAdmSecTextFiles) + " (*.txt)", nullptr, QFileDialog::DontConfirmOverwrite);
  if (path.isEmpty()) return;
  QString chosen = path;
  if (QFileInfo(chosen).suffix().isEmpty()) chosen += ".TXT";
  GetDlgItem<QLineEdit>(IDC_FILE)->setText(chosen);
  UpdateOkButton();
}

BOOL CAdmSecExportDlg::Export() {
  AdmSecExportRequest request;
  request.file = m_strFileName;
  request.append = m_bAppend != 0;
  request.headings = m_bWriteHeadings != 0;
  request.results = m_results;
  request.rowResults = m_rowResults;
  CStringArray warnings;
  const BOOL written = AdmSecExportFile(request, warnings);
  if (!warnings.IsEmpty()) {
    PelMessageListDlg messages(&warnings, AdmSecText(kAdmSecExportTitle), this);
    messages.DoModal();
  }
  return written;
}

void CAdmSecExportDlg::OnOK() {
  UpdateData(TRUE);
  if (Export()) PelExportDlg::OnOK();
}
