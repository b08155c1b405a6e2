/*
 * Lets the user narrow a data source down to a library, a table and a name pattern, and lists the
 * matching columns. Edits to the fields decide which later fields and buttons are usable and mark
 * the listed result stale. ListObjects turns the three fields into a query of the column manager.
 * OnInitDialog copies m_strLibrary and m_strTable into the fields, and OnOK copies them back.
 */
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvlColumnManager.h>
#include <KvlDatasource.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>

#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PelSelectColumnDlg::PelSelectColumnDlg(KvlDatasourceListItem* item, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasourceItem = item;
  auto* layout = new QVBoxLayout(this);
  auto* form = new QFormLayout;
  AddRow(form, IDC_DATASOURCE, KvControl<QLabel>(this, IDC_DATASOURCE));
  auto* library = KvControl<QLineEdit>(this, IDC_LIBRARY);
  auto* browseLibraries = KvControl<QPushButton>(this, IDC_BROWSE_LIBRARIES);
  AddRow(form, IDC_LIBRARY, library, {browseLibraries});
  auto* table = KvControl<QLineEdit>(this, IDC_TABLE);
  auto* browseTables = KvControl<QPushButton>(this, IDC_BROWSE_TABLES);
  AddRow(form, IDC_TABLE, table, {browseTables});
  auto* pattern = KvControl<QLineEdit>(this, IDC_PATTERN);
  auto* list = KvControl<QPushButton>(this, IDC_LIST_BUTTON);
  AddRow(form, IDC_PATTERN, pattern, {list});
  layout->addLayout(form);
  layout->addWidget(m_list, 1);
  layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
  QObject::connect(list, &QPushButton::clicked, this, [this] { OnList(); });
  QObject::connect(browseLibraries, &QPushButton::clicked, this, [this] { BrowseLibrary(false, 0); });
  // The table dialog starts in the library typed here. The first chosen table is taken, without
  // its trailing blanks; a cancelled or empty choice changes nothing.
  QObject::connect(browseTables, &QPushButton::clicked, this, [this] {
    PelSelectTableDlg tables(m_pDatasourceItem, nullptr);
    tables.m_strLibrary = KvToCString(Edit(IDC_LIBRARY)->text());
    if (tables.DoModal() != IDOK || tables.m_result.GetSize() == 0) return;
    CString name = tables.m_result[0]->GetString();
    name.TrimRight();
    Edit(IDC_TABLE)->setText(KvToQString(name));
    // Repeated here because setText sends no textChanged when the same table is chosen again.
    SetDefault(IDC_LIST_BUTTON);
    MarkStale();
  });
  QObject::connect(library, &QLineEdit::textChanged, this, [this] { OnScopeChanged(); });
  QObject::connect(table, &QLineEdit::textChanged, this, [this] { OnScopeChanged(); });
  QObject::connect(pattern, &QLineEdit::textChanged, this, [this] {
    Enable(IDC_LIST_BUTTON, true);
    SetDefault(IDC_LIST_BUTTON);
    MarkStale();
  });
}

BOOL PelSelectColumnDlg::OnInitDialog() {
  const BOOL result = PelSelectObjectDlg::OnInitDialog();
  Edit(IDC_LIBRARY)->setText(KvToQString(m_strLibrary));
  Edit(IDC_TABLE)->setText(KvToQString(m_strTable));
  // With both names empty setText sends no signal, so the initial button states have to be set by
  // this call.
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
  // The default button follows the first gap: a library without a table makes the table browser
  // the default.
  SetDefault(!library ? IDC_BROWSE_LIBRARIES : !table ? IDC_BROWSE_TABLES : IDC_LIST_BUTTON);
  MarkStale();
}

KvlInfoManager& PelSelectColumnDlg::Manager() const { return *KvlColumnManager::GetObjectA(); }

CString PelSelectColumnDlg::ListObjects(KvlDatasource& datasource) {
  const CString library = Criterion(IDC_LIBRARY);
  const CString table = Criterion(IDC_TABLE);
  CString pattern = Criterion(IDC_PATTERN);
  // An empty pattern becomes the wildcard that matches every name.
  if (pattern.IsEmpty()) pattern = "%";
  CString listName;
  KvlColumnManager::GenerateListName(datasource.GetConnectionName(), library, table, pattern, listName);
  KvlListItemArray items;
  // Cleared before the query, so a failed or empty one leaves no rows of the previous criteria.
  m_list->Model()->Clear();
  if (KvlColumnManager::GetObjectA()->GetListItems(datasource, listName, 0, items, 2, nullptr, nullptr) &&
      items.GetSize() > 0)
    m_list->InsertItems(items, 0);
  // For the criteria LIB, TAB and no pattern this gives "LIB/TAB.%".
  return library + "/" + table + "." + pattern;
}

void PelSelectColumnDlg::OnOK() {
  m_strLibrary = KvToCString(Edit(IDC_LIBRARY)->text());
  m_strTable = KvToCString(Edit(IDC_TABLE)->text());
  PelSelectObjectDlg::OnOK();
}
