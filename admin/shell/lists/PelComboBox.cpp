/*
 * Each entry is kept twice: column 0 is the item text, which the selection field and the searches
 * use, and the whole tab-separated text sits under kFullTextRole for the delegate to paint.
 * Inserting an entry runs Widen, which grows the tab stops and the list width; the delegate reads
 * the same stops by reference. DDX_PelComboText ties the control to a dialog's string through
 * GetText and SelectString.
 */
#include "PelComboBox.h"

#include <KvResourceModule.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QPainter>
#include <QScreen>
#include <QStyledItemDelegate>

namespace {

constexpr int kTabPadding = 8;
constexpr int kScreenMargin = 16;

// Draws an entry's every column, each at its tab stop.
class ColumnsDelegate : public QStyledItemDelegate {
public:
  // The vector is held by reference, so stops widened later take effect at the next paint without
  // being handed over. It must outlive the painting; here it is a member of the combo that owns
  // the delegate.
  ColumnsDelegate(const std::vector<int>& stops, QObject* parent) : QStyledItemDelegate(parent), m_stops(stops) {}
  void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QStyleOptionViewItem plain = option;
    initStyleOption(&plain, index);
    plain.text.clear();
    QStyledItemDelegate::paint(painter, plain, index);
    const QStringList columns = index.data(PelComboBox::kFullTextRole).toString().split('\t');
    painter->setPen(option.palette.color(option.state & QStyle::State_Selected ? QPalette::HighlightedText
                                                                               : QPalette::Text));
    for (int i = 0; i < columns.size(); ++i) {
      // Column 0 starts at the left edge and column i at stop i - 1. Where there are fewer stops
      // than columns, the extra columns share the last stop.
      const int stop = i == 0 || m_stops.empty() ? 0 : m_stops[std::min<size_t>(i - 1, m_stops.size() - 1)];
      const int x = option.rect.left() + 2 + stop;
      painter->drawText(QRect(x, option.rect.top(), option.rect.right() - x, option.rect.height()),
                        Qt::AlignLeft | Qt::AlignVCenter, columns[i]);
    }
  }

private:
  const std::vector<int>& m_stops;
};

}  // namespace

QString PelComboColumn0(const QString& text) { return text.section('\t', 0, 0); }

PelComboBox::PelComboBox(QWidget* parent) : QComboBox(parent) {
  setItemDelegate(new ColumnsDelegate(m_stops, this));
}

// Stop i is where column i + 1 begins, so the last column adds none. Stops only grow: if column 0
// is 30 pixels wide the first stop is 30 + 8 = 38, a later entry of 50 moves it to 58, and one of
// 20 leaves it at 58.
void PelComboBox::Widen(const QString& text) {
  const QFontMetrics metrics(font());
  const QStringList columns = text.split('\t');
  std::vector<int>& stops = m_stops;
  int x = 0;
  for (int i = 0; i + 1 < columns.size(); ++i) {
    x = std::max(x + metrics.horizontalAdvance(columns[i]) + kTabPadding, i < int(stops.size()) ? stops[i] : 0);
    if (i < int(stops.size()))
      stops[i] = x;
    else
      stops.push_back(x);
  }
  // The last column's start plus its own width and 8 pixels: with a stop at 58 and a last column
  // of 40 that is 106. An entry without tabs starts at 0.
  const int width = (columns.size() > 1 ? stops[columns.size() - 2] : 0) + metrics.horizontalAdvance(columns.back()) + 8;
  m_droppedWidth = std::max(m_droppedWidth, width);
  // The list stays on the screen.
  const QRect screen = QApplication::primaryScreen()->availableGeometry();
  const int left = mapToGlobal(QPoint(0, 0)).x();
  const int scrollBar = style()->pixelMetric(QStyle::PM_ScrollBarExtent);
  // With the combo at x = 1700, a right edge of 1919 and a scroll bar of 20, a width of 300 would
  // reach 2020, so it becomes 1919 - 1700 - 20 - 16 = 183.
  if (left + m_droppedWidth + scrollBar > screen.right()) m_droppedWidth = screen.right() - left - scrollBar - kScreenMargin;
  view()->setMinimumWidth(m_droppedWidth);
}

int PelComboBox::InsertString(int index, const char* text) {
  const QString full = QString::fromUtf8(text);
  Widen(full);
  // A negative index appends, which is how AddString works.
  if (index < 0) index = count();
  insertItem(index, PelComboColumn0(full));
  setItemData(index, full, kFullTextRole);
  return index;
}

int PelComboBox::AddString(const char* text) { return InsertString(-1, text); }

int PelComboBox::DeleteString(int index) {
  if (index < 0 || index >= count()) return -1;
  removeItem(index);
  // Widen can only grow the stops, so after a removal they are cleared and measured again from the
  // remaining entries. The result is the number of entries left.
  ClearTabStops();
  for (int i = 0; i < count(); ++i) Widen(itemData(i, kFullTextRole).toString());
  return count();
}

void PelComboBox::AddStringIds(const CUIntArray& ids) {
  for (int i = 0; i < ids.GetSize(); ++i) AddString(KvResources::LoadString(ids[i]).toUtf8().constData());
}

CString PelComboBox::GetLBText(int index) const { return itemText(index).toUtf8().constData(); }

int PelComboBox::FindString(int start, const char* prefix) const {
  const QString text = QString::fromUtf8(prefix);
  for (int step = 1; step <= count(); ++step) {
    // The walk begins after start and tests start itself last: with 4 entries and start 2 the
    // order is 3, 0, 1, 2, and start -1 begins at row 0. An empty combo never enters the loop, so
    // there is no division by zero.
    const int index = (start + step + count()) % count();
    if (itemText(index).startsWith(text, Qt::CaseInsensitive)) return index;
  }
  return -1;
}

// The same walk as FindString, but the whole of column 0 must match; a text containing a tab
// therefore finds nothing.
int PelComboBox::FindStringExact(int start, const char* text) const {
  const QString wanted = QString::fromUtf8(text);
  for (int step = 1; step <= count(); ++step) {
    const int index = (start + step + count()) % count();
    if (itemText(index).compare(wanted, Qt::CaseInsensitive) == 0) return index;
  }
  return -1;
}

int PelComboBox::SelectString(int start, const char* prefix) {
  const int index = FindString(start, prefix);
  if (index >= 0) setCurrentIndex(index);
  return index;
}

// The selected entry wins even in an editable combo, whereas GetText takes what stands in the edit
// field there.
void PelComboBox::GetSelectedText(CString& text) const {
  text = currentIndex() >= 0 ? itemText(currentIndex()).toUtf8().constData() : currentText().toUtf8().constData();
}

void PelComboBox::GetText(CString& text) const {
  if (!isEditable()) {
    text = currentIndex() >= 0 ? itemText(currentIndex()).toUtf8().constData() : "";
    return;
  }
  text = PelComboColumn0(currentText()).toUtf8().constData();
}

void PelComboBox::ClearTabStops() {
  m_stops.clear();
  m_droppedWidth = 0;
}

void DDX_PelComboText(CDataExchange* pDX, int id, CString& value) {
  auto* combo = dynamic_cast<PelComboBox*>(KvExchangeControl(pDX, id, "QComboBox"));
  if (combo == nullptr) return;
  if (pDX->m_bSaveAndValidate) {
    combo->GetText(value);
    return;
  }
  // Every entry begins with an empty prefix, so without this case SelectString would pick row 0
  // instead of clearing the selection.
  if (value.IsEmpty()) {
    combo->setCurrentIndex(-1);
    return;
  }
  if (combo->SelectString(-1, value) < 0 && combo->isEditable())
    combo->setEditText(PelComboColumn0(QString::fromUtf8(static_cast<const char*>(value))));
}
