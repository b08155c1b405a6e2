/*
 * Fills and reads the lists of stored definitions. A dialog adds the columns once, sizes them, and
 * may then call ShowDefinitionRows again and again, since each call replaces the rows. The
 * DefinitionRows vector owns the items the list points to, so it has to stay alive and unchanged
 * while the list shows them.
 */
#include "DefinitionRows.h"
#include "TransferTexts.h"

#include "DataSourceList.h"

#include <KvlListCtrl.h>

#include <QHeaderView>
#include <QItemSelectionModel>

#include <algorithm>

namespace {

constexpr UINT kNameHeading = 167;
constexpr UINT kIdHeading = 168;
constexpr UINT kSetHeading = 61499;
constexpr int kNameMargin = 110;
constexpr int kIdMargin = 25;

}  // namespace

DefinitionRow::DefinitionRow(long id, const CString& name, const CString& third)
    : KvlListItem(kImage), m_id(id), m_name(name), m_third(third) {
  // Formatted once and kept, because GetField returns a reference and needs a string that outlives
  // the call.
  m_idText.Format("%ld", id);
}

const CString& DefinitionRow::GetField(long column) {
  // Any column other than 1 and 2 gives the name.
  return column == 1 ? m_idText : column == 2 ? m_third : m_name;
}

BOOL DefinitionRow::GetField(long column, CString& value) const {
  value = column == 1 ? m_idText : column == 2 ? m_third : m_name;
  return value.IsEmpty() ? FALSE : TRUE;
}

void AddDefinitionColumns(KvlListCtrl& list, bool withSetName) {
  list.setRootIsDecorated(false);
  list.InsertColumn(0, TransferString(kNameHeading));
  list.InsertColumn(1, TransferString(kIdHeading));
  if (withSetName) list.InsertColumn(2, TransferString(kSetHeading));
  list.ClearColumnIndexes();
  // The column indexes must match the columns inserted above: 0 and 1, and 2 only with the set
  // name.
  for (int column = 0; column < (withSetName ? 3 : 2); ++column) list.AddColumnIndex(column);
}

void SizeDefinitionColumns(KvlListCtrl& list) {
  const QFontMetrics metrics = list.fontMetrics();
  // Widths follow the headings, not the rows, so this can run before any row is there. A set name
  // column is not sized here.
  list.header()->resizeSection(0, metrics.horizontalAdvance(TransferText(kNameHeading)) + kNameMargin);
  list.header()->resizeSection(1, metrics.horizontalAdvance(TransferText(kIdHeading)) + kIdMargin);
}

void ShowDefinitionRows(KvlListCtrl& list, const DefinitionList& items, DefinitionRows& rows, const CString& setName) {
  list.Model()->Clear();  // the rows own their items
  // Destroys the old items, which is why the list has to let go of them first.
  rows.clear();
  for (int i = 0; i < items.GetSize(); ++i) {
    // The set name is tied to the first item, so an empty list does not show it.
    rows.push_back(std::make_unique<DefinitionRow>(items[i]->m_nObjectId, items[i]->m_strName,
                                                   i == 0 ? setName : CString()));
    KvlListInsertItem(list, rows.back().get(), list.GetItemCount(), 1);
  }
}

void ShowDefinitionRows(KvlListCtrl& list, const CStringArray& names, const CDWordArray& ids, DefinitionRows& rows) {
  list.Model()->Clear();  // the rows own their items
  rows.clear();
  // The count comes from the names alone; ids must hold at least as many entries.
  for (int i = 0; i < names.GetSize(); ++i) {
    // Going through int keeps the sign where long is wider than 32 bits: a stored 0xFFFFFFFF
    // becomes -1, not 4294967295.
    rows.push_back(std::make_unique<DefinitionRow>(static_cast<long>(static_cast<int>(ids[i])), names[i]));
    KvlListInsertItem(list, rows.back().get(), list.GetItemCount(), 1);
  }
}

std::vector<int> SelectedRows(const KvlListCtrl& list) {
  std::vector<int> rows;
  for (const QModelIndex& index : list.selectionModel()->selectedRows()) rows.push_back(index.row());
  // Qt does not promise an order for selectedRows, so the rows are sorted to give list order.
  std::sort(rows.begin(), rows.end());
  return rows;
}

void FocusFirstRow(KvlListCtrl& list) {
  // NoUpdate moves the current row without touching the selection. An empty list has no row to
  // move to.
  if (list.GetItemCount() > 0)
    list.selectionModel()->setCurrentIndex(list.Model()->index(0, 0), QItemSelectionModel::NoUpdate);
}
