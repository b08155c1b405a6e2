/*
 * Helpers that the console's lists share: setting up columns, finding, comparing and selecting
 * rows, reading their texts and pruning object arrays. Several depend on order: the prefix search
 * and PelListSelectSorted walk rows that must already be sorted, while PelListSelectNames takes
 * them in any order. Selecting adds to what is selected, so a caller who wants a fresh selection
 * clears it first. The array helpers differ in ownership: PelDeleteObArray deletes the objects,
 * the removals by name only drop pointers.
 */
#include "PelListUtils.h"

#include "PelTexts.h"

#include <KvQtString.h>

#include <KvResourceModule.h>
#include <KvlDisplayColumns.h>
#include <KvlInfoManager.h>
#include <KvlListCtrl.h>
#include <KvlListItem.h>
#include <KvlWinApp.h>

#include <QFontMetrics>
#include <QItemSelectionModel>

#include <cctype>
#include <cstring>

namespace {

QString RowText(KvlListCtrl& list, int row) {
  KvlListItem* item = list.GetListItem(row);
  return item == nullptr ? QString() : KvToQString(item->GetString());
}

// Case-insensitive, in the user's locale.
int CompareNoCase(const QString& a, const QString& b) {
  return QString::localeAwareCompare(a.toCaseFolded(), b.toCaseFolded());
}

// With focus the current row moves too, and a later prefix search starts there; without it the
// focus stays where it was.
void SelectRow(KvlListCtrl& list, int row, bool focus) {
  const QModelIndex index = list.Model()->index(row, 0);
  auto flags = QItemSelectionModel::Select | QItemSelectionModel::Rows;
  if (focus)
    list.selectionModel()->setCurrentIndex(index, flags);
  else
    list.selectionModel()->select(index, flags);
}

// Expects rows sorted by the same comparison, as it stops at the first row beyond the text. For
// ABLE, BAKER, DOG and the text "c", row 2 is beyond, so the result is row 1, the last one before
// the gap.
int FindByPrefix(KvlListCtrl& list, const QString& text) {
  const int count = list.GetItemCount();
  const QModelIndex focus = list.selectionModel()->currentIndex();
  int start = focus.isValid() ? focus.row() : 0;
  // A text sorting before the focused row could only be found above it, so the search starts at
  // the top. This holds for "ba" with the focus on BAKER too, and gives the first match.
  if (start > 0 && CompareNoCase(text, RowText(list, start)) < 0) start = 0;
  for (int row = start; row < count; ++row) {
    const int order = CompareNoCase(RowText(list, row).left(text.size()), text);
    if (order == 0) return row;
    if (order > 0) return row > 0 ? row - 1 : 0;
  }
  // All rows sort before the text: the last row is the result, or -1 for an empty list.
  return count - 1;
}

}  // namespace

int PelGetAverageCharWidth(QWidget* window) { return QFontMetrics(window->font()).averageCharWidth(); }

void PelListSetColumns(KvlDisplayColumnArray& headings, KvlListCtrl& list, BOOL deleteHeadings) {
  list.ClearColumnIndexes();
  list.Model()->SetColumnCount(1);
  int column = 0;
  for (int i = 0; i < headings.GetSize(); ++i) {
    KvlDisplayColumnHeading* heading = headings[i];
    // column counts only visible headings, so no gaps arise: if the second of three is hidden, the
    // others become columns 0 and 1, and AddColumnIndex keeps the field each one shows.
    if (!heading->m_nVisible) continue;
    const QString text = KvToQString(heading->m_strHeading);
    // A width of 0 means as wide as the heading plus 20 pixels; others count average characters,
    // so 10 at 7 pixels each gives 70.
    const int width = heading->m_nWidth == 0 ? QFontMetrics(list.font()).horizontalAdvance(text) + 20
                                             : PelGetAverageCharWidth(&list) * heading->m_nWidth;
    list.AddColumnIndex(heading->m_nField);
    list.InsertColumn(column++, heading->m_strHeading, width);
  }
  // Without a visible heading the list still gets one column, showing field 0.
  if (column == 0) {
    list.AddColumnIndex(0);
    list.InsertColumn(0, KvResources::LoadString(kPelOneColumnHeading).toUtf8().constData(),
                      list.viewport()->width() - 2);
  }
  if (!deleteHeadings) return;
  // Hidden headings are deleted as well, and the array is emptied so that it keeps no pointers to
  // freed objects.
  for (int i = 0; i < headings.GetSize(); ++i) delete headings[i];
  headings.RemoveAll();
}

void PelListSetManagerColumns(KvlInfoManager& manager, KvlListCtrl& list, BOOL deleteHeadings) {
  KvlDisplayColumnArray headings;
  manager.GetColumnHeadings(headings);
  // The array is local, but the headings it points to are not: deleteHeadings decides whether they
  // are deleted here.
  PelListSetColumns(headings, list, deleteHeadings);
}

// Looks for the same object, not for an equal text.
int PelListFindItem(KvlListCtrl& list, const KvlListItem* item) {
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (list.GetListItem(row) == item) return row;
  return -1;
}

int PelListCompareText(const char* first, const char* second) {
  // ASCII folds byte by byte; from the first other byte on the rest is folded as text.
  const auto* a = reinterpret_cast<const unsigned char*>(first);
  // Unsigned, because tolower is undefined for negative values and bytes from 0x80 up must compare
  // as such.
  const auto* b = reinterpret_cast<const unsigned char*>(second);
  for (;; ++a, ++b) {
    if (*a >= 0x80 || *b >= 0x80) break;
    const int ca = std::tolower(*a), cb = std::tolower(*b);
    if (ca != cb) return ca < cb ? -1 : 1;
    if (ca == 0) return 0;
  }
  // Everything before this point was equal ASCII, so both rests start at a character boundary. A
  // text that has ended gives an empty rest and sorts first.
  const QString restA = QString::fromUtf8(reinterpret_cast<const char*>(a));
  const QString restB = QString::fromUtf8(reinterpret_cast<const char*>(b));
  const int order = restA.compare(restB, Qt::CaseInsensitive);
  return order < 0 ? -1 : order > 0 ? 1 : 0;
}

int PelListCompareItems(KvlListItem* first, KvlListItem* second, long parameter) {
  CString a, b;
  // Items may hand out their text in one buffer they share: each is copied first.
  if (parameter == 0) {
    first->GetString(a);
    second->GetString(b);
    return PelListCompareText(a, b);
  }
  first->GetField(parameter, a);
  second->GetField(parameter, b);
  return PelListCompareText(a, b);
}

void PelListDeselectAll(KvlListCtrl& list) { list.selectionModel()->clearSelection(); }

int PelListSelectByPrefix(KvlListCtrl& list, const char* text, BOOL select) {
  if (text == nullptr || *text == '\0') return 0;
  KvlWinApp::App()->BeginWaitCursor();
  // clearSelection keeps the current index, from which FindByPrefix starts.
  if (select) PelListDeselectAll(list);
  const int row = FindByPrefix(list, QString::fromUtf8(text));
  if (select && row >= 0) {
    SelectRow(list, row, true);
    list.scrollTo(list.Model()->index(row, 0));
  }
  KvlWinApp::App()->EndWaitCursor();
  return row;
}

KvlListItem* PelListGetFirstSelectedData(KvlListCtrl& list) {
  // Goes by row, so the topmost selected row is returned, whichever was selected first.
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (list.selectionModel()->isRowSelected(row, QModelIndex())) return list.GetListItem(row);
  return nullptr;
}

// Walks both sequences once, so names and rows must both be in strcmp order, which is
// case-sensitive. For names B, D and rows A, B, C, row A is passed, B is selected, and D runs off
// the end without a match.
void PelListSelectSorted(KvlListCtrl& list, const CStringArray& names) {
  int name = 0;
  int row = 0;
  while (name < names.GetSize() && row < list.GetItemCount()) {
    const int order = std::strcmp(names[name], list.GetListItem(row)->GetString());
    if (order <= 0) {
      if (order == 0) SelectRow(list, row, false);
      // Only the name moves on after a match: a repeated name meets the same row again, but a
      // second row with the same text is not selected.
      ++name;
    } else {
      ++row;
    }
  }
}

void PelListSelectNames(KvlListCtrl& list, const CStringArray& names) {
  for (int i = 0; i < names.GetSize(); ++i)
    for (int row = 0; row < list.GetItemCount(); ++row)
      if (list.GetListItem(row)->GetString() == names[i]) {
        SelectRow(list, row, false);
        // Only the first row with the name is selected; a name without a row is passed over.
        break;
      }
}

void PelListGetAllTexts(KvlListCtrl& list, CStringArray& texts) {
  if (texts.GetSize() <= list.GetItemCount()) texts.RemoveAll();
  for (int row = 0; row < list.GetItemCount(); ++row) texts.Add(list.GetListItem(row)->GetString());
}

void PelListGetSelectedTexts(KvlListCtrl& list, CStringArray& texts) {
  const QModelIndexList rows = list.selectionModel()->selectedRows();
  if (texts.GetSize() <= rows.size()) texts.RemoveAll();
  // Walking the rows gives the texts in list order, which selectedRows does not promise.
  for (int row = 0; row < list.GetItemCount(); ++row)
    if (list.selectionModel()->isRowSelected(row, QModelIndex())) texts.Add(list.GetListItem(row)->GetString());
}

void PelDeleteObArray(CObArray& array) {
  // From the end, so that a removal moves no other element.
  for (int i = array.GetSize() - 1; i >= 0; --i) {
    delete array[i];
    array.RemoveAt(i);
  }
}

void PelRemoveItemByName(CObArray& array, const char* name) {
  for (int i = 0; i < array.GetSize(); ++i)
    if (static_cast<KvlListItem*>(array[i])->GetString().CompareNoCase(name) == 0) {
      // The object itself is not deleted, so it must have another owner. The search ends here, as
      // only the first match is to go.
      array.RemoveAt(i);
      return;
    }
}

void PelRemoveItemsByName(CObArray& array, const CObArray& other) {
  // Each entry of other removes at most one element, so a name occurring twice there can remove
  // two. The arrays must be different ones, since removals shift the elements.
  for (int i = 0; i < other.GetSize(); ++i) PelRemoveItemByName(array, static_cast<KvlListItem*>(other[i])->GetString());
}

// Works on its own copy; the caller's string keeps its blanks.
CString PelBothTrimmed(CString text) {
  text.TrimLeft();
  text.TrimRight();
  return text;
}
