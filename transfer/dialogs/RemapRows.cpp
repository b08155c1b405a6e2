/*
 * Keeps a two-column list of originals and their replacements in step with a vector of row
 * objects. The vector owns the rows and the list refers to the same objects, so both are emptied
 * and filled together, and a vector index doubles as the list row.
 */
#include "RemapRows.h"
#include "TransferTexts.h"

#include <KvlListCtrl.h>

#include <QHeaderView>

// A column other than 1 yields the original. FALSE means the text is empty, as column 1 is until
// SetModified gives it one.
BOOL RemapRow::GetField(long column, CString& value) const {
  value = column == 1 ? m_modified : m_original;
  return value.IsEmpty() ? FALSE : TRUE;
}

void AddRemapColumns(KvlListCtrl& list, UINT originalHeading, UINT modifiedHeading) {
  list.setRootIsDecorated(false);
  // Both columns show a whole reference or connection.
  list.setMinimumSize(list.fontMetrics().averageCharWidth() * 80, list.fontMetrics().height() * 12);
  list.InsertColumn(0, TransferString(originalHeading));
  list.InsertColumn(1, TransferString(modifiedHeading));
  list.ClearColumnIndexes();
  list.AddColumnIndex(0);
  list.AddColumnIndex(1);
}

void ShowRemapRows(KvlListCtrl& list, UINT image, const std::vector<CString>& texts, RemapRows& rows) {
  list.Model()->Clear();  // the rows own their items
  rows.clear();
  for (const CString& text : texts) {
    rows.push_back(std::make_unique<RemapRow>(image, text));
    KvlListInsertItem(list, rows.back().get(), list.GetItemCount(), 1);
  }
  if (rows.size() == 1) KvlListSelectItem(list, 0);
}

void HalveRemapColumns(KvlListCtrl& list) {
  // Integer division: a width of 401 gives two columns of 200.
  const int half = list.viewport()->width() / 2;
  list.header()->resizeSection(0, half);
  list.header()->resizeSection(1, half);
}

void SetRemapText(KvlListCtrl& list, RemapRows& rows, int row, const CString& text) {
  if (row < 0 || row >= static_cast<int>(rows.size())) return;
  rows[row]->SetModified(text);
  KvlListRedrawItemText(list, row);
}
