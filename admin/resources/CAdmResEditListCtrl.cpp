/*
 * Turns items into cell texts and moves selections between rows and names. The text of a row is
 * worked out when the model asks for it, so a change in an item shows after a repaint without
 * inserting the row again. Names outlive the items, which lets the editor refill the list and
 * still restore its selection.
 */
#include "CAdmResEditListCtrl.h"

#include "CAdmResourceManager.h"

#include <KvQtString.h>
#include <KvlListItemArray.h>
#include <PelListUtils.h>

#include <QFontMetrics>
#include <QItemSelectionModel>

CAdmResEditListCtrl::CAdmResEditListCtrl(QWidget* parent) : KvlListCtrl(parent) {
  Model()->SetTextSource([this](KvlListItem* item, int column) { return RowText(item, column); });
  connect(this, &QAbstractItemView::doubleClicked, this, [this] {
    if (!m_noEditOnDoubleClick && m_onEdit && selectionModel()->hasSelection()) m_onEdit();
  });
}

void CAdmResEditListCtrl::SetManagerColumns() {
  KvlDisplayColumnArray headings;
  CAdmResourceManager::GetObject()->GetColumnHeadings(headings);
  ClearColumnIndexes();
  const QFontMetrics metrics(font());
  for (int i = 0; i < headings.GetSize(); ++i) {
    // Hidden headings get no column, but visible ones keep their own index i.
    if (headings[i]->m_nVisible == 0) continue;
    const CString& text = headings[i]->m_strHeading;
    AddColumnIndex(i);
    InsertColumn(i, text, metrics.horizontalAdvance(KvToQString(text)) + 20);
  }
}

// Column 0 is the name, so column 1 reads value 0. A default row with fewer values than columns
// gives empty text.
QString CAdmResEditListCtrl::RowText(KvlListItem* item, int column) const {
  if (auto* row = dynamic_cast<CAdmResourceDefaultListItem*>(item)) {
    if (column == 0) return KvToQString(row->GetString());
    return column - 1 < row->m_values.GetSize() ? KvToQString(row->m_values[column - 1]) : QString();
  }
  auto* profile = dynamic_cast<PelListItem*>(item);
  if (profile == nullptr) return column == 0 ? KvToQString(item->GetString()) : QString();
  if (column == 0) return KvToQString(profile->GetString() + (profile->IsModified() ? " * " : ""));
  return KvToQString(profile->GetValue(column - 1));
}

// Names must be in row order. With rows A, B, C, D and names B, X, D, B moves the start to row 2,
// X is not found and leaves it there, and D is found at row 3.
void CAdmResEditListCtrl::SelectNames(const CStringArray& names) {
  int from = 0;
  for (int n = 0; n < names.GetSize(); ++n)
    for (int row = from; row < GetItemCount(); ++row)
      if (GetListItem(row)->GetString() == names[n]) {
        SetRowSelected(row, true);
        from = row + 1;
        break;
      }
}

void CAdmResEditListCtrl::SelectedNames(CStringArray& names) const {
  KvlListItemArray items;
  GetSelections(items);
  for (int i = 0; i < items.GetSize(); ++i) names.Add(items[i]->GetString());
}

void CAdmResEditListCtrl::SetRowSelected(int row, bool selected) {
  selectionModel()->select(Model()->index(row, 0),
                           (selected ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                               QItemSelectionModel::Rows);
}
