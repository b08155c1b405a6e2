/*
 * Fills list and combo boxes with KvlListItems, and measures, draws and searches their entries.
 * Each entry made from an item carries the item's pointer under kItemRole beside a copy of its
 * text, and the shared delegate reads the pointer back when it paints. An insert first widens the
 * box's tab stops and then its extent, which the delegate reports as the width of the rows.
 * KvlTabbedListBox uses the same delegate and stops for plain strings that have no item. The boxes
 * only point at the items; nothing here deletes one.
 */
#include "KvlListBoxes.h"

#include "KvQtString.h"
#include "KvlSharedImageList.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>
#include <QTextOption>
#include <algorithm>
#include <cstring>
#include <strings.h>

namespace {

const int kEntryHeight = 17;
const int kItemRole = Qt::UserRole + 1;

// Turns the stops into Qt tabs counted from where the text starts. Text behind a bitmap starts at
// 23 (3 margin, 16 bitmap, 4 gap), so a stop at 100 becomes 77 and fields line up with those of
// entries without a bitmap, whose origin is 3.
QTextOption TabOption(const KvlTabStops* stops, int origin) {
  QTextOption option;
  QList<QTextOption::Tab> tabs;
  if (stops != nullptr)
    for (int position : stops->Positions()) tabs.append(QTextOption::Tab(position - origin, QTextOption::LeftTab));
  option.setTabs(tabs);
  option.setWrapMode(QTextOption::NoWrap);
  return option;
}

// The width of text with the stops applied, plus 6 pixels.
int TabbedExtent(const KvlTabStops& stops, const QFontMetrics& metrics, const QString& text) {
  const QStringList fields = text.split('\t');
  const int last = static_cast<int>(fields.size()) - 1;
  // The last field starts at the stop before it: three fields with stops at 50 and 120 and a last
  // field 40 wide need 120 + 40 + 6 = 166 pixels. Without tabs, or with more tabs than stops, the
  // origin is 0.
  const int origin = last > 0 && last <= stops.Count() ? stops.Positions()[last - 1] : 0;
  return origin + metrics.horizontalAdvance(fields.back()) + 6;
}

}  // namespace

// Tries count entries from the one after start, so start itself comes last: with 4 entries and
// start 2 the order is 3, 0, 1, 2. Any negative start begins at entry 0. An empty box gives -1
// before the modulo is reached, and an empty text matches the first entry tried unless whole is
// set.
int KvlFindEntry(int count, int start, const char* text, bool whole, const std::function<CString(int)>& entryText) {
  const size_t length = std::strlen(text);
  for (int step = 1; step <= count; ++step) {
    const int index = ((start < 0 ? -1 : start) + step) % count;
    const CString candidate = entryText(index);
    if (whole ? strcasecmp(candidate, text) == 0 : strncasecmp(candidate, text, length) == 0) return index;
  }
  return -1;
}

KvlListItem* KvlEntryItem(const QModelIndex& index) {
  // An entry without a value under this role yields an empty QVariant, which converts to a null
  // pointer.
  return static_cast<KvlListItem*>(index.data(kItemRole).value<void*>());
}

// Keeps the addresses of the box's stops and bitmap switch rather than their values, so that a
// later change shows at the next paint. Both must stay valid for as long as the delegate paints.
KvlListItemDelegate::KvlListItemDelegate(QWidget* owner, const KvlTabStops* stops, const int* useBitmaps,
                                         bool expandTabs)
    : QStyledItemDelegate(owner), m_stops(stops), m_useBitmaps(useBitmaps), m_expandTabs(expandTabs) {}

void KvlListItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  const QPalette& palette = option.palette;
  painter->fillRect(option.rect, palette.color(QPalette::Base));
  int x = option.rect.left() + 3;
  KvlListItem* item = KvlEntryItem(index);
  // The item is asked for its text at each paint, so the copy stored in the entry counts only for
  // entries without an item.
  const QString text = item ? KvToQString(item->GetString()) : index.data().toString();
  const bool bitmap = item != nullptr && *m_useBitmaps && item->GetResource() != 0;
  if (bitmap) {
    const QIcon icon = KvlSharedImageList::IconFor(item->GetResource());
    const QRect place(x, option.rect.top() + (option.rect.height() - 16) / 2, 16, 16);
    if (!icon.isNull()) icon.paint(painter, place);
    // The space is used up even when the icon is null, so the text keeps its place.
    x += 16 + 4;
  }
  QRect highlight = option.rect;
  // The highlight starts 2 pixels before the text and leaves the bitmap uncovered.
  if (bitmap) highlight.setLeft(x - 2);
  painter->setPen(palette.color(QPalette::Text));
  if (option.state & QStyle::State_Selected) {
    painter->fillRect(highlight, palette.color(QPalette::Highlight));
    painter->setPen(palette.color(QPalette::HighlightedText));
  }
  const QRect textRect(x, option.rect.top(), option.rect.right() - x, option.rect.height());
  if (m_expandTabs) {
    QTextOption tabs = TabOption(m_stops, x - option.rect.left());
    tabs.setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    painter->drawText(textRect, text, tabs);
  } else {
    painter->drawText(textRect, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, text);
  }
  if (option.state & QStyle::State_HasFocus) {
    painter->setPen(QPen(palette.color(QPalette::Text), 1, Qt::DotLine));
    painter->setBrush(Qt::NoBrush);
    // A one-pixel pen draws the right and bottom edges just outside the given rectangle, so it is
    // made one pixel smaller to stay within the row.
    painter->drawRect(highlight.adjusted(0, 0, -1, -1));
  }
  painter->restore();
}

// Every row reports the width of the widest text fitted so far, which lets the view scroll to the
// end of the longest entry. The height is constant, as setUniformItemSizes in KvlListBox requires.
QSize KvlListItemDelegate::sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const {
  return QSize(m_extent, kEntryHeight);
}

// ---- KvlListBox

KvlListBox::KvlListBox(QWidget* parent, bool expandTabs)
    : QListWidget(parent), m_delegate(new KvlListItemDelegate(this, &m_stops, &m_useBitmaps, expandTabs)) {
  m_stops.SetOwner(this);
  setItemDelegate(m_delegate);
  setUniformItemSizes(true);
  setMouseTracking(true);
  m_tip.Enable(1);
}

void KvlListBox::FitText(const QString& text) {
  // The stops come first, because the extent is measured from the stop where the last field
  // begins.
  m_stops.AdjustTabStops(text.toUtf8().constData());
  m_extent = std::max(m_extent, TabbedExtent(m_stops, fontMetrics(), text));
  m_delegate->SetExtent(m_extent);
}

int KvlListBox::InsertItem(const KvlListItem* item, int index) { return KvlLBInsertItem(*this, item, index); }
int KvlListBox::InsertItems(const KvlListItemArray& items, int index) { return KvlLBInsertItems(*this, items, index); }
void KvlListBox::LoadNewItems(const KvlListItemArray& items) { KvlLBLoadNewItems(*this, items); }

KvlListItem* KvlListBox::GetListItem(int index) const {
  const QListWidgetItem* entry = item(index);
  return entry ? static_cast<KvlListItem*>(entry->data(kItemRole).value<void*>()) : nullptr;
}

int KvlListBox::GetSelections(CUIntArray& rows) const { return KvlLBGetSelections(*this, rows); }
int KvlListBox::GetSelections(KvlListItemArray& items) const { return KvlLBGetSelections(*this, items); }

int KvlListBox::Search(int start, const char* text, bool whole) const {
  return KvlFindEntry(count(), start, text, whole, [this](int index) {
    const KvlListItem* entry = GetListItem(index);
    // Entries added as plain strings have no item and are compared by their own text.
    return entry ? entry->GetString() : KvToCString(item(index)->text());
  });
}

int KvlListBox::FindString(int start, const char* text) const { return Search(start, text, false); }
int KvlListBox::FindStringExact(int start, const char* text) const { return Search(start, text, true); }

int KvlListBox::SelectString(int start, const char* text) {
  const int index = FindString(start, text);
  if (index >= 0) setCurrentRow(index);
  return index;
}

int KvlListBox::GetWindowText(char* buffer, int size) const {
  const int row = currentRow();
  // With extended selection a row can be current without being selected, so both are checked. A
  // size below 1 has no room even for the terminator.
  if (row < 0 || selectedItems().isEmpty() || size <= 0) return -1;
  const KvlListItem* entry = GetListItem(row);
  const CString text = entry ? entry->GetString() : KvToCString(item(row)->text());
  // One byte is kept for the terminator: a buffer of 4 receives "Ord" from "Orders", and the
  // result is 3.
  const int copied = std::min(text.GetLength(), size - 1);
  std::memcpy(buffer, static_cast<LPCTSTR>(text), copied);
  buffer[copied] = '\0';
  return copied;
}

void KvlListBox::mouseMoveEvent(QMouseEvent* event) {
  if (m_tip.IsEnabled()) {
    const QListWidgetItem* entry = itemAt(event->position().toPoint());
    if (entry != nullptr) {
      m_tipRow = row(entry);
      QRect rect = visualItemRect(entry).translated(viewport()->pos());
      // The key is the row number cast to a pointer; SupplyTip casts it back, and it must not be
      // dereferenced.
      m_tip.ScheduleTip(reinterpret_cast<const void*>(static_cast<intptr_t>(m_tipRow)), this,
                        KvlTipMouseFlags(event->buttons(), event->modifiers()), &rect);
    }
  }
  QListWidget::mouseMoveEvent(event);
}

void KvlListBox::SupplyTip(const void* key) {
  const int row = static_cast<int>(reinterpret_cast<intptr_t>(key));
  // The pointer may have moved on or rows may have gone since the tip was scheduled, so the row is
  // checked again before its item is read.
  const KvlListItem* entry = row == m_tipRow && row < count() ? GetListItem(row) : nullptr;
  CString text;
  if (entry != nullptr && entry->GetToolTip(text) && !text.IsEmpty())
    m_tip.SetTipString(KvToQString(text));
  else
    m_tip.CancelTip(this);
}

// Puts the item at index, or at the end when index is outside 0 to count, and returns the row
// used. A null item inserts nothing and gives -1.
int KvlLBInsertItem(KvlListBox& box, const KvlListItem* item, int index) {
  if (item == nullptr) return -1;
  if (index < 0 || index > box.count()) index = box.count();
  auto* entry = new QListWidgetItem(KvToQString(item->GetString()));
  entry->setData(kItemRole, QVariant::fromValue(static_cast<void*>(const_cast<KvlListItem*>(item))));
  // Fitted before the insert, so that the delegate already reports enough width when the view lays
  // out the new row.
  box.FitText(entry->text());
  box.insertItem(index, entry);
  return index;
}

int KvlLBInsertItems(KvlListBox& box, const KvlListItemArray& items, int index) {
  if (items.GetSize() == 0) return -1;
  box.setUpdatesEnabled(false);
  int last = -1;
  // A batch of three at index 2 fills rows 2, 3 and 4. An index of -1 is passed on as it is, since
  // adding i would turn it into row 0 for the second item.
  for (int i = 0; i < items.GetSize(); ++i) last = KvlLBInsertItem(box, items[i], index == -1 ? -1 : index + i);
  box.setUpdatesEnabled(true);
  return last;
}

void KvlLBLoadNewItems(KvlListBox& box, const KvlListItemArray& items) {
  // Painting is off until the last insert, so the emptied box does not show in between.
  box.setUpdatesEnabled(false);
  box.clear();
  for (int i = 0; i < items.GetSize(); ++i) KvlLBInsertItem(box, items[i], -1);
  box.setUpdatesEnabled(true);
}

namespace {
std::vector<int> SelectedRows(const KvlListBox& box) {
  std::vector<int> rows;
  if (box.selectionMode() == QAbstractItemView::SingleSelection) {
    // The current row outlives a cleared selection, so it counts only while something is selected.
    if (box.currentRow() >= 0 && !box.selectedItems().isEmpty()) rows.push_back(box.currentRow());
    return rows;
  }
  for (const QListWidgetItem* entry : box.selectedItems()) rows.push_back(box.row(entry));
  // Qt promises no order for the selected items; callers get ascending rows.
  std::sort(rows.begin(), rows.end());
  return rows;
}
}  // namespace

// Adds to rows without emptying it, so the result counts the rows of this call, not the size of
// the array.
int KvlLBGetSelections(const KvlListBox& box, CUIntArray& rows) {
  const std::vector<int> selected = SelectedRows(box);
  for (int row : selected) rows.Add(static_cast<UINT>(row));
  return static_cast<int>(selected.size());
}

int KvlLBGetSelections(const KvlListBox& box, KvlListItemArray& items) {
  const std::vector<int> selected = SelectedRows(box);
  for (int row : selected) items.Add(box.GetListItem(row));
  return static_cast<int>(selected.size());
}

// ---- KvlTabbedListBox

KvlTabbedListBox::KvlTabbedListBox(QWidget* parent)
    : QListWidget(parent), m_delegate(new KvlListItemDelegate(this, &m_stops, &m_noBitmaps, true)) {
  m_stops.SetOwner(this);
  setItemDelegate(m_delegate);
}

void KvlTabbedListBox::Fit(const QString& text) {
  m_stops.AdjustTabStops(text.toUtf8().constData());
  m_extent = std::max(m_extent, TabbedExtent(m_stops, fontMetrics(), text));
  m_delegate->SetExtent(m_extent);
}

int KvlTabbedListBox::AddString(const char* text) { return InsertString(-1, text); }

int KvlTabbedListBox::InsertString(int index, const char* text) {
  const QString line = KvToQString(text);
  Fit(line);
  if (index < 0 || index > count()) index = count();
  insertItem(index, line);
  viewport()->update();
  return index;
}

// Fitting only widens, so the stops and the extent are cleared and fitted again to each remaining
// string. Returns the number of strings left, or -1 for a bad index.
int KvlTabbedListBox::DeleteString(int index) {
  if (index < 0 || index >= count()) return -1;
  m_stops.ClearTabStops();
  m_extent = 0;
  // takeItem hands ownership to the caller, so the entry must be deleted here.
  delete takeItem(index);
  for (int i = 0; i < count(); ++i) Fit(item(i)->text());
  viewport()->update();
  return count();
}

// ---- KvlComboBox

KvlComboBox::KvlComboBox(QWidget* parent)
    : QComboBox(parent), m_delegate(new KvlListItemDelegate(this, &m_stops, &m_useBitmaps, true)) {
  m_stops.SetOwner(this);
  setItemDelegate(m_delegate);
}

// Follows the same rules as KvlLBInsertItem: null gives -1, and an index out of range appends.
int KvlComboBox::InsertItem(const KvlListItem* item, int index) {
  if (item == nullptr) return -1;
  if (index < 0 || index > count()) index = count();
  const QString text = KvToQString(item->GetString());
  m_stops.AdjustTabStops(item->GetString());
  m_extent = std::max(m_extent, TabbedExtent(m_stops, fontMetrics(), text));
  m_delegate->SetExtent(m_extent);
  insertItem(index, text);
  // Set separately because the user data argument of insertItem would go under Qt::UserRole, where
  // KvlEntryItem does not look.
  setItemData(index, QVariant::fromValue(static_cast<void*>(const_cast<KvlListItem*>(item))), kItemRole);
  return index;
}

int KvlComboBox::InsertItems(const KvlListItemArray& items, int index) {
  if (items.GetSize() == 0) return -1;
  int last = -1;
  for (int i = 0; i < items.GetSize(); ++i) last = InsertItem(items[i], index == -1 ? -1 : index + i);
  return last;
}

void KvlComboBox::LoadNewItems(const KvlListItemArray& items) {
  clear();
  for (int i = 0; i < items.GetSize(); ++i) InsertItem(items[i], -1);
}

int KvlComboBox::FindString(int start, const char* text) const { return Search(start, text, false); }
int KvlComboBox::FindStringExact(int start, const char* text) const { return Search(start, text, true); }

int KvlComboBox::SelectString(int start, const char* text) {
  const int index = FindString(start, text);
  if (index >= 0) setCurrentIndex(index);
  return index;
}

int KvlComboBox::Search(int start, const char* text, bool whole) const {
  return KvlFindEntry(count(), start, text, whole, [this](int index) {
    const KvlListItem* entry = GetListItem(index);
    return entry ? entry->GetString() : KvToCString(itemText(index));
  });
}

KvlListItem* KvlComboBox::GetListItem(int index) const {
  // An index out of range has no data and so gives null.
  return static_cast<KvlListItem*>(itemData(index, kItemRole).value<void*>());
}
