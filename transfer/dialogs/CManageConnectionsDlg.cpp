#include "CManageConnectionsDlg.h"
#include "TransferTexts.h"

#include "CChangeConnectionDlg.h"
#include "CProgressDlg.h"
#include "CTransferApp.h"
#include "DataSourceList.h"
#include "DefinitionRows.h"
#include "TargetRemap.h"

#include <KvlListCtrl.h>
#include <KvlShowCommonHelp.h>

#include <QKeyEvent>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr UINT kLoadingConnections = 335;
constexpr short kConnectionSteps = 6;
constexpr UINT kCurrentHeading = 325;
constexpr UINT kNewHeading = 326;
constexpr UINT kConnectionPasswordRefused = 61521;

}  // namespace

CManageConnectionsDlg::CManageConnectionsDlg(DulConnection* connection, BOOL isSource, BOOL validateConnection,
                                             BOOL reapplyTargets, QWidget* parent)
    : CDialog(IDD, parent), m_pConnection(connection), m_bValidateConnection(validateConnection),
      m_bReapplyTargets(reapplyTargets), m_map(isSource != FALSE),
      m_list(KvControl<KvlListCtrl>(this, IDC_CONNECTIONS)), m_change(KvControl<QPushButton>(this, IDC_CHANGE)),
      m_reset(KvControl<QPushButton>(this, IDC_RESET)) {
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  KvlListShowSelectionAlways(*m_list, TRUE);
  AddRemapColumns(*m_list, kCurrentHeading, kNewHeading);
  auto* buttons = new QHBoxLayout;
  buttons->addWidget(m_change);
  buttons->addWidget(m_reset);
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { OnSelectionChanged(); });
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnChange(); });
}

BOOL CManageConnectionsDlg::OnInitDialog() {
  LoadConnections();
  setWindowTitle(TransferText(m_map.IsSource() ? 321 : 322));
  std::vector<CString> texts;
  for (const ConnectionMap::Connection& entry : m_map.Connections())
    texts.push_back(ConnectionMap::Text(entry.server, entry.userId));
  ShowRemapRows(*m_list, DataSourceListItem::kImage, texts, m_rows);
  OnSelectionChanged();
  return CDialog::OnInitDialog();
}

void CManageConnectionsDlg::LoadConnections() {
  TransferApp()->BeginWaitCursor();
  CProgressDlg progress(this);
  progress.Start(kLoadingConnections, kConnectionSteps, 0, FALSE);
  m_map.Load(m_pConnection, m_definitionIds, [&progress](UINT step) { progress.Step(step); });
  progress.close();
  TransferApp()->EndWaitCursor();
}

void CManageConnectionsDlg::showEvent(QShowEvent* event) {
  CDialog::showEvent(event);
  HalveRemapColumns(*m_list);
}

void CManageConnectionsDlg::OnSelectionChanged() {
  const bool selected = !SelectedRows(*m_list).empty();
  m_change->setEnabled(selected);
  m_reset->setEnabled(selected);
}

BOOL CManageConnectionsDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  if (wParam == IDC_CHANGE) OnChange();
  else if (wParam == IDC_RESET) OnReset();
  else return CDialog::OnCommand(wParam, lParam);
  return TRUE;
}

void CManageConnectionsDlg::Preset(CChangeConnectionDlg& change, const std::vector<int>& rows) const {
  for (const CString& name : m_map.OfferedServers()) change.m_servers.Add(name);
  if (rows.size() != 1) return;
  const ConnectionMap::Connection& entry = m_map.Connections()[rows.front()];
  const bool changed = !entry.newServer.IsEmpty();
  change.m_strServer = changed ? entry.newServer : entry.server;
  change.m_strUserId = changed ? entry.newUserId : entry.userId;
  change.m_strPassword = changed ? entry.newPassword : entry.password;
  change.m_strHostLibrary = changed ? entry.newHostLibrary : entry.hostLibrary;
}

// A password that cannot be stored is refused here, so that OK never
// stops half way; the change opens again with what was typed.
void CManageConnectionsDlg::OnChange() {
  const std::vector<int> rows = SelectedRows(*m_list);
  if (rows.empty()) return;
  CString server, userId, password, hostLibrary;
  for (bool first = true;; first = false) {
    CChangeConnectionDlg change(m_map.IsSource(), m_bValidateConnection, this);
    Preset(change, first ? rows : std::vector<int>{});
    if (!first) {
      change.m_strServer = server;
      change.m_strUserId = userId;
      change.m_strPassword = password;
      change.m_strHostLibrary = hostLibrary;
    }
    if (change.DoModal() != IDOK) return;
    server = change.m_strServer;
    userId = change.m_strUserId;
    password = change.m_strPassword;
    hostLibrary = change.m_strHostLibrary;
    if (ConnectionMap::PasswordStorable(password)) break;
    AfxMessageBox(kConnectionPasswordRefused, MB_OK | MB_ICONEXCLAMATION);
  }
  m_map.Change(rows, server, userId, password, hostLibrary);
  for (int row : rows) {
    const ConnectionMap::Connection& entry = m_map.Connections()[row];
    SetRemapText(*m_list, m_rows, row, ConnectionMap::Text(entry.newServer, entry.newUserId));
  }
}

void CManageConnectionsDlg::OnReset() {
  const std::vector<int> rows = SelectedRows(*m_list);
  m_map.Reset(rows);
  for (int row : rows) SetRemapText(*m_list, m_rows, row, CString());
}

void CManageConnectionsDlg::OnOK() {
  TransferApp()->BeginWaitCursor();
  const std::vector<long> written = m_map.Apply(m_pConnection);
  if (!m_map.IsSource() && m_bReapplyTargets) ReapplyTargets(m_pConnection, written);
  TransferApp()->EndWaitCursor();
  EndDialog(IDOK);
}

void CManageConnectionsDlg::keyPressEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_F1)
    KvlShowCommonHelp(this, m_nHelpContext);
  else
    CDialog::keyPressEvent(event);
}
