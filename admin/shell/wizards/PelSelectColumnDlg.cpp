/*
 * Lets the user pick columns of one table, narrowed from library to table to name pattern. Each
 * edit of the library or table runs OnScopeChanged, which enables the fields that now make sense
 * and marks the list stale; ListObjects then loads the columns.
 */
#include "PelListLoad.h"
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvlColumnManager.h>
#include <KvlListCtrl.h>

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

PelSelectColumnDlg::PelSelectColumnDlg(KvlDatasourceListItem* item, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasourceItem = item;
  QFormLayout* form = BeginForm();
  QLineEdit* library = AddLibraryRow(form, false, 0);
  auto* table = KvControl<QLineEdit>(this, IDC_TABLE);
  auto* browseTables = KvControl<QPushButton>(this, IDC_BROWSE_TABLES);
  AddRow(form, IDC_TABLE, table, {browseTables});
  EndForm(form);
  QObject::connect(browseTables, &QPushButton::clicked, this, [this] {
    PelSelectTableDlg tables(m_pDatasourceItem, nullptr);
    tables.m_strLibrary = KvToCString(Edit(IDC_LIBRARY)->text());
    if (tables.DoModal() != IDOK || tables.m_result.GetSize() == 0) return;
    CString name = tables.m_result[0]->GetString();
    name.TrimRight();
    // Setting a changed name already runs OnScopeChanged through textChanged. Picking the same
    // name again emits no signal, so the two calls below cover that case.
    Edit(IDC_TABLE)->setText(KvToQString(name));
    SetDefault(IDC_LIST_BUTTON);
    MarkStale();
  });
  QObject::connect(library, &QLineEdit::textChanged, this, [this] { OnScopeChanged(); });
  QObject::connect(table, &QLineEdit::textChanged, this, [this] { OnScopeChanged(); });
}

BOOL PelSelectColumnDlg::OnInitDialog() {
  const BOOL result = PelSelectObjectDlg::OnInitDialog();
  Edit(IDC_LIBRARY)->setText(KvToQString(m_strLibrary));
  Edit(IDC_TABLE)->setText(KvToQString(m_strTable));
  // Needed for empty prefills: setting an unchanged text emits no signal, so the fields would not
  // be disabled.
  OnScopeChanged();
  return result;
}

// Without a library nothing else can be given; without a table no column listed.
void PelSelectColumnDlg::OnScopeChanged() {
  const bool library = !Edit(IDC_LIBRARY)->text().trimmed().isEmpty();
  const bool table = !Edit(IDC_TABLE)->text().trimmed().isEmpty();
  Enable(IDC_TABLE, library);
  Enable(IDC_PATTERN, library && table);
  Enable(IDC_LIST_BUTTON, library && table);
  SetDefault(!library ? IDC_BROWSE_LIBRARIES : !table ? IDC_BROWSE_TABLES : IDC_LIST_BUTTON);
  MarkStale();
}

KvlInfoManager& PelSelectColumnDlg::Manager() const { return *KvlColumnManager::GetObjectA(); }

CString PelSelectColumnDlg::ListObjects(KvlDatasource& datasource) {
  const CString library = Criterion(IDC_LIBRARY);
  const CString table = Criterion(IDC_TABLE);
  CString pattern = Criterion(IDC_PATTERN);
  // The SQL wildcard for any name; it also appears in the returned text, as in LIB/TAB.%.
  if (pattern.IsEmpty()) pattern = "%";
  m_list->Model()->Clear();  // a list that cannot be read shows no columns
  PelListLoadColumns(*m_list, datasource, library, table, pattern, 0, FALSE, FALSE);
  return library + "/" + table + "." + pattern;
}

void PelSelectColumnDlg::OnOK() {
  // Stored as typed, without the trimming and upper-casing that Criterion applies for the search.
  m_strLibrary = KvToCString(Edit(IDC_LIBRARY)->text());
  m_strTable = KvToCString(Edit(IDC_TABLE)->text());
  PelSelectObjectDlg::OnOK();
}
