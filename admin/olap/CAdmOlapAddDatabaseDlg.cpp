/*
 * Offers the pairs of a server that have no definition yet and stores the chosen ones. The caller
 * fills m_strPairs before DoModal; OnInitDialog then fetches the data source's list of definitions
 * and leaves out the pairs found in it. OnOK writes to DBDEF and to that list side by side: rows
 * are staged in the list while the inserts run, applied after the commit and dropped on failure,
 * so the two stay in step.
 */
#include "CAdmOlapAddDatabaseDlg.h"

#include "AdmOlapNotify.h"
#include "AdmOlapText.h"
#include "AdmOlapTexts.h"
#include "AdmOlapTransaction.h"

#include <KvQtString.h>
#include <KvlPivoraDatabase.h>
#include <KvlResultData.h>
#include <KvlSqlNames.h>

#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdlib>

CAdmOlapAddDatabaseDlg::CAdmOlapAddDatabaseDlg(const KvlDatasource& datasource, const CString& server,
                                               QWidget* parent)
    : PelDialog(IDD, parent), m_datasource(datasource), m_strServer(server) {
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_CAPTION));
  m_pPairs = KvControl<QListWidget>(this, IDC_PAIRS);
  m_pPairs->setSelectionMode(QAbstractItemView::ExtendedSelection);
  layout->addWidget(m_pPairs);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(m_pPairs, &QListWidget::itemSelectionChanged, this, [this] { UpdateOk(); });
}

CAdmOlapAddDatabaseDlg::~CAdmOlapAddDatabaseDlg() {
  // Gives back the list that OnInitDialog obtained; it is null if the dialog was never
  // initialised.
  if (m_pDatabases != nullptr) KvlPivoraDatabaseManager::GetObjectA()->FreeResults(m_pDatabases, 0);
}

bool CAdmOlapAddDatabaseDlg::IsDefined(const CString& name) const {
  // Without a list nothing counts as defined, and all pairs are offered.
  if (m_pDatabases == nullptr) return false;
  for (int i = 0; i < m_pDatabases->GetRecordCount(); ++i) {
    CString defined = m_pDatabases->GetField(m_pDatabases->GetRowInfo(i), KvlPivoraDatabaseList::kName);
    defined.TrimRight();
    // Case is ignored and padding trimmed, so "SRV:App:Db" is taken as defined when the list holds
    // "srv:app:db".
    if (defined.CompareNoCase(name) == 0) return true;
  }
  return false;
}

BOOL CAdmOlapAddDatabaseDlg::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  CString version;
  if (m_datasource.Attach()) {
    m_datasource.GetVariable("HOSTVERSION", version);
    m_datasource.Release();
  }
  // If the data source cannot be attached the version text is empty and reads as 0, which
  // AdmStoredConnectText treats as a host of 6.3 or lower.
  m_dHostVersion = std::atof(version);
  m_bKestrovaDriver = m_datasource.IsKestrovaDatasource() != 0;
  SetDlgItemText(IDC_CAPTION, KvToQString(AdmOlapFormat(kAdmServerDatabases, m_strServer)));
  KvlPivoraDatabaseManager* manager = KvlPivoraDatabaseManager::GetObjectA();
  KvlPivoraDatabaseManager::GenerateListName(m_datasource.GetConnectionName(), m_strListName);
  // Has to be asked before GetResultData, or it would no longer tell whether the list existed
  // before this dialog.
  m_bNotCached = manager->FindResults(m_strListName) == nullptr;
  m_pDatabases = manager->GetResultData(m_datasource, m_strListName, 0, nullptr);
  for (int i = 0; i < m_strPairs.GetSize(); ++i)
    if (!IsDefined(m_strServer + ":" + m_strPairs[i])) m_pPairs->addItem(KvToQString(m_strPairs[i]));
  m_pOk = GetDlgItem<QPushButton>(IDOK);
  UpdateOk();
  return result;
}

void CAdmOlapAddDatabaseDlg::UpdateOk() {
  // The button pointer is null until OnInitDialog sets it, and the selection signal is connected
  // earlier, in the constructor.
  if (m_pOk != nullptr) m_pOk->setEnabled(!m_pPairs->selectedItems().isEmpty());
}

bool CAdmOlapAddDatabaseDlg::InsertSelected(AdmOlapTransaction& change) {
  for (int row = 0; row < m_pPairs->count(); ++row) {
    if (!m_pPairs->item(row)->isSelected()) continue;
    const CString name = m_strServer + ":" + KvToCString(m_pPairs->item(row)->text());
    const CString connect = AdmStoredConnectText(name, m_bKestrovaDriver, m_dHostVersion);
    // The INSERT names no columns, so the five values must follow the column order of DBDEF. The
    // fields staged below repeat them, with empty text for the NULLs.
    if (!change.Run("INSERT INTO DBDEF VALUES(" + KvlSqlLiteralOrNull(name) + ", 0," + KvlSqlLiteralOrNull(connect) +
                    ", NULL, NULL)"))
      return false;
    if (m_pDatabases == nullptr) continue;
    m_pDatabases->SetField(KvlPivoraDatabaseList::kName, name);
    m_pDatabases->SetField(KvlPivoraDatabaseList::kKind, "0");
    m_pDatabases->SetField(KvlPivoraDatabaseList::kConnectInfo, connect);
    m_pDatabases->SetField(KvlPivoraDatabaseList::kMeasures, "");
    m_pDatabases->SetField(KvlPivoraDatabaseList::kAliasTable, "");
    // Closes the row built by the SetField calls; it stays pending until OnOK applies or removes
    // the changes.
    m_pDatabases->AddNew();
  }
  return true;
}

void CAdmOlapAddDatabaseDlg::OnOK() {
  {
    // The block ends this object, and so releases its connection, before the list is fetched again
    // and the dialog closes.
    AdmOlapTransaction change(m_datasource);
    if (!InsertSelected(change) || !change.Commit()) {
      change.Fail();
      // The staged rows go, but the dialog stays open with its selection, so OK can be pressed
      // again.
      if (m_pDatabases != nullptr) m_pDatabases->RemoveChanges(-1L);
      return;
    }
    if (m_pDatabases != nullptr) m_pDatabases->ApplyChanges(-1L);
    // Runs inside the block because it uses the transaction's own, still attached data source.
    AdmOlapNotifyChange(change.Datasource(), kAdmOlapAdded);
  }
  if (m_bNotCached) {
    KvlPivoraDatabaseManager* manager = KvlPivoraDatabaseManager::GetObjectA();
    // The result is handed back at once, as the dialog works with m_pDatabases and has no use for
    // a second one.
    manager->FreeResults(manager->GetResultData(m_datasource, m_strListName, 1, nullptr), 0);
  }
  EndDialog(IDOK);
}
