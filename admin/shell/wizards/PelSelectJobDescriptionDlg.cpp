/*
 * Lets the user pick job descriptions found by library and name pattern. The constructor builds
 * the form with the base dialog's helpers but uses an editable combo box for the name. The list
 * button reaches ListObjects through the base, and OnOK stores the library text before the base
 * collects the selection.
 */
#include "PelSelectDialogs.h"

#include <KvQtString.h>
#include <KvlDatasource.h>
#include <KvlJobDManager.h>
#include <KvlListCtrl.h>
#include <KvlListItemArray.h>

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>

PelSelectJobDescriptionDlg::PelSelectJobDescriptionDlg(KvlDatasource* datasource, QWidget* parent)
    : PelSelectObjectDlg(IDD, IDC_RESULT, parent) {
  m_pDatasource = datasource;
  QFormLayout* form = BeginForm();
  QLineEdit* library = AddLibraryRow(form, true, 2008);
  auto* name = KvControl<QComboBox>(this, IDC_PATTERN);
  name->setEditable(true);
  EndForm(form, name);
  QObject::connect(library, &QLineEdit::textChanged, this, [this] {
    Enable(IDC_LIST_BUTTON, !Criterion(IDC_LIBRARY, true).IsEmpty());
    MarkStale();
  });
  QObject::connect(name, &QComboBox::editTextChanged, this, [this] { MarkStale(); });
  QObject::connect(name, &QComboBox::activated, this, [this, name] {
    Enable(IDC_LIST_BUTTON, name->currentIndex() >= 0);
    MarkStale();
  });
}

BOOL PelSelectJobDescriptionDlg::OnInitDialog() {
  const BOOL result = PelSelectObjectDlg::OnInitDialog();
  // A non-empty library fires textChanged, whose handler enables the list button; an empty one
  // changes nothing in an empty field and fires no signal.
  Edit(IDC_LIBRARY)->setText(KvToQString(m_strLibrary));
  return result;
}

KvlInfoManager& PelSelectJobDescriptionDlg::Manager() const { return *KvlJobDManager::GetObjectA(); }

CString PelSelectJobDescriptionDlg::ListObjects(KvlDatasource& datasource) {
  // Case is kept in both criteria, and empty ones widen the search: with both empty the search
  // runs and is reported as *LIBL/%.
  CString library = Criterion(IDC_LIBRARY, true);
  if (library.IsEmpty()) library = "*LIBL";
  CString pattern = Criterion(IDC_PATTERN, true);
  if (pattern.IsEmpty()) pattern = "%";
  CString listName;
  KvlJobDManager::GenerateListName(datasource.GetConnectionName(), library, pattern, listName);
  KvlListItemArray items;
  // The old rows go before the request, so a failed or empty answer leaves no rows and OnList
  // shows its message.
  m_list->Model()->Clear();
  if (KvlJobDManager::GetObjectA()->GetListItems(datasource, listName, 0, items, 2, nullptr, nullptr) &&
      items.GetSize() > 0)
    m_list->InsertItems(items, 0);
  return library + "/" + pattern;
}

void PelSelectJobDescriptionDlg::OnOK() {
  m_strLibrary = KvToCString(Edit(IDC_LIBRARY)->text());
  PelSelectObjectDlg::OnOK();
}
