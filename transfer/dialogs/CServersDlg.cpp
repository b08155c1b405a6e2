/*
 * Lets the user pick a source and a target server side by side, and tests on OK the ones that were
 * picked anew. OnInitDialog fills both lists and preselects rows before it connects the selection
 * signals, so the two changed flags record the user's actions alone. OnOK reads both lists into
 * m_strSource and m_strTarget and uses the flags to decide which servers to test.
 */
#include "CServersDlg.h"
#include "TransferTexts.h"

#include "CTransferApp.h"
#include "ServerChecks.h"

#include <DulDataSource.h>
#include <KvlListCtrl.h>

#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

CServersDlg::CServersDlg(QWidget* parent)
    : CDialog(IDD, parent), m_targets(KvControl<KvlListCtrl>(this, IDC_TARGETS)),
      m_sources(KvControl<KvlListCtrl>(this, IDC_SOURCES)) {
  if (DulDataSource* control = TransferApp()->GetControlDataSource()) m_strControlServer = control->DataSourceName();
  auto* grid = new QGridLayout;
  grid->addWidget(KvControl<QLabel>(this, IDC_CONTROL_LABEL), 0, 0);
  grid->addWidget(DataLabel(this, IDC_CONTROL_SERVER), 0, 1);
  grid->addWidget(KvControl<QLabel>(this, IDC_SOURCES_LABEL), 1, 0);
  grid->addWidget(KvControl<QLabel>(this, IDC_TARGETS_LABEL), 1, 1);
  grid->addWidget(m_sources, 2, 0);
  grid->addWidget(m_targets, 2, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(grid);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  for (KvlListCtrl* list : {m_sources, m_targets}) {
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setRootIsDecorated(false);
  }
}

BOOL CServersDlg::OnInitDialog() {
  FillDataSourceList(*m_sources, false, m_sourceItems);
  FillDataSourceList(*m_targets, true, m_targetItems);
  // Only an empty source falls back to the control server. A named source that is not in the list
  // leaves its list without a selection, and so OK disabled.
  const bool sourceFound = SelectDataSource(*m_sources, m_strSource.IsEmpty() ? m_strControlServer : m_strSource);
  // The target always starts from the control server; m_strTarget is not read here.
  const bool targetFound = SelectDataSource(*m_targets, m_strControlServer);
  CDialog::OnInitDialog();
  GetDlgItem(IDOK)->setEnabled(sourceFound && targetFound);
  // Only the user's choices from here on count as changes.
  connect(m_sources->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnSelectionChanged(m_bSourceChanged); });
  // Each connection hands its own flag to the shared handler by reference, so the handler need not
  // know which list changed.
  connect(m_targets->selectionModel(), &QItemSelectionModel::selectionChanged, this,
          [this] { OnSelectionChanged(m_bTargetChanged); });
  return TRUE;
}

void CServersDlg::DoDataExchange(CDataExchange* pDX) {
  if (!pDX->m_bSaveAndValidate) SetDlgItemText(IDC_CONTROL_SERVER, KvToQString(m_strControlServer));
}

void CServersDlg::OnSelectionChanged(BOOL& changed) {
  // The flag is not taken back when the user returns to the first row, so that server is tested
  // too.
  changed = TRUE;
  EnableOK();
}

void CServersDlg::EnableOK() {
  GetDlgItem(IDOK)->setEnabled(KvlListGetCurSel(*m_sources) >= 0 && KvlListGetCurSel(*m_targets) >= 0);
}

void CServersDlg::OnOK() {
  KvlWinApp::App()->BeginWaitCursor();
  m_strSource = SelectedDataSource(*m_sources);
  m_strTarget = SelectedDataSource(*m_targets);
  // An unchanged server passes without a test. The source comes first, and if it fails the target
  // is not tested; the dialog then stays open with both flags as they were.
  const BOOL passed = (!m_bSourceChanged || TestServer(m_strSource, m_strControlServer)) &&
                      (!m_bTargetChanged || TestServer(m_strTarget, m_strControlServer));
  // Reached whether the tests pass or fail, so each BeginWaitCursor has its end.
  KvlWinApp::App()->EndWaitCursor();
  if (passed) EndDialog(IDOK);
}
