/*
 * Adds a server to a KvlFolianServerList or changes one that is already in it. SetItem makes it a
 * change and has to run before the dialog opens, because OnInitDialog sets title and buttons from
 * what it stored; without it the dialog adds. While the user edits, UpdateSaveButton reads the
 * controls into the members and compares them with m_opening, the state at the start. OnSave
 * checks the port and leaves the choice between AddServer and EditServer to Save, and the dialog
 * closes only when that succeeds.
 */
#include "PelFolianServerDlg.h"

#include <KvResourceModule.h>
#include <KvlStringFunctions.h>

#include <QFormLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kAddTitle = 15928;
constexpr UINT kChangeTitle = 15929;
constexpr UINT kPortNotNumber = 15932;
constexpr UINT kAddFailed = 15933;
constexpr UINT kChangeFailed = 15934;
constexpr UINT kSaved = 15005;
constexpr int kNameLabel = 3656, kHostLabel = 3657, kPortLabel = 3658, kKindBox = 3659;
// Stands in the port field for an empty port: SetItem puts it in and OnSave takes it out again, so
// the list does not receive this text.
const char kDefaultPort[] = "*DEFAULT";

}  // namespace

// The list is held by reference and has to outlive the dialog.
PelFolianServerDlg::PelFolianServerDlg(KvlFolianServerList& list, QWidget* parent)
    : PelDataDialog(IDD, parent), m_list(list) {
  setMinimumWidth(340);
  auto* layout = new QVBoxLayout(this);
  auto* fields = new QFormLayout;
  fields->addRow(KvControl<QLabel>(this, kNameLabel), KvControl<QLineEdit>(this, IDC_NAME));
  fields->addRow(KvControl<QLabel>(this, kHostLabel), KvControl<QLineEdit>(this, IDC_HOST));
  fields->addRow(KvControl<QLabel>(this, kPortLabel), KvControl<QLineEdit>(this, IDC_PORT));
  layout->addLayout(fields);
  // The sub-buttons sit in a widget of their own: they form a group apart from the kinds.
  auto* kinds = KvControl<QGroupBox>(this, kKindBox);
  auto* kindLayout = new QVBoxLayout(kinds);
  kindLayout->addWidget(KvControl<QRadioButton>(kinds, IDC_SCHEDULED_AND_DYNAMIC));
  kindLayout->addWidget(KvControl<QRadioButton>(kinds, IDC_SCHEDULED));
  auto* scheduled = new QWidget(kinds);
  auto* scheduledLayout = new QVBoxLayout(scheduled);
  scheduledLayout->setContentsMargins(20, 0, 0, 0);
  scheduledLayout->addWidget(KvControl<QRadioButton>(scheduled, IDC_DEDICATED));
  scheduledLayout->addWidget(KvControl<QRadioButton>(scheduled, IDC_POOLED));
  kindLayout->addWidget(scheduled);
  kindLayout->addWidget(KvControl<QRadioButton>(kinds, IDC_DYNAMIC));
  layout->addWidget(kinds);
  layout->addLayout(KvButtonRow(this, {IDC_SAVE, IDCANCEL}));
}

void PelFolianServerDlg::SetItem(KvlFolianServerListItem* item) {
  m_pItem = item;
  CString kind, port;
  m_strName = item->GetString();
  item->GetField(1, kind);
  item->GetField(2, m_strHost);
  item->GetField(3, port);
  m_strPort = port.IsEmpty() ? CString(kDefaultPort) : port;
  // The service has no control here; it is kept only to be handed back unchanged to EditServer.
  item->GetField(4, m_strService);
  m_nKind = KvlFolianServerListItem::GetServerTypeFromText(kind);
  m_opening = Current();
}

BOOL PelFolianServerDlg::OnInitDialog() {
  const BOOL result = PelDataDialog::OnInitDialog();
  // Only now: while the values were loaded, one text's change would have read the others still empty.
  for (int id : {IDC_NAME, IDC_HOST, IDC_PORT})
    connect(GetDlgItem<QLineEdit>(id), &QLineEdit::textChanged, this, [this] { UpdateSaveButton(); });
  // For a new server the comparison starts from the state just after loading; for an existing one
  // SetItem has already taken it.
  if (m_pItem == nullptr) m_opening = Current();
  setWindowTitle(KvResources::LoadString(m_pItem != nullptr ? kChangeTitle : kAddTitle));
  // The buttons must be set before UpdateSaveButton below, which reads the kind back from them and
  // would otherwise overwrite m_nKind.
  switch (m_nKind) {
    case kReportServerDedicated: Check(IDC_SCHEDULED), Check(IDC_DEDICATED); break;
    case kReportServerPooled: Check(IDC_SCHEDULED), Check(IDC_POOLED); break;
    case kReportServerDynamic: Check(IDC_DYNAMIC); break;
    default: Check(IDC_SCHEDULED_AND_DYNAMIC); break;
  }
  GetDlgItem<QPushButton>(IDC_SAVE)->setDefault(true);
  UpdateSaveButton();
  return result;
}

void PelFolianServerDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDX_Text(pDX, IDC_HOST, m_strHost);
  DDX_Text(pDX, IDC_PORT, m_strPort);
}

bool PelFolianServerDlg::IsChecked(int id) const { return GetDlgItem<QRadioButton>(id)->isChecked(); }

void PelFolianServerDlg::Check(int id) { GetDlgItem<QRadioButton>(id)->setChecked(true); }

// Trims the members, not the controls, so the user's blanks stay visible while " srv1 " is
// compared and saved as "srv1".
void PelFolianServerDlg::ReadControls() {
  UpdateData(TRUE);
  for (CString* text : {&m_strName, &m_strHost, &m_strPort}) {
    text->TrimLeft();
    text->TrimRight();
  }
  // The sub-buttons count only under IDC_SCHEDULED. There, anything but pooled is read as
  // dedicated, even when neither is checked.
  if (IsChecked(IDC_DYNAMIC))
    m_nKind = kReportServerDynamic;
  else if (IsChecked(IDC_SCHEDULED))
    m_nKind = IsChecked(IDC_POOLED) ? kReportServerPooled : kReportServerDedicated;
  else
    m_nKind = kReportServerScheduledAndDynamic;
}

void PelFolianServerDlg::UpdateSaveButton() {
  ReadControls();
  // Name and host are required, the port is not. Undoing an edit by hand makes the state equal to
  // m_opening and disables the button again.
  GetDlgItem(IDC_SAVE)->setEnabled(!m_strName.IsEmpty() && !m_strHost.IsEmpty() && !(Current() == m_opening));
  const bool scheduled = IsChecked(IDC_SCHEDULED);
  GetDlgItem(IDC_DEDICATED)->setEnabled(scheduled);
  GetDlgItem(IDC_POOLED)->setEnabled(scheduled);
}

// Chooses pooled when neither sub-button is checked yet. This has to precede UpdateSaveButton,
// which would read the empty pair as dedicated.
void PelFolianServerDlg::OnScheduled() {
  if (!IsChecked(IDC_POOLED) && !IsChecked(IDC_DEDICATED)) Check(IDC_POOLED);
  UpdateSaveButton();
}

BOOL PelFolianServerDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  // The low 16 bits of wParam hold the control's id; the high ones carry the notification code,
  // which is ignored here.
  switch (wParam & 0xFFFF) {
    case IDC_SAVE: OnSave(); return TRUE;
    case IDC_SCHEDULED: OnScheduled(); return TRUE;
    case IDC_SCHEDULED_AND_DYNAMIC:
    case IDC_POOLED:
    case IDC_DEDICATED:
    case IDC_DYNAMIC: UpdateSaveButton(); return TRUE;
    default: return PelDataDialog::OnCommand(wParam, lParam);
  }
}

void PelFolianServerDlg::OnSave() {
  ReadControls();
  // An empty port means the default and skips the number check. Any other text must be numeric, or
  // the dialog stays open with the focus on the port.
  const CString port = m_strPort == kDefaultPort ? CString() : m_strPort;
  long number = 0;
  // number serves only the check; the port is passed on as text.
  if (!port.IsEmpty() && !KvlStringGetNumeric(port, number)) {
    AfxMessageBox(kPortNotNumber, MB_OK);
    GetDlgItem(IDC_PORT)->setFocus();
    return;
  }
  BeginBusy();
  const bool saved = Save(port);
  EndBusy();
  if (!saved) return;
  AfxMessageBox(kSaved, MB_OK);
  EndDialog(IDOK);
}

bool PelFolianServerDlg::Save(const CString& port) {
  if (m_pItem == nullptr) {
    if (m_list.AddServer(m_strName, m_strHost, port, m_nKind)) return true;
    AfxMessageBox(kAddFailed, MB_OK);
    return false;
  }
  // Starts at 1, so a failed change is reported here unless EditServer has cleared the flag.
  int showMessage = 1;
  if (m_list.EditServer(m_strName, m_strHost, port, m_strService, m_nKind, m_pItem, showMessage)) return true;
  if (showMessage) {
    CString text;
    text.Format(KvResources::LoadString(kChangeFailed).toUtf8().constData(), static_cast<const char*>(m_strName));
    AfxMessageBox(text, MB_OK);
  }
  return false;
}
