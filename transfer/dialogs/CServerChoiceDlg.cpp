/*
 * Offers the data sources for one side of a transfer and keeps the dialog open until the chosen
 * one passes CheckServerChoice. Setup stores the side, the labels and the required remote name,
 * and must come before the dialog is shown, since OnInitDialog picks the list's contents, its
 * selection and the title from them. The result is left in m_strServer.
 */
#include "CServerChoiceDlg.h"
#include "TransferTexts.h"

#include "CTransferApp.h"
#include "ServerChecks.h"

#include <DulDataSource.h>
#include <KvlListCtrl.h>

#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace {

const UINT kSourceServer = 193;
const UINT kTargetServer = 194;
const UINT kSourceRemote = 208;
const UINT kTargetRemote = 209;

}  // namespace

CServerChoiceDlg::CServerChoiceDlg(QWidget* parent)
    : CDialog(IDD, parent), m_list(KvControl<KvlListCtrl>(this, IDC_SERVERS)) {
  // Without a control data source the name stays empty, and OnInitDialog then has no control
  // server to fall back on.
  if (DulDataSource* control = TransferApp()->GetControlDataSource()) m_strControlServer = control->DataSourceName();
  m_list->setSelectionMode(QAbstractItemView::SingleSelection);
  m_list->setRootIsDecorated(false);
  auto* form = new QFormLayout;
  form->addRow(KvControl<QLabel>(this, IDC_CONTROL_LABEL), DataLabel(this, IDC_CONTROL_SERVER));
  form->addRow(KvControl<QLabel>(this, IDC_REMOTE_LABEL), DataLabel(this, IDC_REMOTE_NAME));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(KvControl<QLabel>(this, IDC_SERVER_LABEL));
  layout->addWidget(m_list);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnOK(); });
}

void CServerChoiceDlg::Setup(const char* server, const char* remoteDatabase, BOOL isSource, BOOL strict) {
  m_strServer = server;
  m_strRemoteDatabase = remoteDatabase;
  m_bIsSource = isSource;
  m_bStrict = strict;
  m_strServerLabel = TransferString(isSource ? kSourceServer : kTargetServer) + ":";
  m_strRemoteLabel = TransferString(isSource ? kSourceRemote : kTargetRemote);
  // The table is searched only when no server was given and there is a remote name to search for;
  // a given server is kept even if its remote name differs.
  if (!m_strServer.IsEmpty() || m_strRemoteDatabase.IsEmpty()) return;
  const DataSourceTable& table = TransferApp()->GetDataSourceTable();
  const int row = table.FindByRemoteAndDatabase(m_strRemoteDatabase, "", -1);
  if (row >= 0) m_strServer = table.DataSourceName(row);
}

BOOL CServerChoiceDlg::OnInitDialog() {
  // The flag is turned round: a source may be any data source, a target only one of the own
  // driver.
  FillDataSourceList(*m_list, !m_bIsSource, m_items);
  // The control server is tried when the wanted one is not in the list, as when it is empty or was
  // left out as another driver's. If neither is found, no row is selected and OnOK does nothing.
  if (!SelectDataSource(*m_list, m_strServer)) SelectDataSource(*m_list, m_strControlServer);
  setWindowTitle(TransferText(m_bIsSource ? kSourceServer : kTargetServer));
  return CDialog::OnInitDialog();
}

void CServerChoiceDlg::DoDataExchange(CDataExchange* pDX) {
  // Nothing is read back here; OnOK takes the choice from the list.
  if (pDX->m_bSaveAndValidate) return;
  SetDlgItemText(IDC_SERVER_LABEL, KvToQString(m_strServerLabel));
  SetDlgItemText(IDC_REMOTE_LABEL, KvToQString(m_strRemoteLabel));
  SetDlgItemText(IDC_REMOTE_NAME, KvToQString(m_strRemoteDatabase));
  SetDlgItemText(IDC_CONTROL_SERVER, KvToQString(m_strControlServer));
}

void CServerChoiceDlg::OnOK() {
  const CString chosen = SelectedDataSource(*m_list);
  if (chosen.IsEmpty()) return;
  // Set before the check, so it also holds a name that was refused; it is the user's choice only
  // once the dialog has ended with IDOK.
  m_strServer = chosen;
  if (CheckServerChoice(m_strServer, m_strRemoteDatabase, m_bStrict, m_strControlServer)) EndDialog(IDOK);
}
