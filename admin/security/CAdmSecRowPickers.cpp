/*
 * Gives a rule edit two helper dialogs, one inserting column names and one inserting operators.
 * The base class builds the list and buttons and handles OK: it asks the derived class for Choice,
 * inserts that text into the owner's edit and hides. The derived classes fill the list in
 * OnInitDialog, which runs when ShowPicker first creates the window, so later calls show the same
 * list again.
 */
#include "CAdmSecRowPickers.h"

#include "CAdmSecRowResultData.h"

#include <KvQtString.h>
#include <KvlColumnListItem.h>
#include <KvlListCtrl.h>
#include <KvlWindowPlacement.h>
#include <PelListLoad.h>
#include <PelListUtils.h>
#include <PelPropsSheets.h>

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr char kSection[] = "Frame";

}  // namespace

// The placement pointer is stored, not copied, so it must outlive the dialog; the derived classes
// pass literals.
CAdmSecRowPickerDlg::CAdmSecRowPickerDlg(UINT templateId, const char* placement, const char* datasourceName,
                                         QLineEdit* owner, QWidget* parent)
    : PelDialog(templateId, parent), m_datasource(datasourceName), m_pOwner(owner), m_placement(placement) {
  auto* layout = new QHBoxLayout(this);
  m_list = new KvlListCtrl(this);
  m_list->setObjectName(QString::number(IDC_LIST));
  m_list->Create(this);
  layout->addWidget(m_list, 1);
  auto* buttons = new QVBoxLayout;
  m_ok = KvControl<QPushButton>(this, IDOK);
  buttons->addWidget(m_ok);
  buttons->addWidget(KvControl<QPushButton>(this, IDCANCEL));
  buttons->addStretch(1);
  layout->addLayout(buttons);
  m_ok->setDefault(true);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { OnSelectionChanged(); });
  // A double click acts as OK, but only with a row selected.
  QObject::connect(m_list, &QAbstractItemView::doubleClicked, this, [this] {
    if (m_list->selectionModel()->hasSelection()) OnOK();
  });
}

CAdmSecRowPickerDlg::~CAdmSecRowPickerDlg() { m_list->Model()->Clear(); }

BOOL CAdmSecRowPickerDlg::OnInitDialog() {
  const BOOL result = PelDialog::OnInitDialog();
  KvlRestoreFrame(this, m_placement, kSection);
  // Nothing is selected yet, so this starts with OK disabled.
  OnSelectionChanged();
  return result;
}

void CAdmSecRowPickerDlg::ShowPicker() {
  // Keeps the result of Create, so a failed creation is tried again on the next call.
  if (!m_created) m_created = Create(parentWidget());
  show();
  raise();
  activateWindow();
}

void CAdmSecRowPickerDlg::OnSelectionChanged() { m_ok->setEnabled(m_list->selectionModel()->hasSelection()); }

void CAdmSecRowPickerDlg::OnOK() {
  // An empty choice leaves the dialog open and the edit unchanged.
  const CString choice = Choice();
  if (choice.IsEmpty()) return;
  KvlSaveWindowRestoreState(this, m_placement, kSection);
  // insert() replaces the selection and stays on the edit's undo stack.
  m_pOwner->insert(KvToQString(choice));
  Done();
}

// Hides without destroying the window, so the picker can be shown again with its list intact.
void CAdmSecRowPickerDlg::OnCancel() { Done(); }

void CAdmSecRowPickerDlg::Done() {
  hide();
  m_pOwner->setFocus();
}

CAdmSecRowColumnDlg::CAdmSecRowColumnDlg(const char* datasourceName, QLineEdit* owner, QWidget* parent)
    : CAdmSecRowPickerDlg(IDD, "Row Security - Column Dialog", datasourceName, owner, parent) {
  m_properties = KvControl<QPushButton>(this, IDC_PROPERTIES);
  // Item 1 of the base layout is the button column, after the list at 0. The button lands below
  // the stretch, at the bottom.
  static_cast<QVBoxLayout*>(layout()->itemAt(1)->layout())->addWidget(m_properties);
  QObject::connect(m_properties, &QPushButton::clicked, this, [this] {
    KvlListItemArray selected;
    if (m_list->GetSelections(selected) == 1) PelShowObjectProperties(selected[0], this);
  });
}

CAdmSecRowColumnDlg::~CAdmSecRowColumnDlg() = default;

BOOL CAdmSecRowColumnDlg::OnInitDialog() {
  const BOOL result = CAdmSecRowPickerDlg::OnInitDialog();
  // Reads m_strLibrary and m_strTable, so the owner has to set both before the first ShowPicker.
  PelListLoadColumns(*m_list, m_datasource, m_strLibrary, m_strTable, "%", 0, FALSE, TRUE);
  return result;
}

CString CAdmSecRowColumnDlg::Choice() {
  KvlListItemArray selected;
  if (m_list->GetSelections(selected) == 0) return CString();
  auto* column = dynamic_cast<KvlColumnListItem*>(selected[0]);
  if (column == nullptr) return CString();
  CString name;
  column->GetColumnSystemName(name);
  // Trailing blanks must go before the backslashes are added: "CUSTNO  " becomes \CUSTNO\. With
  // several rows selected the first one counts.
  name.TrimRight();
  return "\\" + name + "\\";
}

void CAdmSecRowColumnDlg::OnSelectionChanged() {
  CAdmSecRowPickerDlg::OnSelectionChanged();
  KvlListItemArray selected;
  // Properties needs exactly one column, while OK is enabled by any selection.
  m_properties->setEnabled(m_list->GetSelections(selected) == 1);
}

CAdmSecRowOperatorDlg::CAdmSecRowOperatorDlg(const char* datasourceName, QLineEdit* owner, QWidget* parent)
    : CAdmSecRowPickerDlg(IDD, "Row Security - Operator Dialog", datasourceName, owner, parent) {}

BOOL CAdmSecRowOperatorDlg::OnInitDialog() {
  const BOOL result = CAdmSecRowPickerDlg::OnInitDialog();
  // The list is set up for two columns, 0 and 1, before the items go in; the second is 50 average
  // characters wide.
  m_list->ClearColumnIndexes();
  m_list->AddColumnIndex(0);
  m_list->AddColumnIndex(1);
  m_list->Model()->SetColumnCount(2);
  m_list->InsertColumn(1, "Description ", PelGetAverageCharWidth(m_list) * 50);
  // The items come from the shared row manager and not from this dialog.
  for (CAdmSecRowOperatorListItem* item : CAdmSecRowManager::GetObject()->GetOperators())
    KvlListInsertItem(*m_list, item, -1, FALSE);
  return result;
}

CString CAdmSecRowOperatorDlg::Choice() {
  KvlListItemArray selected;
  if (m_list->GetSelections(selected) == 0) return CString();
  // The cast holds because OnInitDialog puts only operator items into this list.
  return static_cast<CAdmSecRowOperatorListItem*>(selected[0])->GetOperator();
}
