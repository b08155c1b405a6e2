/*
 * Lets the user choose tables of one library by name pattern. The pattern field and the list
 * button depend on a library being given: OnInitDialog sets them at the start and OnLibraryChanged
 * on each edit. ListObjects runs the search for the base, and OnOK keeps the library for the
 * caller.
 */
#include "PelListLoad.h"
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlListCtrl.h>
#include <KvlTableManager.h>

#include <QLineEdit>

PelSelectTableDlg::PelSelectTableDlg(KvlDatasourceListItem* item, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasourceItem = item;
  QFormLayout* form = BeginForm();
  QLineEdit* library = AddLibraryRow(form, false, 0);
  EndForm(form);
  QObject::connect(library, &QLineEdit::textChanged, this, [this] { OnLibraryChanged(); });
}

BOOL PelSelectTableDlg::OnInitDialog() {
  PelSelectObjectDlg::OnInitDialog();
  Edit(IDC_LIBRARY)->setText(KvToQString(m_strLibrary));
  // The states are set here as well because an empty library changes nothing in the field, so
  // textChanged would not call OnLibraryChanged.
  const bool library = !m_strLibrary.IsEmpty();
  Enable(IDC_PATTERN, library);
  Enable(IDC_LIST_BUTTON, library);
  if (library) {
    SetDefault(IDC_LIST_BUTTON);
    GetDlgItem(IDC_PATTERN)->setFocus();
  } else {
    GetDlgItem(IDC_LIBRARY)->setFocus();
  }
  return FALSE;  // the focus is set
}

void PelSelectTableDlg::OnLibraryChanged() {
  const bool library = !Edit(IDC_LIBRARY)->text().trimmed().isEmpty();
  Enable(IDC_PATTERN, library);
  Enable(IDC_LIST_BUTTON, library);
  SetDefault(library ? IDC_LIST_BUTTON : IDC_BROWSE_LIBRARIES);
  MarkStale();
}

KvlInfoManager& PelSelectTableDlg::Manager() const { return *KvlTableManager::GetObjectA(); }

CString PelSelectTableDlg::ListObjects(KvlDatasource& datasource) {
  const CString library = Criterion(IDC_LIBRARY);
  CString pattern = Criterion(IDC_PATTERN);
  // Both an empty pattern and *ALL become %, so library ABC with *ALL is searched and reported as
  // ABC/%.
  if (pattern.IsEmpty() || pattern == "*ALL") pattern = "%";
  PelListLoadTables(*m_list, datasource, library, pattern, 0, m_nManageFilter, FALSE);
  return library + "/" + pattern;
}

void PelSelectTableDlg::OnOK() {
  // Keeps the text as typed, whereas ListObjects searches with its upper-case, right-trimmed form.
  m_strLibrary = KvToCString(Edit(IDC_LIBRARY)->text());
  PelSelectObjectDlg::OnOK();
}
