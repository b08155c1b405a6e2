/*
 * Edits the name, connect text and alias table of one definition. OnInitDialog copies the item's
 * fields into members and lists the server's aliases. OnOK works out which of the three changed,
 * has ResolveConnect check a new connect text, has ConfirmViews ask about views when the alias
 * changes, and lets Store write everything in one transaction. The list item is altered only after
 * the commit, so up to then ItemField returns the old values the comparisons and WHERE clauses
 * depend on.
 */
#include "CAdmOlapEditDatabaseDlg.h"

#include "AdmOlapNotify.h"
#include "AdmOlapText.h"
#include "AdmOlapTexts.h"
#include "AdmOlapTransaction.h"
#include "KvlEssConnection.h"
#include "KvlEssDatasourceManager.h"

#include <KvQtString.h>
#include <KvlPivoraDatabase.h>
#include <KvlSqlNames.h>

#include <mfc/KvHooks.h>

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Labels of the three fields.
constexpr int kNameLabel = 5503, kConnectLabel = 5504, kAliasLabel = 5505;

}  // namespace

// The item is read and changed right up to OK, so it must outlive the dialog. The connection may
// be null and serves only to list aliases.
CAdmOlapEditDatabaseDlg::CAdmOlapEditDatabaseDlg(KvlPivoraDatabaseListItem* item, KvlEssConnection* connection,
                                                 QWidget* parent)
    : PelDialog(IDD, parent), m_pItem(item), m_pConnection(connection) {
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  auto* name = KvControl<QLineEdit>(this, IDC_NAME);
  auto* connect = KvControl<QLineEdit>(this, IDC_CONNECT);
  m_pAliases = KvControl<QComboBox>(this, IDC_ALIAS);
  // Room for a server, an application and a database side by side.
  connect->setMinimumWidth(connect->fontMetrics().averageCharWidth() * 44);
  form->addRow(KvControl<QLabel>(this, kNameLabel), name);
  form->addRow(KvControl<QLabel>(this, kConnectLabel), connect);
  form->addRow(KvControl<QLabel>(this, kAliasLabel), m_pAliases);
  layout->addLayout(form);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  for (QWidget* control : {static_cast<QWidget*>(name), static_cast<QWidget*>(connect), static_cast<QWidget*>(m_pAliases)})
    control->installEventFilter(this);
  QObject::connect(name, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
  QObject::connect(connect, &QLineEdit::textChanged, this, [this] { UpdateOk(); });
}

// Trailing blanks are removed so that a padded column does not look like a change when OnOK
// compares it with the typed text.
CString CAdmOlapEditDatabaseDlg::ItemField(long n) const {
  CString value;
  m_pItem->GetField(n, value);
  value.TrimRight();
  return value;
}

void CAdmOlapEditDatabaseDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_Text(pDX, IDC_NAME, m_strName);
  DDV_MaxChars(pDX, m_strName, kNameLength);
  DDX_Text(pDX, IDC_CONNECT, m_strConnect);
  DDV_MaxChars(pDX, m_strConnect, kConnectLength);
  // An empty combo box is left out of the exchange, so m_strAlias keeps the item's value instead
  // of being overwritten with nothing.
  if (m_pAliases->count() > 0) DDX_CBString(pDX, IDC_ALIAS, m_strAlias);
}

BOOL CAdmOlapEditDatabaseDlg::OnInitDialog() {
  // The members and the alias entries have to be ready before the base OnInitDialog, which, as in
  // MFC, moves the members into the controls through DoDataExchange.
  m_strName = ItemField(KvlPivoraDatabaseList::kName);
  m_strConnect = ItemField(KvlPivoraDatabaseList::kConnectInfo);
  m_strAlias = ItemField(KvlPivoraDatabaseList::kAliasTable);
  CStringArray aliases;
  if (m_pConnection != nullptr && m_pConnection->ListAliases(aliases))
    for (int i = 0; i < aliases.GetSize(); ++i) m_pAliases->addItem(KvToQString(aliases[i]));
  // MatchFixedString ignores case. If the stored alias is not listed the first entry is selected,
  // and m_strAlias then takes over the list's spelling.
  const int current = m_pAliases->findText(KvToQString(m_strAlias), Qt::MatchFixedString);
  m_pAliases->setCurrentIndex(current >= 0 ? current : (m_pAliases->count() > 0 ? 0 : -1));
  if (m_pAliases->count() > 0) m_strAlias = KvToCString(m_pAliases->currentText());
  const BOOL result = PelDialog::OnInitDialog();
  m_pOk = GetDlgItem<QPushButton>(IDOK);
  UpdateOk();
  return result;
}

void CAdmOlapEditDatabaseDlg::UpdateOk() {
  if (m_pOk != nullptr)
    m_pOk->setEnabled(!GetDlgItemText(IDC_NAME).isEmpty() && !GetDlgItemText(IDC_CONNECT).isEmpty());
}

bool CAdmOlapEditDatabaseDlg::eventFilter(QObject* watched, QEvent* event) {
  // An apostrophe is never typed into a definition.
  if (event->type() == QEvent::KeyPress && static_cast<QKeyEvent*>(event)->text() == "'") {
    QApplication::beep();
    // Returning true swallows the key, so it never reaches the field.
    return true;
  }
  return PelDialog::eventFilter(watched, event);
}

// On entry connect holds the typed text; when the server answers, it is rewritten in the server's
// own terms. False means OnOK must stop and leave the dialog open.
bool CAdmOlapEditDatabaseDlg::ResolveConnect(bool aliasChanged, const CString& alias, CString& connect) {
  KvlEssDatasourceManager* manager = KvlEssDatasourceManager::GetObject();
  KvlEssConnection* connection = manager != nullptr ? manager->GetConnection(connect) : nullptr;
  // With no connection the alias cannot be checked, so the user decides, and on yes the text is
  // kept as typed.
  if (connection == nullptr)
    return AfxMessageBox(AdmOlapFormat(kAdmServerNotReached, connect), MB_YESNO | MB_ICONQUESTION) == IDYES;
  CString application, database;
  connect = connection->GetServerName();
  // Server "srv" with active application "App" and database "Db" gives "srv:App:Db"; with nothing
  // active it stays "srv".
  if (connection->GetActive(application, database)) connect += ":" + application + ":" + database;
  if (!aliasChanged || alias.IsEmpty()) return true;
  CStringArray aliases;
  connection->ListAliases(aliases);
  // This comparison respects case, unlike the one in OnOK that decides whether the alias changed.
  for (int i = 0; i < aliases.GetSize(); ++i)
    if (aliases[i] == alias) return true;
  AfxMessageBox(AdmOlapFormat(kAdmAliasNotOnServer, alias, connect), MB_OK | MB_ICONSTOP);
  return false;
}

// Takes the old name, since ViewTab still refers to the definition by it until Store has run.
bool CAdmOlapEditDatabaseDlg::ConfirmViews(const CString& name) {
  KvlDatasource datasource;
  m_pItem->GetDatasource(datasource);
  CStringArray views;
  {
    // The block ends the read, rolling it back and lifting the security bypass, before a question
    // can wait on the user.
    AdmOlapTransaction read(datasource);
    read.BypassSecurity(true);
    // Each matching row yields one "1", so the number of texts is the number of views and a few
    // bytes are enough.
    read.ReadTexts("SELECT 1 FROM ViewTab WHERE ViewDatabase = " + KvlSqlLiteralOrNull(name), 8, views);
  }
  return views.GetSize() == 0 || AfxMessageBox(AdmOlapText(kAdmViewUsesDatabase), MB_YESNO | MB_ICONQUESTION) == IDYES;
}

bool CAdmOlapEditDatabaseDlg::Store(bool nameChanged, bool infoChanged, const CString& connect, const CString& alias) {
  KvlDatasource datasource;
  m_pItem->GetDatasource(datasource);
  // Taken before the item is changed at the end, because the updates find their rows by this name.
  const CString oldName = KvlSqlLiteralOrNull(ItemField(KvlPivoraDatabaseList::kName));
  const CString newName = KvlSqlLiteralOrNull(m_strName);
  const CString stored = AdmStoredConnectText(connect, datasource.IsKestrovaDatasource() != 0, m_pItem->GetHostVersion());
  AdmOlapTransaction change(datasource);
  if (nameChanged) {
    // Definition, formats and views are tied by the name and are renamed together or not at all.
    // The results of Run can be ignored: after a failure the later calls do nothing and Commit
    // returns false.
    change.Run("UPDATE DBDef SET DatabaseName = " + newName + " WHERE DatabaseName = " + oldName);
    change.Run("UPDATE DBFormat SET DatabaseName = " + newName + " WHERE DatabaseName = " + oldName);
    change.Run("UPDATE ViewTab SET ViewDatabase = " + newName + " WHERE ViewDatabase = " + oldName);
  }
  // Has to follow the rename, as it looks for the new name; if the name is unchanged, old and new
  // are the same.
  if (infoChanged)
    change.Run("UPDATE DBDef SET ConnectInfo = " + KvlSqlLiteralOrNull(stored) +
               ", AliasTable = " + (alias.IsEmpty() ? CString("NULL") : KvlSqlLiteralOrNull(alias)) +
               " WHERE DatabaseName = " + newName);
  if (!change.Commit()) {
    change.Fail();
    return false;
  }
  m_pItem->ChangeField(KvlPivoraDatabaseList::kName, m_strName, 1);
  // When only the name changed, the connect text never went to the database, so the item's own
  // value is written back in place of the converted one.
  m_pItem->ChangeField(KvlPivoraDatabaseList::kConnectInfo, infoChanged ? stored : m_pItem->GetConnectInfo(), 1);
  m_pItem->ChangeField(KvlPivoraDatabaseList::kAliasTable, alias, 1);
  AdmOlapNotifyChange(change.Datasource(), kAdmOlapChanged);
  return true;
}

void CAdmOlapEditDatabaseDlg::OnOK() {
  // A text over its length limit fails the exchange and the dialog stays open.
  if (!UpdateData(TRUE)) return;
  const CString alias = m_pAliases->count() > 0 ? m_strAlias : CString();
  // The name is compared with case, the other two without: "Sales" to "SALES" is a rename, but
  // "srv" to "SRV" in the connect text is no change.
  const bool nameChanged = m_strName.Compare(ItemField(KvlPivoraDatabaseList::kName)) != 0;
  const bool aliasChanged = alias.CompareNoCase(ItemField(KvlPivoraDatabaseList::kAliasTable)) != 0;
  const bool connectChanged = m_strConnect.CompareNoCase(ItemField(KvlPivoraDatabaseList::kConnectInfo)) != 0;
  if (!nameChanged && !aliasChanged && !connectChanged) {
    // Closing as a cancel means AdmOlapEditDatabase does not refresh the views for nothing.
    EndDialog(IDCANCEL);
    return;
  }
  CString connect = m_strConnect;
  // An unchanged connect text is not resolved again; a new alias was then picked from the list the
  // current connection supplied.
  if (connectChanged && !ResolveConnect(aliasChanged, alias, connect)) return;
  if (aliasChanged && !ConfirmViews(ItemField(KvlPivoraDatabaseList::kName))) return;
  if (Store(nameChanged, aliasChanged || connectChanged, connect, alias)) EndDialog(IDOK);
}
