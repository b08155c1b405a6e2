// The index dialog's key list: adding, removing and moving key columns,
// the kind's effect on their order, and the selections' rules.
#include "CIndexDefinitionDlg.h"

#include <KvQtString.h>
#include <KvResourceModule.h>

#include <QCheckBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTreeWidget>

#include <algorithm>

// A negative row appends an item for the key last added to m_keys, so the key must be in m_keys
// before the call; any other row refreshes the item already there. List rows and m_keys share
// their numbering. With three items in the list, row -1 creates a fourth and reads m_keys[3].
void CIndexDefinitionDlg::ShowKeyRow(int row) {
  QTreeWidgetItem* item = row < 0 ? new QTreeWidgetItem(m_keyList) : m_keyList->topLevelItem(row);
  const CIndexColumn& key = *m_keys[row < 0 ? m_keyList->topLevelItemCount() - 1 : row];
  // The name of the target column of that number, as the target has it now.
  CString name;
  m_columns.GetNameOfId(key.m_nColumnId, name);
  item->setText(0, KvToQString(name));
  item->setText(1, KvToQString(IndexRules::OrderText(m_nType, key.m_nSort)));
  item->setTextAlignment(1, Qt::AlignCenter);
  item->setIcon(0, QPixmap::fromImage(KvResources::LoadBitmap(IDB_COLUMN)));
}

// Qt promises no row order for selectedItems(), so the rows are sorted ascending; OnRemove depends
// on this to walk them from the back.
std::vector<int> CIndexDefinitionDlg::SelectedKeyRows() const {
  std::vector<int> rows;
  for (QTreeWidgetItem* item : m_keyList->selectedItems()) rows.push_back(m_keyList->indexOfTopLevelItem(item));
  std::sort(rows.begin(), rows.end());
  return rows;
}

void CIndexDefinitionDlg::UpdateToolBar() {
  const IndexRules::KeyButtons states = IndexRules::KeyButtonStates(m_keyList->topLevelItemCount(), SelectedKeyRows());
  m_toolBar->EnableButton(ID_REMOVE, states.remove);
  m_toolBar->EnableButton(ID_UP, states.up);
  m_toolBar->EnableButton(ID_DOWN, states.down);
}

// Only one of the two lists holds a selection at a time. The key list's signals are blocked while
// it is cleared, so its handler does not run and the tool bar is updated here by hand.
void CIndexDefinitionDlg::OnSelChangeColumns() {
  const bool chosen = !m_available->selectedItems().isEmpty();
  if (chosen) {
    const QSignalBlocker quiet(m_keyList);
    m_keyList->clearSelection();
    UpdateToolBar();
  }
  GetDlgItem(IDC_ADD)->setEnabled(chosen);
}

// The counterpart of OnSelChangeColumns: a key selection clears the available columns quietly and
// switches Add off itself. An empty key selection leaves the other list alone, so clearing one
// list never clears the other in turn.
void CIndexDefinitionDlg::OnSelChangeKeys() {
  if (!m_keyList->selectedItems().isEmpty()) {
    const QSignalBlocker quiet(m_available);
    m_available->clearSelection();
    GetDlgItem(IDC_ADD)->setEnabled(false);
  }
  UpdateToolBar();
}

void CIndexDefinitionDlg::OnKindChanged() {
  const bool vector = m_encodedVector->isChecked();
  if (m_index->isChecked()) m_nType = CTargetIndex::Plain;
  else if (vector) m_nType = CTargetIndex::EncodedVector;
  else m_nType = m_whereNotNull->isChecked() ? CTargetIndex::UniqueWhereNotNull : CTargetIndex::Unique;
  // Only an encoded vector index may keep keys without an order; for the other kinds these become
  // ascending, while keys that have an order keep it.
  for (int i = 0; !vector && i < m_keys.GetSize(); ++i)
    if (m_keys[i]->m_nSort == CIndexColumn::Unspecified) m_keys[i]->m_nSort = CIndexColumn::Ascending;
  if (!vector) m_distinct->clear();
  ShowKind();
  if (m_nType == CTargetIndex::Unique) m_whereNotNull->setChecked(false);
  // The order text depends on m_nType, so each row is written again. All keys end up selected.
  for (int row = 0; row < m_keyList->topLevelItemCount(); ++row) {
    ShowKeyRow(row);
    m_keyList->topLevelItem(row)->setSelected(true);
  }
  // NoUpdate moves the current item without touching the selection; the default would reduce it to
  // the first row.
  if (m_keyList->topLevelItemCount() > 0) m_keyList->setCurrentItem(m_keyList->topLevelItem(0), 0, QItemSelectionModel::NoUpdate);
  GetDlgItem(IDC_ADD)->setEnabled(!m_available->selectedItems().isEmpty());
  TestName();
}

// One command with two uses: with available columns selected they become new keys, otherwise the
// selected keys take the order now chosen. The order code depends on the kind as well as on the
// radio button.
void CIndexDefinitionDlg::OnAdd() {
  const int order = IndexRules::OrderCode(m_nType, m_ascending->isChecked());
  if (!m_available->selectedItems().isEmpty()) {
    AddSelectedColumns(order);
  } else {
    for (int row : SelectedKeyRows()) {
      m_keys[row]->m_nSort = order;
      ShowKeyRow(row);
    }
  }
  UpdateToolBar();
  GetDlgItem(IDC_ADD)->setEnabled(!m_available->selectedItems().isEmpty());
  TestName();
  m_keyList->setFocus();
}

void CIndexDefinitionDlg::AddSelectedColumns(int order) {
  // The rows are collected before the selection is cleared, since clearing empties
  // selectedItems(). Sorting makes the keys follow the order of the column list, not the order of
  // clicking.
  std::vector<int> rows;
  for (QTreeWidgetItem* item : m_available->selectedItems()) rows.push_back(m_available->indexOfTopLevelItem(item));
  std::sort(rows.begin(), rows.end());
  const QSignalBlocker quietAvailable(m_available);
  const QSignalBlocker quietKeys(m_keyList);
  m_available->clearSelection();
  m_keyList->clearSelection();
  for (int row : rows) {
    const CTargetColumn& column = *m_columns[row];
    // The key goes into m_keys first, because ShowKeyRow(-1) reads the last entry. An available
    // row number is also the index in m_columns.
    m_keys.Add(new CIndexColumn(column.m_strName, order, column.m_nColumnId));
    ShowKeyRow(-1);
    QTreeWidgetItem* added = m_keyList->topLevelItem(m_keyList->topLevelItemCount() - 1);
    added->setSelected(true);
    m_keyList->setCurrentItem(added, 0, QItemSelectionModel::NoUpdate);
  }
}

void CIndexDefinitionDlg::OnRemove() {
  const std::vector<int> rows = SelectedKeyRows();
  if (rows.empty()) return;
  // Removal runs from the last row to the first so that the remaining numbers stay valid: for rows
  // 1 and 3, removing 1 first would turn 3 into 2. takeTopLevelItem only detaches the item, so it
  // is deleted here, in step with m_keys.
  for (auto row = rows.rbegin(); row != rows.rend(); ++row) {
    m_keys.RemoveAt(*row);
    delete m_keyList->takeTopLevelItem(*row);
  }
  (m_keys.GetSize() == 0 ? static_cast<QWidget*>(m_available) : m_keyList)->setFocus();
  UpdateToolBar();
  TestName();
}

// Moves exactly one key by step, -1 up or 1 down; several selected rows, or a move past either
// end, change nothing. Row 0 with step -1 gives -1 and returns.
void CIndexDefinitionDlg::OnMove(int step) {
  const std::vector<int> rows = SelectedKeyRows();
  if (rows.size() != 1) return;
  const int from = rows[0], to = from + step;
  if (to < 0 || to >= m_keys.GetSize()) return;
  // The contents of the two keys are swapped while their places in the array stay, so only these
  // two rows need to be shown again.
  std::swap(*m_keys[from], *m_keys[to]);
  ShowKeyRow(from);
  ShowKeyRow(to);
  const QSignalBlocker quiet(m_keyList);
  m_keyList->clearSelection();
  m_keyList->topLevelItem(to)->setSelected(true);
  m_keyList->setCurrentItem(m_keyList->topLevelItem(to), 0, QItemSelectionModel::NoUpdate);
  m_keyList->setFocus();
  UpdateToolBar();
}

BOOL CIndexDefinitionDlg::OnCommand(WPARAM wParam, LPARAM lParam) {
  switch (wParam) {
    case IDC_ADD: OnAdd(); return TRUE;
    case ID_REMOVE: OnRemove(); return TRUE;
    case ID_UP: OnMove(-1); return TRUE;
    case ID_DOWN: OnMove(1); return TRUE;
    default: return CDialog::OnCommand(wParam, lParam);
  }
}

// The Delete key in the key list removes the selected keys.
bool CIndexDefinitionDlg::eventFilter(QObject* watched, QEvent* event) {
  // Returning true consumes the key press. Without a selection, Delete goes on to the base class
  // like any other key.
  if (watched == m_keyList && event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(event)->key() == Qt::Key_Delete && !m_keyList->selectedItems().isEmpty()) {
    OnRemove();
    return true;
  }
  return CDialog::eventFilter(watched, event);
}
