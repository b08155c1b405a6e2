/*
 * Lets the user replace the database, library and table names that a definition refers to, typed
 * or picked from the server's catalog. One connection and one statement serve all three lists:
 * OpenCatalog makes them when first needed, and CloseCatalog releases them on OK, on Cancel and in
 * the destructor. A combo that is about to drop down calls OnDropDown, which saves the typed names
 * and has FillCombo read the catalog. OK accepts the names only when each passes
 * ReferenceNames::IsOneName.
 */
#include "CChangeObjectRefDlg.h"
#include "TransferTexts.h"

#include "CTransferApp.h"
#include "ReferenceNames.h"
#include "ServerStatements.h"

#include <DulConnection.h>
#include <DulDataSource.h>
#include <DulStatement.h>
#include <DulString.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFormLayout>
#include <QLabel>
#include <QVBoxLayout>

#include <algorithm>
#include <functional>
#include <utility>

namespace {

constexpr UINT kCatalogNotConnected = 338;
constexpr UINT kNotOneName = 309;
// That is 513 bytes: four for each of 128 characters and one for the closing zero.
constexpr long kCatalogNameBytes = 4 * 128 + 1;  // 128 characters of UTF-8

UINT ChangeCaption(bool isTable, bool isSource) {
  if (isTable) return isSource ? 352 : 353;
  return isSource ? 354 : 355;
}

// A combo that asks before its list drops down; the list stays up only
// when the answer is true.
class DropDownCombo : public QComboBox {
public:
  explicit DropDownCombo(QWidget* parent) : QComboBox(parent) {
    setEditable(true);
    setInsertPolicy(QComboBox::NoInsert);
  }
  std::function<bool()> m_onDropDown;

  void showPopup() override {
    // A list that is already open is not filled again.
    if (view()->isVisible()) return;
    if (!m_onDropDown || m_onDropDown()) QComboBox::showPopup();
  }
};

}  // namespace

CChangeObjectRefDlg::CChangeObjectRefDlg(BOOL isSource, BOOL isTable, QWidget* parent)
    : CDialog(IDD, parent), m_bIsSource(isSource), m_bIsTable(isTable), m_form(new QFormLayout) {
  for (int id : {IDC_DATABASE, IDC_LIBRARY, IDC_TABLE}) {
    auto* combo = KvControl<DropDownCombo>(this, id);
    combo->setMinimumContentsLength(24);
    // OnDropDown cancels the dialog when the catalog cannot be opened. The visibility test then
    // keeps the list from dropping down over a closed dialog.
    combo->m_onDropDown = [this, id] {
      OnDropDown(id);
      return isVisible();
    };
  }
  // The row order matters: ShowDatabase hides row 0 and OnInitDialog hides row 2 by number.
  m_form->addRow(KvControl<QLabel>(this, IDC_DATABASE_LABEL), Combo(IDC_DATABASE));
  m_form->addRow(KvControl<QLabel>(this, IDC_LIBRARY_LABEL), Combo(IDC_LIBRARY));
  m_form->addRow(KvControl<QLabel>(this, IDC_FILE_LABEL), Combo(IDC_TABLE));
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(m_form);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
}

CChangeObjectRefDlg::~CChangeObjectRefDlg() { CloseCatalog(); }

QComboBox* CChangeObjectRefDlg::Combo(int id) const { return GetDlgItem<QComboBox>(id); }

BOOL CChangeObjectRefDlg::OnInitDialog() {
  setWindowTitle(TransferText(ChangeCaption(m_bIsTable, m_bIsSource)));
  m_form->setRowVisible(2, m_bIsTable != FALSE);
  Combo(IDC_TABLE)->setEnabled(m_bIsTable);
  const BOOL open = OpenCatalog();
  int catalogs = 0;
  // The open test comes first because m_catalog is empty after a failed open. The database row
  // then stays hidden, but the names can still be typed.
  ShowDatabase(open && DulSucceeded(m_catalog->DataSource()->CatalogSupported(catalogs)) && catalogs != 0);
  if (open && !m_catalog->DataSource()->IsKestrovaOdbcDataSource()) ShowSourceTerms();
  return CDialog::OnInitDialog();
}

void CChangeObjectRefDlg::ShowDatabase(bool shown) { m_form->setRowVisible(0, shown); }

// Another driver's own words for qualifier, owner and table; a word the
// driver has none for keeps the label's own.
void CChangeObjectRefDlg::ShowSourceTerms() {
  CString qualifier, owner, table, member, error;
  if (!m_catalog->DataSource()->GetSourceTerminology(qualifier, owner, table, member, error)) return;
  // The member and error terms come back from the same call but have no label here.
  const std::pair<int, const CString*> terms[] = {
      {IDC_DATABASE_LABEL, &qualifier}, {IDC_LIBRARY_LABEL, &owner}, {IDC_FILE_LABEL, &table}};
  for (const auto& [label, term] : terms)
    if (!term->IsEmpty()) SetDlgItemText(label, KvToQString(*term));
}

BOOL CChangeObjectRefDlg::OpenCatalog() {
  // The statement pointer marks the catalog as open, so repeated calls reuse the connection.
  if (m_pStatement != nullptr) return TRUE;
  m_catalog = std::make_unique<ServerConnection>(m_strServer, m_strDatabaseFilter);
  DulConnection* connection = m_catalog->Connection();
  if (connection == nullptr || !DulSucceeded(connection->AllocateStatement(m_pStatement))) {
    // Pointer and connection are cleared together, so the next drop-down tries to connect again.
    m_pStatement = nullptr;
    m_catalog.reset();
    AfxMessageBox(kCatalogNotConnected, MB_OK | MB_ICONEXCLAMATION);
    return FALSE;
  }
  return TRUE;
}

void CChangeObjectRefDlg::CloseCatalog() {
  // The statement belongs to the connection and must be freed before the connection goes. Both
  // members are then empty, which makes a second call, such as the destructor's after OK, do
  // nothing.
  if (m_pStatement != nullptr) m_catalog->Connection()->FreeStatement(m_pStatement);
  m_pStatement = nullptr;
  m_catalog.reset();
}

void CChangeObjectRefDlg::OnDropDown(int id) {
  // The typed database and library must be in the members first, because they narrow the table
  // list below.
  UpdateData(TRUE);
  QComboBox* combo = Combo(id);
  const QString typed = combo->currentText();
  // Clearing an editable combo also clears its text, so the typed text is put back for FillCombo
  // to match against.
  combo->clear();
  combo->setEditText(typed);
  if (!OpenCatalog()) {
    OnCancel();
    return;
  }
  TransferApp()->BeginWaitCursor();
  // The percent sign stands in the place of the names wanted, and the last number is their column
  // in the ODBC tables result: 1 qualifier, 2 owner, 3 table.
  if (id == IDC_LIBRARY) FillCombo(combo, "", "%", "", 2);
  else if (id == IDC_DATABASE) FillCombo(combo, "%", "", "", 1);
  else FillCombo(combo, m_strDatabase, m_strLibrary, "%", 3);
  TransferApp()->EndWaitCursor();
}

// The first entry that begins with the typed text is chosen; without one
// the typed text stays.
void CChangeObjectRefDlg::FillCombo(QComboBox* combo, const CString& qualifier, const CString& owner,
                                    const CString& table, int column) {
  const QString typed = combo->currentText();
  DataEngineReturnStatus status;
  // An asynchronous ODBC call is repeated with the same arguments until it no longer reports that
  // it is executing.
  while ((status = m_pStatement->Tables(DulString(qualifier), DulString(owner), DulString(table),
                                        TableTypeTableView)) == StillExecuting) {
  }
  QStringList names;
  // A failed Tables call skips the loop, and the first Fetch without a row ends it. NULL names and
  // values that cannot be read are passed over.
  while (DulSucceeded(status) && DulSucceeded(status = m_pStatement->Fetch(0))) {
    CString value;
    int isNull = 0;
    if (DulSucceeded(m_pStatement->GetData(column, value, kCatalogNameBytes, isNull)) && !isNull)
      names.append(KvToQString(value).trimmed());
  }
  // The cursor must be closed before the shared statement can run the next Tables call.
  m_pStatement->CloseCursor();
  // The tables result can name the same library in many rows, so repeats are dropped before
  // sorting.
  names.removeDuplicates();
  names.sort();
  combo->addItems(names);
  // With ab typed and AAA, ABC and ABD listed, ABC is chosen. An empty field matches the first
  // entry.
  const auto chosen = std::find_if(names.begin(), names.end(),
                                   [&typed](const QString& name) { return name.startsWith(typed, Qt::CaseInsensitive); });
  // The combo was cleared beforehand, so a position in names is also the combo's index. Adding
  // items can put the first one into the edit field, hence the typed text is set again when
  // nothing matches.
  if (chosen != names.end()) combo->setCurrentIndex(static_cast<int>(chosen - names.begin()));
  else combo->setEditText(typed);
}

void CChangeObjectRefDlg::DoDataExchange(CDataExchange* pDX) {
  DDX_CBString(pDX, IDC_DATABASE, m_strDatabase);
  DDX_CBString(pDX, IDC_LIBRARY, m_strLibrary);
  DDX_CBString(pDX, IDC_TABLE, m_strTable);
}

// A name that is not one name would change what the rewritten statement
// or the target's text does.
void CChangeObjectRefDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  // The first name refused is shown and the dialog stays open with the catalog still connected.
  // Hidden rows are checked too.
  for (const CString* name : {&m_strDatabase, &m_strLibrary, &m_strTable}) {
    if (ReferenceNames::IsOneName(*name)) continue;
    CString text;
    text.Format(kNotOneName, (LPCTSTR)*name);
    AfxMessageBox(text, MB_OK | MB_ICONEXCLAMATION);
    return;
  }
  CloseCatalog();
  EndDialog(IDOK);
}

void CChangeObjectRefDlg::OnCancel() {
  CloseCatalog();
  CDialog::OnCancel();
}
