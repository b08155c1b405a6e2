// KvlOwnerDrawListBox: stored or asked-for texts, tab stops and moves.
#include "KvlOwnerDrawListBox.h"

#include "DulTabStopDelegate.h"

#include <KvWindowMessage.h>

#include <QMouseEvent>

#include <cstring>
#include <vector>

namespace {

// Shows entries through a delegate that asks the list for each text, which comes either from the
// stored item or from the parent by message. Inserting a stored text also widens the tab stops and
// then the scroll width. Dragging runs on m_moveState: -2 is off, -1 is idle, and 0 or more is the
// pressed row, which the release moves before telling the parent.
QString ToQt(const CString& text)
{
    return QString::fromUtf8(static_cast<const char*>(text));
}

} // namespace

int KvlFillItemText(const KvlItemTextRequest& request, const char* text)
{
    const size_t length = std::strlen(text);
    if (request.buffer != nullptr && request.bufferSize > 0) {
        // One byte is kept for the end: a 7-byte text in a 5-byte buffer gives 4 bytes and the
        // terminator, and still returns 7, so the caller can tell it was cut.
        const size_t copied = std::min(length, static_cast<size_t>(request.bufferSize - 1));
        std::memcpy(request.buffer, text, copied);
        request.buffer[copied] = '\0';
    }
    return static_cast<int>(length);
}

// Draws the entry's text, asked of the list, with each CR LF as one blank.
class KvlOwnerDrawListBox::Painter : public DulTabStopDelegate {
public:
    explicit Painter(KvlOwnerDrawListBox* list) : DulTabStopDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        DulTabStopDelegate::initStyleOption(option, index);
        CString text;
        // An entry added by InsertData has no item text, so the base class's option text would be
        // blank; GetText covers both kinds of list. Without stored strings this sends messages to
        // the parent during painting, so the parent's answer should be quick.
        m_list->GetText(index.row(), text);
        option->text = ToQt(text).replace(QStringLiteral("\r\n"), QStringLiteral(" "));
    }

private:
    KvlOwnerDrawListBox* m_list;
};

KvlOwnerDrawListBox::KvlOwnerDrawListBox(QWidget* parent) : QListWidget(parent), m_painter(new Painter(this))
{
    setItemDelegate(m_painter);
}

KvlOwnerDrawListBox::~KvlOwnerDrawListBox() = default;

BOOL KvlOwnerDrawListBox::Create(DWORD style, const RECT& rect, QWidget* parent, UINT id)
{
    setParent(parent);
    setGeometry(rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top);
    setObjectName(QString::number(id));
    m_hasStrings = (style & HasStrings) != 0;
    // ExtendedSel wins when both style bits are set; with neither, the selection mode stays as it
    // was.
    if (style & ExtendedSel)
        setSelectionMode(QAbstractItemView::ExtendedSelection);
    else if (style & MultipleSel)
        setSelectionMode(QAbstractItemView::MultiSelection);
    return TRUE;
}

BOOL KvlOwnerDrawListBox::SetTabStops()
{
    return SetTabStops(0, nullptr);
}

BOOL KvlOwnerDrawListBox::SetTabStops(const int& pixels)
{
    return SetTabStops(1, &pixels);
}

BOOL KvlOwnerDrawListBox::SetTabStops(int count, const int* pixels)
{
    // The pointer is not touched for a count below 1, which is why SetTabStops() can pass null.
    m_painter->SetTabStops(count < 1 ? QVector<int>() : QVector<int>(pixels, pixels + count));
    viewport()->update();
    return TRUE;
}

const QVector<int>& KvlOwnerDrawListBox::TabStops() const
{
    return m_painter->TabStops();
}

void KvlOwnerDrawListBox::SetTabStops(const char* text)
{
    // Starts from the present stops, so the stops set by earlier entries are the base that this
    // text can widen.
    QVector<int> stops = m_painter->TabStops();
    const QStringList fields = QString::fromUtf8(text).split(QLatin1Char('\t'), Qt::SkipEmptyParts);
    DulTabStopDelegate::GrowStops(stops, fields, fontMetrics(), false);
    m_painter->SetTabStops(stops);
}

void KvlOwnerDrawListBox::SetScrollWidth(const char* text)
{
    const int width = DulTabStopDelegate::TabbedWidth(QString::fromUtf8(text), fontMetrics(), TabStops()) + 40;
    // The width only grows, so a short text added later does not narrow it. The new layout makes
    // the view take up the changed minimum width.
    if (m_painter->MinimumWidth() < width) {
        m_painter->SetMinimumWidth(width);
        doItemsLayout();
    }
}

int KvlOwnerDrawListBox::AddString(const char* text)
{
    return InsertString(-1, text);
}

int KvlOwnerDrawListBox::InsertString(int index, const char* text)
{
    // A negative index or one past the end appends: with 3 entries, both -1 and 7 become 3.
    const int at = index < 0 || index > count() ? count() : index;
    insertItem(at, QString::fromUtf8(text));
    if (m_hasStrings) {
        // Stops come first, because SetScrollWidth measures the text with the stops in force at
        // that moment.
        SetTabStops(text);
        SetScrollWidth(text);
    }
    return at;
}

int KvlOwnerDrawListBox::AddData(quintptr data)
{
    return InsertData(-1, data);
}

int KvlOwnerDrawListBox::InsertData(int index, quintptr data)
{
    const int at = index < 0 || index > count() ? count() : index;
    auto* entry = new QListWidgetItem;
    entry->setData(Qt::UserRole, QVariant::fromValue<qulonglong>(data));
    insertItem(at, entry);
    return at;
}

quintptr KvlOwnerDrawListBox::GetItemData(int index) const
{
    const QListWidgetItem* entry = item(index);
    // 0 is returned for a row that does not exist, and so cannot be told from a stored 0.
    return entry != nullptr ? static_cast<quintptr>(entry->data(Qt::UserRole).toULongLong()) : 0;
}

int KvlOwnerDrawListBox::AskParent(int index, char* buffer, int size) const
{
    // The request lives on this stack frame, so the parent must answer within the call and must
    // not keep the pointer. Without a parent the length is 0 and the text reads as empty.
    KvlItemTextRequest request{buffer, size, const_cast<KvlOwnerDrawListBox*>(this),
                               static_cast<unsigned>(KvControlId(this))};
    QWidget* parent = parentWidget();
    if (parent == nullptr)
        return 0;
    return static_cast<int>(KvSendMessage(parent, UM_GETITEMTEXT, static_cast<KvWParam>(index),
                                          reinterpret_cast<KvLParam>(&request)));
}

int KvlOwnerDrawListBox::GetTextLen(int index) const
{
    if (index < 0 || index >= count())
        return -1;
    // Lengths are UTF-8 bytes, not characters, so that "é" counts as 2.
    if (m_hasStrings)
        return static_cast<int>(item(index)->text().toUtf8().size());
    return std::max(0, AskParent(index, nullptr, 0));
}

int KvlOwnerDrawListBox::GetText(int index, CString& text) const
{
    text.Empty();
    if (index < 0 || index >= count())
        return -1;
    if (m_hasStrings) {
        text = item(index)->text().toUtf8().constData();
        return text.GetLength();
    }
    // One byte more than the announced length, for the end.
    const int length = GetTextLen(index);
    std::vector<char> buffer(static_cast<size_t>(length) + 1, '\0');
    AskParent(index, buffer.data(), length + 1);
    // The end is set again here, so the text stays terminated whatever the parent wrote into the
    // buffer.
    buffer[static_cast<size_t>(length)] = '\0';
    text = buffer.data();
    return text.GetLength();
}

int KvlOwnerDrawListBox::RowAt(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    if (index.isValid())
        return index.row();
    // Above the view the topmost visible row counts, or 0 in an empty list; any other place
    // without an entry gives count(), which a release reads as "after the last".
    if (point.y() < 0) {
        const QModelIndex top = indexAt(QPoint(1, 1));
        return top.isValid() ? top.row() : 0;
    }
    return count();
}

void KvlOwnerDrawListBox::mousePressEvent(QMouseEvent* event)
{
    // A press on empty space leaves the state idle, so the release that follows moves nothing.
    if (m_moveState != -2 && event->button() == Qt::LeftButton) {
        const int row = RowAt(event->position().toPoint());
        if (row < count())
            m_moveState = row;
    }
    QListWidget::mousePressEvent(event);
}

void KvlOwnerDrawListBox::mouseReleaseEvent(QMouseEvent* event)
{
    QListWidget::mouseReleaseEvent(event);
    if (m_moveState < 0)
        return;
    const int source = m_moveState;
    m_moveState = -1;
    int target = RowAt(event->position().toPoint());
    if (target == source)
        return;
    // Painting stays off until the parent has been told: a parent that answers UM_GETITEMTEXT by
    // row would otherwise be asked for texts while its order and the list's differ.
    setUpdatesEnabled(false);
    QListWidgetItem* moved = takeItem(source);
    // Taking the entry out shifts the later rows up by one. Dragging row 1 onto row 4 inserts at
    // 3, just before the entry that was at 4; dragging row 4 onto row 1 inserts at 1.
    if (source < target)
        --target;
    insertItem(target, moved);
    const bool multiple = selectionMode() == QAbstractItemView::MultiSelection ||
                          selectionMode() == QAbstractItemView::ExtendedSelection;
    if (multiple)
        moved->setSelected(true);
    else
        setCurrentRow(target, QItemSelectionModel::ClearAndSelect);
    // The list has already moved the entry, so the parent only has to follow in its own data. The
    // target sent is the row after removal: 1 dragged onto 4 sends source 1, target 3. Each must
    // fit 16 bits, and the DWORD cast keeps a high target from being sign-extended.
    if (QWidget* parent = parentWidget())
        KvSendMessage(parent, UM_MOVEITEM, reinterpret_cast<KvWParam>(this),
                      static_cast<KvLParam>(static_cast<DWORD>(MAKELONG(source, target))));
    setUpdatesEnabled(true);
    viewport()->update();
}
