// DulOwnerDrawListBox: entries, growing tab stops, first-letter type-ahead
// and moves by dragging.
#include "DulOwnerDrawListBox.h"

#include "DulTabStopDelegate.h"

#include <KvWindowMessage.h>
#include <mfc/types.h>

#include <QKeyEvent>
#include <QMouseEvent>

#include <memory>

namespace {

QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

bool Multiple(const QAbstractItemView& list)
{
    return list.selectionMode() == QAbstractItemView::MultiSelection ||
           list.selectionMode() == QAbstractItemView::ExtendedSelection;
}

} // namespace

DulOwnerDrawListBox::DulOwnerDrawListBox(QWidget* parent)
    : QListWidget(parent), m_delegate(new DulTabStopDelegate(this))
{
    setItemDelegate(m_delegate);
    // The view takes one size for all rows, so a new minimum width needs a fresh layout; see
    // SetListBoxScrollWidth.
    setUniformItemSizes(true);
}

DulOwnerDrawListBox::~DulOwnerDrawListBox() = default;

void DulOwnerDrawListBox::EnableItemMoving(int enable, QObject* window, UINT message)
{
    m_movingEnabled = enable;
    m_moveWindow = window;
    m_moveMessage = message;
}

// The item is in the list with its data before ItemText is called, because an override may build
// the text from that data by index. An index outside the list appends.
int DulOwnerDrawListBox::InsertEntry(int index, const QString& text, const QVariant& data)
{
    const int at = index < 0 || index > count() ? count() : index;
    auto* item = new QListWidgetItem(text);
    item->setData(Qt::UserRole, data);
    insertItem(at, item);
    CString shown;
    ItemText(at, shown);
    item->setText(ToQt(shown));
    return at;
}

int DulOwnerDrawListBox::AddItem(void* item)
{
    if (!item)
        return -1;
    const std::unique_ptr<CString> text(static_cast<CString*>(item));
    const int index = InsertEntry(-1, ToQt(*text), QVariant());
    CString shown;
    ItemText(index, shown);
    // Stops grow first, since the scroll width is then measured at them.
    ResetTabStopsDynamic(shown);
    SetListBoxScrollWidth(shown);
    return index;
}

int DulOwnerDrawListBox::InsertItem(int index, void* item)
{
    if (!item)
        return -1;
    const std::unique_ptr<CString> text(static_cast<CString*>(item));
    // Unlike AddItem, this leaves the tab stops alone and only widens the scroll range.
    const int at = InsertEntry(index, ToQt(*text), QVariant());
    CString shown;
    ItemText(at, shown);
    SetListBoxScrollWidth(shown);
    return at;
}

int DulOwnerDrawListBox::DeleteItemAt(int index)
{
    // takeItem hands the item over to the caller, so it must be deleted here. An index outside the
    // list yields null, which delete ignores.
    delete takeItem(index);
    return count();
}

int DulOwnerDrawListBox::FindItem(const void* key, int after) const
{
    // The key is a CString compared with the whole display text, tabs and case included.
    const CString& wanted = *static_cast<const CString*>(key);
    for (int i = std::max(after + 1, 0); i < count(); ++i) {
        CString shown;
        ItemText(i, shown);
        if (shown == wanted)
            return i;
    }
    return -1;
}

void DulOwnerDrawListBox::ItemText(int index, CString& text) const
{
    const QListWidgetItem* entry = item(index);
    text = entry != nullptr ? entry->text().toUtf8().constData() : "";
}

QVariant DulOwnerDrawListBox::CopyItem(int index) const
{
    // The index must name an existing entry.
    return item(index)->data(Qt::UserRole);
}

void DulOwnerDrawListBox::SetListBoxScrollWidth(const CString& text)
{
    // A text of 100 pixels asks for 140. The width only grows; deleting the widest entry does not
    // shrink it.
    const int width = DulTabStopDelegate::TabbedWidth(ToQt(text), fontMetrics(), m_delegate->TabStops()) + 40;
    if (m_delegate->MinimumWidth() < width) {
        m_delegate->SetMinimumWidth(width);
        doItemsLayout();
    }
}

void DulOwnerDrawListBox::SetTabStops(int pixels)
{
    // Stops are given in pixels here, while the combo box takes dialog units.
    m_delegate->SetTabStops({pixels});
}

void DulOwnerDrawListBox::SetTabStops(int count, const int* pixels)
{
    m_delegate->SetTabStops(QVector<int>(pixels, pixels + std::max(count, 0)));
}

void DulOwnerDrawListBox::ClearTabStops()
{
    m_delegate->SetTabStops({});
}

const QVector<int>& DulOwnerDrawListBox::TabStops() const
{
    return m_delegate->TabStops();
}

void DulOwnerDrawListBox::ResetTabStopsDynamic(const char* text)
{
    QVector<int> stops = m_delegate->TabStops();
    DulTabStopDelegate::GrowStops(stops, QString::fromUtf8(text).split(QLatin1Char('\t')), fontMetrics(), false);
    m_delegate->SetTabStops(stops);
    viewport()->update();
}

void DulOwnerDrawListBox::keyPressEvent(QKeyEvent* event)
{
    const QString typed = event->text();
    if (typed.isEmpty() || !typed[0].isPrint() || (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) {
        QListWidget::keyPressEvent(event);
        return;
    }
    // Printable keys are consumed even when nothing matches, so the view's own keyboard search
    // never sees them.
    event->accept();
    const int entries = count();
    if (entries == 0)
        return;
    int current = currentRow();
    // With multiple selection the search starts from the first selected row, which may differ from
    // the current one.
    if (Multiple(*this)) {
        current = -1;
        for (int i = 0; i < entries && current < 0; ++i)
            if (item(i)->isSelected())
                current = i;
    }
    current = std::max(current, 0);
    // From the entry after the current one, round to it; never the current one.
    for (int i = (current + 1) % entries; i != current; i = (i + 1) % entries) {
        CString shown;
        ItemText(i, shown);
        const QString text = ToQt(shown);
        // Only first characters are compared, ignoring case. With row 2 of 4 current the order is
        // 3, 0, 1; a single entry is never searched.
        if (text.isEmpty() || text[0].toCaseFolded() != typed[0].toCaseFolded())
            continue;
        if (Multiple(*this))
            clearSelection();
        setCurrentRow(i, QItemSelectionModel::ClearAndSelect);
        return;
    }
}

// Maps points outside the entries as well: above the list gives the first visible row, other blank
// space the last row. -1 means the list is empty.
int DulOwnerDrawListBox::RowAt(const QPoint& point) const
{
    if (count() == 0)
        return -1;
    const QModelIndex index = indexAt(point);
    if (index.isValid())
        return index.row();
    const QModelIndex top = indexAt(QPoint(1, 1));
    return point.y() < 0 && top.isValid() ? top.row() : count() - 1;
}

void DulOwnerDrawListBox::mousePressEvent(QMouseEvent* event)
{
    // Only remembers the pressed row; the move itself happens on release.
    if (m_movingEnabled == 1 && event->button() == Qt::LeftButton) {
        m_moveSource = RowAt(event->position().toPoint());
        if (m_moveSource >= 0)
            viewport()->setCursor(Qt::SizeVerCursor);
    }
    QListWidget::mousePressEvent(event);
}

void DulOwnerDrawListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    const int source = m_moveSource;
    // Cleared before any return, so a later release without its own press moves nothing.
    m_moveSource = -1;
    if (source < 0)
        return;
    viewport()->unsetCursor();
    int target = RowAt(event->position().toPoint());
    if (target < 0 || target == source)
        return;
    setUpdatesEnabled(false);
    // Text and data are copied out first, because DeleteItemAt destroys the item.
    const QString text = item(source)->text();
    const QVariant copy = CopyItem(source);
    DeleteItemAt(source);
    // Removing the source shifts later rows up by one. In A B C D E, B (1) dropped on E (4) goes
    // to row 3, giving A C D B E, just before the row it was dropped on.
    if (source < target)
        --target;
    InsertEntry(target, text, copy);
    setCurrentRow(target, QItemSelectionModel::ClearAndSelect);
    // The low word carries the old row and the high word the final one: a move from 1 to 3 sends
    // 0x00030001. The DWORD cast keeps the value from being sign-extended. Painting is still off
    // while the window handles the message.
    if (m_moveWindow && m_moveMessage != 0)
        KvSendMessage(m_moveWindow, m_moveMessage, reinterpret_cast<KvWParam>(this),
                      static_cast<KvLParam>(static_cast<DWORD>(MAKELONG(source, target))));
    setUpdatesEnabled(true);
    viewport()->update();
}
