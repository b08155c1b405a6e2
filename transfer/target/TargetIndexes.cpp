/*
 * Edits a private copy of the definition's indexes, taken in Bind and handed back in OnApply. List
 * row n stands for m_indexes[n], so creating and removing change both together. Create and Edit
 * share RunDialog, which offers the working columns as keys. OnSetActive renews the key names, as
 * those columns may have been renamed since.
 */
#include "TargetIndexes.h"

#include "CIndexDefinitionDlg.h"
#include "TargetRules.h"
#include "TargetText.h"
#include "TransferTexts.h"

#include <CPropertySheet.h>
#include <KvQtString.h>
#include <KvResourceModule.h>

#include <QCheckBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr UINT kIndexNameHeading = 176, kIndexTypeHeading = 360, kIndexColumnsHeading = 185, kIndexImage = 129;
// Indexed by m_nIndexType, so the order must follow the type values 0 to 3.
constexpr UINT kTypeTexts[4] = {0, 362, 361, 358};
}  // namespace

TargetIndexes::TargetIndexes() : CPropertyPage(IDD), m_list(KvControl<QTreeWidget>(this, IDC_LIST)) {
  m_list->setRootIsDecorated(false);
  m_list->setSelectionMode(QAbstractItemView::ExtendedSelection);
  // Key presses go to the list, not to the page, so the filter is needed for Delete to reach
  // eventFilter.
  m_list->installEventFilter(this);
  auto* buttons = new QHBoxLayout;
  for (int id : {IDC_CREATE, IDC_EDIT, IDC_REMOVE}) buttons->addWidget(KvControl<QPushButton>(this, id));
  buttons->addStretch();
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(KvControl<QLabel>(this, IDC_LIST_LABEL));
  layout->addWidget(m_list);
  layout->addLayout(buttons);
  layout->addWidget(KvControl<QCheckBox>(this, IDC_AUTO_DROP));
  connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
  connect(m_list, &QTreeWidget::itemDoubleClicked, this, [this] {
    if (!SelectedRows().empty()) Edit();
  });
  connect(GetDlgItem<QCheckBox>(IDC_AUTO_DROP), &QCheckBox::clicked, this, [this] { SetModified(); });
}

// The working list is kept as a pointer, so later column edits are seen here, while the indexes
// are copied and stay apart from the definition until applied.
void TargetIndexes::Bind(CTransferDefinition* definition, CTargetColumnArray* working) {
  m_pDefinition = definition;
  m_pWorking = working;
  m_bAutoDrop = (definition->m_nDefFlags & CTransferDefinition::AutoIndexDrop) != 0;
  m_indexes = definition->m_indexes;
}

BOOL TargetIndexes::OnInitDialog() {
  m_list->setHeaderLabels({TransferText(kIndexNameHeading), TransferText(kIndexTypeHeading), TransferText(kIndexColumnsHeading)});
  m_list->headerItem()->setTextAlignment(1, Qt::AlignCenter);
  const QFontMetrics metrics = fontMetrics();
  const int extra[3] = {95, 25, 95};
  for (int column = 0; column < 3; ++column)
    m_list->header()->resizeSection(column, metrics.horizontalAdvance(m_list->headerItem()->text(column)) + extra[column]);
  for (int row = 0; row < m_indexes.GetSize(); ++row) {
    new QTreeWidgetItem(m_list);
    ShowRow(row);
  }
  // NoUpdate gives the keyboard a starting row without selecting it, so Edit and Remove stay
  // disabled until the user picks one.
  if (m_list->topLevelItemCount() > 0) m_list->setCurrentItem(m_list->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  const BOOL result = CPropertyPage::OnInitDialog();
  UpdateButtons();
  return result;
}

void TargetIndexes::ShowRow(int row) {
  const CTargetIndex& index = *m_indexes[row];
  QTreeWidgetItem* item = m_list->topLevelItem(row);
  item->setText(0, KvToQString(index.m_strName));
  // A type outside 0 to 3 is shown as type 0, which keeps the lookup inside the table; the index
  // itself is not changed.
  const int kind = index.m_nIndexType >= 0 && index.m_nIndexType <= 3 ? index.m_nIndexType : 0;
  item->setText(1, TransferText(kTypeTexts[kind]));
  item->setTextAlignment(1, Qt::AlignCenter);
  item->setText(2, KvToQString(GetKeyList(index)));
  item->setIcon(0, QPixmap::fromImage(KvResources::LoadBitmap(kIndexImage)));
}

void TargetIndexes::DoDataExchange(CDataExchange* pDX) { DDX_Check(pDX, IDC_AUTO_DROP, m_bAutoDrop); }

// Qt promises no row order for selectedItems, so the rows are sorted; Remove relies on ascending
// order and Edit on the lowest row being first.
std::vector<int> TargetIndexes::SelectedRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : m_list->selectedItems()) rows.push_back(m_list->indexOfTopLevelItem(item));
  std::sort(rows.begin(), rows.end());
  return rows;
}

// Editing needs exactly one row, while removing takes any number from one up.
void TargetIndexes::UpdateButtons() {
  const size_t chosen = SelectedRows().size();
  GetDlgItem(IDC_EDIT)->setEnabled(chosen == 1);
  GetDlgItem(IDC_REMOVE)->setEnabled(chosen >= 1);
}

BOOL TargetIndexes::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_CREATE: Create(); return TRUE;
    case IDC_EDIT: Edit(); return TRUE;
    case IDC_REMOVE: Remove(); return TRUE;
    default: return CPropertyPage::OnCommand(wParam, lParam);
  }
}

bool TargetIndexes::eventFilter(QObject* watched, QEvent* event) {
  // Returning true stops the list from handling the key as well. With nothing selected, Delete
  // passes on as usual.
  if (watched == m_list && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !SelectedRows().empty()) {
    Remove();
    return true;
  }
  return CPropertyPage::eventFilter(watched, event);
}

// The index is written only after OK, so a cancelled dialog leaves it untouched. Create relies on
// this to drop a new index, and Edit to pass the page's own entry directly.
BOOL TargetIndexes::RunDialog(CTargetIndex& index, bool isNew) {
  CIndexDefinitionDlg dialog(*m_pWorking, &index, this);
  dialog.m_bEncodedVectorAllowed = (m_pDefinition->m_nDefFlags & CTransferDefinition::Version403) != 0;
  const CString& table = m_pDefinition->m_strTgtTable;
  // Counts as quoted only with a quote at both ends; the length test keeps a lone quote character
  // from serving as both. For an existing index the flag is false.
  dialog.m_bQuotedTableName = isNew && table.GetLength() >= 2 && table[0] == '"' && table.Right(1) == "\"";
  if (dialog.DoModal() != IDOK) return FALSE;
  index.m_strName = dialog.m_strName;
  index.m_nIndexType = static_cast<short>(dialog.m_nType);
  index.m_nDistinctValues = TargetRules::ReadDistinctValues(dialog.m_strDistinctValues);
  index.m_columns = dialog.m_keys;
  return TRUE;
}

// The proposed name is built from the table name and the present number of indexes. The new index
// joins the array before ShowRow, which reads it from there.
void TargetIndexes::Create() {
  CTargetIndex index;
  index.m_strName = TargetRules::ProposedIndexName(m_pDefinition->m_strTgtTable, m_indexes.GetSize());
  if (!RunDialog(index, true)) return;
  m_indexes.Add(index);
  auto* item = new QTreeWidgetItem(m_list);
  ShowRow(m_indexes.GetSize() - 1);
  // The list allows several selected rows, so the old selection has to be cleared for the new
  // index to stand alone.
  m_list->clearSelection();
  item->setSelected(true);
  m_list->setCurrentItem(item);
  SetModified();
}

void TargetIndexes::Edit() {
  const std::vector<int> rows = SelectedRows();
  if (rows.empty()) return;
  if (!RunDialog(*m_indexes[rows.front()], false)) return;
  ShowRow(rows.front());
  m_list->setFocus();
  SetModified();
}

void TargetIndexes::Remove() {
  const std::vector<int> rows = SelectedRows();
  // Going from the highest row down keeps the remaining numbers valid: with rows 1 and 3 chosen,
  // removing 3 leaves row 1 in place, whereas removing 1 first would shift the other to 2.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    m_indexes.RemoveAt(*row);
    delete m_list->takeTopLevelItem(*row);
  }
  UpdateButtons();
  SetModified();
}

// Key names follow the working columns, in the definition's indexes and in
// the page's copies alike.
BOOL TargetIndexes::OnSetActive() {
  for (CTargetIndexArray* indexes : {&m_pDefinition->m_indexes, &m_indexes})
    for (int i = 0; i < indexes->GetSize(); ++i)
      for (int k = 0; k < indexes->GetAt(i)->m_columns.GetSize(); ++k) {
        CIndexColumn& key = *indexes->GetAt(i)->m_columns[k];
        // The key is matched by column id, which is why a renamed column can still be found and
        // its new name taken over.
        m_pWorking->GetNameOfId(key.m_nColumnId, key.m_strColumnName);
      }
  // The third column shows the key names, so the rows are redrawn after the renewal.
  for (int row = 0; row < m_list->topLevelItemCount(); ++row) ShowRow(row);
  if (Sheet() && Sheet()->IsWizard()) Sheet()->SetWizardButtons(PSWIZB_BACK | PSWIZB_NEXT);
  return CPropertyPage::OnSetActive();
}

BOOL TargetIndexes::OnApply() {
  m_pDefinition->SetIndexes(m_indexes);
  // The old setting has to be read before the flag is rewritten below, or a change could not be
  // seen. While Loading is set, a difference is stored without marking ControlChanged.
  const bool autoDrop = (m_pDefinition->m_nDefFlags & CTransferDefinition::AutoIndexDrop) != 0;
  if (!(m_pDefinition->m_nDefFlags & CTransferDefinition::Loading) && autoDrop != (m_bAutoDrop != 0))
    m_pDefinition->m_nDefFlags |= CTransferDefinition::ControlChanged;
  if (m_bAutoDrop) m_pDefinition->m_nDefFlags |= CTransferDefinition::AutoIndexDrop;
  else m_pDefinition->m_nDefFlags &= ~CTransferDefinition::AutoIndexDrop;
  return CPropertyPage::OnApply();
}

LRESULT TargetIndexes::OnWizardNext() {
  OnApply();
  return 0;
}
