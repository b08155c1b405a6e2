// The column attributes of the editor's columns, and the alias export dialog.
#include "AdmAliasExportFile.h"
#include "AdmAliasTexts.h"
#include "CAdmAliasDialogs.h"
#include "CAdmAliasListCtrl.h"
#include "CAdmAliasManagers.h"

#include <KvDialogCore.h>
#include <PelListImages.h>
#include <PelListUtils.h>
#include <PelPropsSheets.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The base dialog takes its control ids, profile entry names, title and file filter from this
// table. The values are positional, so their order has to match PelExportDlgLayout.
constexpr PelExportDlgLayout kExportLayout{5524,
                                           CAdmAliasExportDlg::IDC_FILE,
                                           CAdmAliasExportDlg::IDC_BROWSE,
                                           CAdmAliasExportDlg::IDC_APPEND,
                                           CAdmAliasExportDlg::IDC_HEADINGS,
                                           "LastAliasExportFile",
                                           "LastAliasExportAppendFile",
                                           "LastAliasExportWriteHeadings",
                                           kAdmAliasExportTitle,
                                           kAdmAliasTextFiles};

}  // namespace

// The dialog edits list items, not the result set directly: OnInitDialog fetches one item per
// requested column, SetFlag changes the selected ones, and OnOK hands the modified ones to
// SetColumnFlags.
CAdmAliasAttributesDlg::CAdmAliasAttributesDlg(CAdmAliasColumnResultData* data, const CStringArray& selected,
                                               QWidget* parent)
    : PelDialog(IDD, parent), m_pData(data) {
  m_selected.Append(selected);
  auto* layout = new QVBoxLayout(this);
  m_list = KvControl<CAdmAliasListCtrl>(this, IDC_LIST);
  layout->addWidget(m_list, 1);
  auto* boxes = new QHBoxLayout;
  m_joinBox = KvControl<QCheckBox>(this, IDC_ALLOW_JOIN);
  m_listBox = KvControl<QCheckBox>(this, IDC_ALLOW_LIST);
  boxes->addWidget(m_joinBox);
  boxes->addWidget(m_listBox);
  boxes->addStretch(1);
  layout->addLayout(boxes);
  layout->addLayout(KvButtonRow(this, {IDC_PROPERTIES, IDOK, IDCANCEL}));
  resize(560, 320);
  // A click on an undecided box clears it: every selected column takes the box's state.
  for (int i = 0; i < 2; ++i) {
    QCheckBox* box = i == 0 ? m_joinBox : m_listBox;
    QObject::connect(box, &QCheckBox::clicked, this, [this, box, i] {
      // By the time clicked arrives Qt has already moved the box on, and a tristate box goes from
      // undecided to checked. The state before the click is therefore taken from m_shown; without
      // it a click on a mixed selection would allow every column instead of clearing it.
      const Qt::CheckState next = m_shown[i] == Qt::PartiallyChecked ? Qt::Unchecked : box->checkState();
      // With tristate off, later clicks only switch between checked and unchecked.
      box->setTristate(false);
      box->setCheckState(next);
      m_shown[i] = next;
      SetFlag(i == 0, next == Qt::Checked);
    });
  }
  QObject::connect(GetDlgItem<QPushButton>(IDC_PROPERTIES), &QPushButton::clicked, this, [this] {
    const auto selected = Selected();
    if (!selected.empty())
      if (KvlListItem* object = selected[0]->GetCatalogItem()) PelShowObjectProperties(object, this);
  });
}

CAdmAliasAttributesDlg::~CAdmAliasAttributesDlg() {
  // The dialog owns the items, but the list's model still refers to them, so the model is emptied
  // before they are deleted.
  m_list->Model()->Clear();
  for (KvlListItem* item : m_items) delete item;
}

BOOL CAdmAliasAttributesDlg::OnInitDialog() {
  PelDialog::OnInitDialog();
  auto* manager = AdmAliasManagerOf(AdmAliasKind::kColumn);
  PelListSetColumns(*manager->GetAttributeHeadings(), *m_list, FALSE);
  m_items = m_pData->GetAttributeItems();
  for (KvlListItem* item : m_items) KvlListInsertItem(*m_list, item, -1, TRUE);
  // Names can be selected only once their rows are in the list. The selection signal is connected
  // after this, so UpdateControls runs once for the initial selection, by the direct call below.
  PelListSelectNames(*m_list, m_selected);
  QObject::connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this,
                   [this] { UpdateControls(); });
  UpdateControls();
  return TRUE;
}

std::vector<CAdmAliasAttributeListItem*> CAdmAliasAttributesDlg::Selected() const {
  KvlListItemArray items;
  m_list->GetSelections(items);
  std::vector<CAdmAliasAttributeListItem*> selected;
  for (int i = 0; i < items.GetSize(); ++i) selected.push_back(static_cast<CAdmAliasAttributeListItem*>(items[i]));
  return selected;
}

void CAdmAliasAttributesDlg::UpdateControls() {
  const auto selected = Selected();
  // Counts the selected items that pass the test: 0 of 3 gives unchecked, 3 of 3 checked, 2 of 3
  // undecided. Zero is tested first, because with nothing selected 0 would also equal the size and
  // the box would show as checked.
  const auto state = [&selected](bool (CAdmAliasAttributeListItem::*test)() const) {
    int allowed = 0;
    for (CAdmAliasAttributeListItem* item : selected) allowed += (item->*test)() ? 1 : 0;
    return allowed == 0 ? Qt::Unchecked : allowed == static_cast<int>(selected.size()) ? Qt::Checked
                                                                                       : Qt::PartiallyChecked;
  };
  m_shown[0] = state(&CAdmAliasAttributeListItem::IsAllowJoin);
  m_shown[1] = state(&CAdmAliasAttributeListItem::IsAllowList);
  for (int i = 0; i < 2; ++i) {
    QCheckBox* box = i == 0 ? m_joinBox : m_listBox;
    box->setEnabled(!selected.empty());
    box->setTristate(m_shown[i] == Qt::PartiallyChecked);
    // Setting the state in code does not emit clicked, so showing a selection never runs SetFlag.
    box->setCheckState(m_shown[i]);
  }
  GetDlgItem(IDC_PROPERTIES)->setEnabled(selected.size() == 1);
}

void CAdmAliasAttributesDlg::SetFlag(bool join, bool allowed) {
  // The selection stays as it is, so UpdateControls does not run here; the click handler has
  // already stored the new state in m_shown.
  for (CAdmAliasAttributeListItem* item : Selected()) {
    if (join)
      item->SetAllowJoin(allowed);
    else
      item->SetAllowList(allowed);
    // An item that reports no change, for instance after a flag was switched back, returns to its
    // base image.
    item->SetResource(item->IsModified() ? 4004 : item->GetBaseImage());
    PelListUpdateItemImage(*m_list, item, PelListFindItem(*m_list, item));
  }
  m_list->viewport()->update();
}

void CAdmAliasAttributesDlg::OnOK() {
  for (KvlListItem* listItem : m_items) {
    auto* item = static_cast<CAdmAliasAttributeListItem*>(listItem);
    // The item's string is the column's COLUMN/TABLE/LIBRARY key. Unmodified columns are skipped,
    // so OK without a change leaves their attribute rows alone.
    if (item->IsModified()) m_pData->SetColumnFlags(item->GetString(), item->IsAllowJoin(), item->IsAllowList());
  }
  PelDialog::OnOK();
}

CAdmAliasExportDlg::CAdmAliasExportDlg(QWidget* parent) : PelExportDlg(IDD, kExportLayout, parent) {}

// Copies the choices held by the base dialog into a request, along with the result sets collected
// through AddResultData. Success and warnings both come from AdmAliasExportFile.
BOOL CAdmAliasExportDlg::WriteFile(CStringArray& warnings) {
  AdmAliasExportRequest request;
  request.file = m_strFileName;
  request.append = m_bAppend != 0;
  request.headings = m_bWriteHeadings != 0;
  request.results = m_results;
  return AdmAliasExportFile(request, warnings);
}
