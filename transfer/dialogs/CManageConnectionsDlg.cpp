/*
 * Edits the connections of the chosen definitions, holding the changes in m_map until OK. Opening
 * the dialog loads the map from m_definitionIds, which must be filled by then, and shows one row
 * per connection. A list row is therefore also an index into m_map.Connections(). Change and Reset
 * alter the map and the row texts, and OnOK hands the result to the database connection.
 */
#include "CManageConnectionsDlg.h"
#include "TransferTexts.h"

#include "CChangeConnectionDlg.h"
#include "CTransferApp.h"
#include "DataSourceList.h"
#include "TargetRemap.h"

#include <KvlListCtrl.h>

namespace {

constexpr UINT kLoadingConnections = 335;
constexpr short kConnectionSteps = 6;
constexpr UINT kCurrentHeading = 325;
constexpr UINT kNewHeading = 326;
constexpr UINT kConnectionPasswordRefused = 61521;

}  // namespace

CManageConnectionsDlg::CManageConnectionsDlg(DulConnection* connection, BOOL isSource, BOOL validateConnection,
                                             BOOL reapplyTargets, QWidget* parent)
    : CRemapListDlg(IDD, kCurrentHeading, kNewHeading, parent), m_pConnection(connection),
      m_bValidateConnection(validateConnection), m_bReapplyTargets(reapplyTargets), m_map(isSource != FALSE) {
  // Several rows may be selected; Change then gives all of them the same new connection.
  List()->setSelectionMode(QAbstractItemView::ExtendedSelection);
}

BOOL CManageConnectionsDlg::OnInitDialog() {
  LoadConnections();
  setWindowTitle(TransferText(m_map.IsSource() ? 321 : 322));
  std::vector<CString> texts;
  for (const ConnectionMap::Connection& entry : m_map.Connections())
    texts.push_back(ConnectionMap::Text(entry.server, entry.userId));
  ShowRows(DataSourceListItem::kImage, texts);
  return CDialog::OnInitDialog();
}

void CManageConnectionsDlg::LoadConnections() {
  LoadWithProgress(kLoadingConnections, kConnectionSteps,
                   [this](const StepFunction& step) { m_map.Load(m_pConnection, m_definitionIds, step); });
}

void CManageConnectionsDlg::Preset(CChangeConnectionDlg& change, const std::vector<int>& rows) const {
  for (const CString& name : m_map.OfferedServers()) change.m_servers.Add(name);
  // With several rows there is no single connection to start from, so only the server names are
  // offered.
  if (rows.size() != 1) return;
  const ConnectionMap::Connection& entry = m_map.Connections()[rows.front()];
  // An empty new server marks an unchanged entry. The test decides for all four fields together,
  // so a new server is never shown with the old user or password.
  const bool changed = !entry.newServer.IsEmpty();
  change.m_strServer = changed ? entry.newServer : entry.server;
  change.m_strUserId = changed ? entry.newUserId : entry.userId;
  change.m_strPassword = changed ? entry.newPassword : entry.password;
  change.m_strHostLibrary = changed ? entry.newHostLibrary : entry.hostLibrary;
}

// A password that cannot be stored is refused here, so that OK never
// stops half way; the change opens again with what was typed.
void CManageConnectionsDlg::OnChange() {
  const std::vector<int> rows = SelectedListRows();
  if (rows.empty()) return;
  CString server, userId, password, hostLibrary;
  // The first pass starts from the selected row. After a refused password a new dialog is built,
  // and the empty row list makes Preset fill in only the server names before the typed values are
  // put back. Cancel in any pass leaves the map as it was.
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
  // The texts are read back from the map, so the list shows what the map holds.
  for (int row : rows) {
    const ConnectionMap::Connection& entry = m_map.Connections()[row];
    SetModifiedText(row, ConnectionMap::Text(entry.newServer, entry.newUserId));
  }
}

void CManageConnectionsDlg::OnReset() {
  const std::vector<int> rows = SelectedListRows();
  m_map.Reset(rows);
  for (int row : rows) SetModifiedText(row, CString());
}

void CManageConnectionsDlg::OnOK() {
  TransferApp()->BeginWaitCursor();
  const std::vector<long> written = m_map.Apply(m_pConnection);
  // Apply must come first, since its result tells ReapplyTargets what to work on. Source
  // connections skip this step even when it was asked for.
  if (!m_map.IsSource() && m_bReapplyTargets) ReapplyTargets(m_pConnection, written);
  TransferApp()->EndWaitCursor();
  EndDialog(IDOK);
}
