/*
 * Collects a server, user id and password and, when validation is on, proves them with a real
 * connection before closing. OnOK looks up the server's data source and passes it to
 * TestConnection, which opens a connection of its own on the application's ODBC environment. A
 * success leads to ReadHostLibrary, a failure to ShowDiagnostics, and the connection is closed in
 * both cases. The caller fills m_servers and any preset values before the dialog opens and reads
 * the members after OK.
 */
#include "CChangeConnectionDlg.h"
#include "TransferTexts.h"

#include "CProgressDlg.h"
#include "CTransferApp.h"
#include "ConnectString.h"

#include <DulDataSourceManager.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QVBoxLayout>

#include <sqlext.h>

namespace {

const UINT kAllRequired = 336;
const UINT kNoDataSource = 337;
const UINT kNotConnected = 338;
const UINT kAttempting = 339;
const UINT kValidating = 340;
const UINT kValidated = 341;
const UINT kSourceCaption = 350;
const UINT kTargetCaption = 351;
const UINT kTestVersion = 61471;
const short kTestSteps = 3;

}  // namespace

CChangeConnectionDlg::CChangeConnectionDlg(BOOL isSource, BOOL validate, QWidget* parent)
    : CDialog(IDD, parent), m_bIsSource(isSource), m_bValidate(validate),
      m_list(KvControl<QListWidget>(this, IDC_SERVERS)), m_password(KvControl<QLineEdit>(this, IDC_PASSWORD)) {
  m_password->setEchoMode(QLineEdit::Password);
  auto* form = new QFormLayout;
  form->addRow(KvControl<QLabel>(this, IDC_SERVER_LABEL), m_list);
  form->addRow(KvControl<QLabel>(this, IDC_USER_LABEL), KvControl<QLineEdit>(this, IDC_USER));
  form->addRow(KvControl<QLabel>(this, IDC_PASSWORD_LABEL), m_password);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

BOOL CChangeConnectionDlg::OnInitDialog() {
  // The list must be filled before the base call, whose data exchange selects the preset server in
  // it.
  for (int i = 0; i < m_servers.GetSize(); ++i) m_list->addItem(KvToQString(m_servers[i]));
  setWindowTitle(TransferText(m_bIsSource ? kSourceCaption : kTargetCaption));
  return CDialog::OnInitDialog();
}

// An empty preset is not looked up when the fields are loaded, since every server begins with an
// empty text. On saving, the selected server is always read.
void CChangeConnectionDlg::DoDataExchange(CDataExchange* pDX) {
  // The first server that begins with the preset one is selected.
  if (pDX->m_bSaveAndValidate || !m_strServer.IsEmpty()) DDX_LBString(pDX, IDC_SERVERS, m_strServer);
  DDX_Text(pDX, IDC_USER, m_strUserId);
  DDX_Text(pDX, IDC_PASSWORD, m_strPassword);
}

void CChangeConnectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  if (m_strServer.IsEmpty() || m_strUserId.IsEmpty() || m_strPassword.IsEmpty()) {
    AfxMessageBox(kAllRequired, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  // Without validation the values are accepted as typed, and m_bConnected stays FALSE.
  if (!m_bValidate) {
    EndDialog(IDOK);
    return;
  }
  CProgressDlg progress(nullptr);
  progress.Start(kValidating, kTestSteps, 0, FALSE);
  const DataSourceTable& table = TransferApp()->GetDataSourceTable();
  // The connection is made by data source name, so the server chosen must first be found in the
  // table; a negative row means it has none.
  const int row = table.FindByRemoteAndDatabase(m_strServer, "", -1);
  if (row < 0) {
    AfxMessageBox(kNoDataSource, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  progress.Step(kAttempting);
  m_bConnected = TestConnection(table.DataSourceName(row));
  if (m_bConnected) progress.Step(kValidated);
  progress.close();
  // After a failed test the dialog stays open with the values in place for another try.
  if (m_bConnected)
    EndDialog(IDOK);
  else
    AfxMessageBox(kNotConnected, MB_OK | MB_ICONEXCLAMATION);
}

// If no connection handle can be allocated there are no diagnostics to show, and OnOK still
// reports the failure.
BOOL CChangeConnectionDlg::TestConnection(const CString& dataSource) {
  auto* henv = static_cast<SQLHENV>(TransferApp()->GetDataSourceManager()->GetHEnv());
  SQLHDBC hdbc = SQL_NULL_HDBC;
  if (!SQL_SUCCEEDED(SQLAllocConnect(henv, &hdbc))) return FALSE;
  // Each value in the brace form where it needs it; the password goes
  // nowhere else.
  const CString connect = ConnectionTestString(dataSource, m_strUserId, m_strPassword, TransferString(kTestVersion));
  const SQLRETURN rc = SQLDriverConnect(hdbc, reinterpret_cast<SQLHWND>(this), (SQLCHAR*)(const char*)connect,
                                        SQL_NTS, nullptr, 0, nullptr, SQL_DRIVER_COMPLETE);
  // SQL_SUCCEEDED also accepts success with information, so a connection that comes with a warning
  // counts as made.
  const BOOL connected = SQL_SUCCEEDED(rc) ? TRUE : FALSE;
  // Both branches need the live handle: the query runs on the connection, and the diagnostics are
  // lost once the handle is freed.
  if (connected)
    ReadHostLibrary(hdbc);
  else
    ShowDiagnostics(henv, hdbc, dataSource);
  SQLDisconnect(hdbc);
  SQLFreeConnect(hdbc);
  return connected;
}

// Any step that fails leaves the host library empty.
void CChangeConnectionDlg::ReadHostLibrary(void* hdbc) {
  // Emptied first, so that an early return cannot leave a value from before.
  m_strHostLibrary.Empty();
  SQLHSTMT hstmt = SQL_NULL_HSTMT;
  if (!SQL_SUCCEEDED(SQLAllocStmt(static_cast<SQLHDBC>(hdbc), &hstmt))) return;
  char library[132] = {};
  SQLLEN length = 0;
  // The steps run in order and stop at the first failure. The buffer holds up to 131 characters
  // and the closing zero, and a NULL result is left out by its length.
  if (SQL_SUCCEEDED(SQLExecDirect(hstmt, (SQLCHAR*)"SELECT @@HOSTLIBRARY", SQL_NTS)) &&
      SQL_SUCCEEDED(SQLFetch(hstmt)) &&
      SQL_SUCCEEDED(SQLGetData(hstmt, 1, SQL_C_CHAR, library, sizeof library, &length)) && length != SQL_NULL_DATA)
    m_strHostLibrary = library;
  // Dropping the statement also closes its cursor, whichever step ended the chain.
  SQLFreeStmt(hstmt, SQL_DROP);
}

void CChangeConnectionDlg::ShowDiagnostics(void* henv, void* hdbc, const CString& dataSource) {
  SQLCHAR state[6] = {};
  SQLCHAR message[512] = {};
  SQLINTEGER native = 0;
  SQLSMALLINT length = 0;
  // Each call to SQLError takes the next record off the connection, so the loop ends when none is
  // left. A message cut to the buffer still counts as success and is shown shortened.
  while (SQL_SUCCEEDED(SQLError(static_cast<SQLHENV>(henv), static_cast<SQLHDBC>(hdbc), SQL_NULL_HSTMT, state,
                                &native, message, sizeof message - 1, &length))) {
    CString text;
    text.Format("%s (%s)\r\n[%s] %s", static_cast<const char*>(m_strServer), static_cast<const char*>(dataSource),
                reinterpret_cast<const char*>(state), reinterpret_cast<const char*>(message));
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
  }
}
