/*
 * Asks for a library and checks on the server that it has tables before accepting it. The name can
 * be typed or picked from a list, and both ways end in the same edit field. OK copies the field
 * into m_strLibrary, runs the catalog query and closes at once if a row comes back; otherwise the
 * user decides whether to keep the name.
 */
#include "PelUserCollectionDlg.h"

#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlCatalogText.h>
#include <KvlConnection.h>
#include <KvlStatement.h>
#include <KvlWinApp.h>

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
constexpr int kLabel = 3506;
}

PelUserCollectionDlg::PelUserCollectionDlg(const KvlDatasource& datasource, QWidget* parent)
    : PelDataDialog(IDD, parent), m_datasource(datasource) {
  auto* layout = new QVBoxLayout(this);
  auto* label = KvControl<QLabel>(this, kLabel);
  layout->addWidget(label);
  auto* row = new QHBoxLayout;
  auto* edit = KvControl<QLineEdit>(this, IDC_LIBRARY);
  label->setBuddy(edit);
  edit->setMinimumWidth(240);
  row->addWidget(edit, 1);
  auto* browse = KvControl<QPushButton>(this, IDC_BROWSE);
  row->addWidget(browse);
  layout->addLayout(row);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  // textChanged also fires for setText, so a library picked through Browse enables OK just as
  // typing does.
  QObject::connect(edit, &QLineEdit::textChanged, this,
                   [this](const QString& text) { GetDlgItem(IDOK)->setEnabled(!text.isEmpty()); });
  QObject::connect(browse, &QPushButton::clicked, this, [this] {
    PelSelectLibraryDlg libraries(&m_datasource, this);
    // Cancelling the list or choosing nothing leaves the typed name alone.
    if (libraries.DoModal() != IDOK || libraries.m_result.GetSize() == 0) return;
    CString name = libraries.m_result[0]->GetString();
    name.TrimRight();
    GetDlgItem<QLineEdit>(IDC_LIBRARY)->setText(KvToQString(name));
  });
}

BOOL PelUserCollectionDlg::OnInitDialog() {
  PelDataDialog::OnInitDialog();
  // Set here as well, because an empty field that stays empty sends no textChanged.
  GetDlgItem(IDOK)->setEnabled(!m_strLibrary.IsEmpty());
  GetDlgItem(IDC_LIBRARY)->setFocus();
  // FALSE tells the framework that the focus has already been set.
  return FALSE;
}

void PelUserCollectionDlg::DoDataExchange(CDataExchange* pDX) { DDX_Text(pDX, IDC_LIBRARY, m_strLibrary); }

// The library goes to the server as one quoted literal, whatever it holds.
bool PelUserCollectionDlg::LibraryHasTables() {
  const CString sql = "{call sp_cache_tables('', " + KveQuoteSqlText(m_strLibrary) + ", NULL, NULL, NULL)}";
  // A failed connection gives the same answer as a library without tables, so OnOK then asks the
  // user instead of refusing the name.
  if (!m_datasource.Attach()) return false;
  bool found = false;
  if (KvlDatabase* database = m_datasource.GetConnection()->GetConnectionObject()) {
    // Lives in this inner block so that it is destroyed before the data source is released below.
    KvlStatement statement(*database);
    // One fetched row is enough; the chain stops at the first step that fails.
    found = statement.AllocateStatement() && statement.ExecuteDirect(sql) && statement.Fetch() &&
            statement.m_nRetCode != SQL_NO_DATA;
  }
  m_datasource.Release();
  return found;
}

void PelUserCollectionDlg::OnOK() {
  if (!UpdateData(TRUE)) return;
  BeginBusy();
  const bool found = LibraryHasTables();
  EndBusy();
  if (!found) {
    const QString question = KvResources::LoadString(IDS_NO_TABLES).arg(KvToQString(m_strLibrary));
    // No returns to the open dialog, with the name still there to correct.
    if (AfxMessageBox(KvToCString(question), MB_YESNO | MB_ICONQUESTION) == IDNO) return;
  }
  EndDialog(IDOK);
}

int PelRunUserCollectionDlg(QWidget* parent, KvlDatasource& datasource, CString& library) {
  PelUserCollectionDlg dialog(datasource, parent);
  dialog.m_strLibrary = library;
  const INT_PTR result = dialog.DoModal();
  // After a cancel the caller's library is left as it was.
  if (result == IDOK) library = dialog.m_strLibrary;
  return static_cast<int>(result);
}
