// KvlQueryListCtrl: cut texts, heading sorts, selection calls and the
// "QueryDlg" drag and drop.
#include "KvlQueryListCtrl.h"

#include "KvlQueryDragData.h"

#include <KvWindowMessage.h>
#include <mfc/types.h>

#include <QCursor>
#include <QDrag>
#include <QDragEnterEvent>
#include <QHeaderView>
#include <QMimeData>
#include <QStyledItemDelegate>

#include <map>

namespace {

// The query lists alive in this process, by the number their drags carry.
std::map<std::uint32_t, KvlQueryListCtrl*>& Lists()
{
    // The pointers are not owned: the constructor enters a list and the destructor takes it out,
    // so a lookup cannot return a destroyed list.
    static std::map<std::uint32_t, KvlQueryListCtrl*> lists;
    return lists;
}

std::uint32_t NextNumber()
{
    // Numbers count up from 1 instead of being reused, so a drag from a list that has since been
    // destroyed finds nothing rather than a newer list.
    static std::uint32_t next = 0;
    return ++next;
}

bool Multiple(const QAbstractItemView& list)
{
    return list.selectionMode() == QAbstractItemView::MultiSelection ||
           list.selectionMode() == QAbstractItemView::ExtendedSelection;
}

} // namespace

// Draws each column's text cut with "..." to its width, and the drop
// place of a move highlighted.
class KvlQueryListCtrl::Painter : public QStyledItemDelegate {
public:
    explicit Painter(KvlQueryListCtrl* list) : QStyledItemDelegate(list), m_list(list) {}

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        if (index.row() == m_list->DropHighlight() && index.column() == 0 && m_list->isEnabled())
            option->state |= QStyle::State_Selected;
        // An icon takes part of the column, so its width is taken off before the text is cut.
        const int icon = option->features & QStyleOptionViewItem::HasDecoration ? option->decorationSize.width() : 0;
        QString text = option->text;
        if (KvlQueryListCtrl::CalcStringEllipsis(option->fontMetrics, text, m_list->columnWidth(index.column()) - icon))
            option->text = text;
        // The text is already cut to fit; without this Qt could shorten it a second time.
        option->textElideMode = Qt::ElideNone;
    }

private:
    KvlQueryListCtrl* m_list;
};

KvlQueryListCtrl::KvlQueryListCtrl(QWidget* parent) : KvlListCtrl(parent), m_number(NextNumber())
{
    Lists()[m_number] = this;
    setItemDelegate(new Painter(this));
    setDragEnabled(true);
    setDragDropMode(QAbstractItemView::DragDrop);
    // Must follow setDragDropMode, which turns drops on for DragDrop. Drops stay off until
    // EnableItemMoving is called.
    setAcceptDrops(false);
}

KvlQueryListCtrl::~KvlQueryListCtrl()
{
    Lists().erase(m_number);
}

KvlQueryListCtrl* KvlQueryListCtrl::FromNumber(std::uint32_t number)
{
    const auto found = Lists().find(number);
    return found != Lists().end() ? found->second : nullptr;
}

void KvlQueryListCtrl::EnableItemMoving(BOOL enable)
{
    setAcceptDrops(true);
    m_dragType = enable ? MoveWithin : ToOtherLists;
    // The selection mode is read at this moment, so it has to be set before this call. A
    // single-selection list that does not move entries has no use for drops.
    if (!enable && selectionMode() == QAbstractItemView::SingleSelection)
        setAcceptDrops(false);
}

void KvlQueryListCtrl::DisableDrag(BOOL disable)
{
    // Disabling does not stop drags from starting in a multiple-selection list. They then only
    // extend the selection inside it, since other lists take drags from ToOtherLists sources
    // alone. Passing FALSE also ends MoveWithin.
    m_dragType = disable ? SelectWithin : ToOtherLists;
}

bool KvlQueryListCtrl::MayBeginDrag() const
{
    return selectionMode() != QAbstractItemView::SingleSelection || m_dragType == MoveWithin;
}

QMimeData* KvlQueryListCtrl::MakeDragData(int row) const
{
    auto* data = new QMimeData;
    data->setData(KvlQueryDragData::Format(), KvlQueryDragData::Write({row, m_number}));
    return data;
}

BOOL KvlQueryListCtrl::CalcStringEllipsis(const QFontMetrics& metrics, QString& text, int width)
{
    // TRUE means that text now fits, whether it was cut or not; FALSE means that not even the dots
    // fit, and text is left whole. With width 100 the limit is 96; if the dots take 12, the kept
    // characters may take 84.
    const int limit = width - 4;
    if (metrics.horizontalAdvance(text) <= limit)
        return TRUE;
    const QString dots = QStringLiteral("...");
    const int room = limit - metrics.horizontalAdvance(dots);
    if (room < 0)
        return FALSE;
    int keep = static_cast<int>(text.size());
    while (keep > 0 && metrics.horizontalAdvance(text.left(keep)) > room)
        --keep;
    text = text.left(keep) + dots;
    return TRUE;
}

void KvlQueryListCtrl::SetSort(int flags)
{
    // The flags are the orders the headings may cycle through, while m_order is the one the next
    // click will use. Ascending goes first when both directions are allowed.
    m_sortFlags = flags;
    if (flags & Ascending)
        m_order = Ascending;
    else if (flags & Descending)
        m_order = Descending;
}

void KvlQueryListCtrl::ToggleNextSortOrder()
{
    // Each allowed set of orders has its own cycle. With all three, ascending leads to descending,
    // then to insertion order, then back to ascending.
    switch (m_sortFlags) {
    case 0: m_order = 0; break;
    case Ascending: m_order = Ascending; break;
    case Descending: m_order = Descending; break;
    case Ascending | Descending: m_order = m_order == Ascending ? Descending : Ascending; break;
    case InsertionOrder | Ascending: m_order = m_order == InsertionOrder ? Ascending : InsertionOrder; break;
    case InsertionOrder | Descending: m_order = m_order == InsertionOrder ? Descending : InsertionOrder; break;
    case InsertionOrder | Ascending | Descending:
        if (m_order == InsertionOrder)
            m_order = Ascending;
        else if (m_order == Ascending)
            m_order = Descending;
        else if (m_order == Descending)
            m_order = InsertionOrder;
        break;
    default: break;
    }
}

void KvlQueryListCtrl::OnColumnClick(int column)
{
    if (m_sortFlags == 0)
        return;
    // Uses the layout KvlListSort takes apart, order above bit 12 and column below. 4096 is its
    // Physical order with field 0, as the clicked column does not matter there.
    const int parameter = m_order == InsertionOrder ? 4096 : m_order * 4096 + column;
    // The direction is already in the parameter, so the model must always sort ascending; a
    // descending sort would turn the result round again and put rows that compare as first at the
    // end.
    Model()->SortWith([parameter](KvlListItem* a, KvlListItem* b) { return a->CompareFunction(b, parameter); },
                      Qt::AscendingOrder);
    if (m_order == InsertionOrder)
        SetSortIndicator(-1, true);
    else
        SetSortIndicator(column, m_order == Ascending);
    // Comes last, because the sort and the indicator above need the order of this click, not of
    // the next.
    ToggleNextSortOrder();
}

int KvlQueryListCtrl::SetCurSel(int index)
{
    if (index == -1) {
        clearSelection();
        return 1;
    }
    const QModelIndex row = Model()->index(index, 0);
    if (!row.isValid())
        return -1;
    // In a multiple-selection list the row is added to the selection; callers that want it alone
    // must clear first, as MoveItem does.
    const auto how = Multiple(*this) ? QItemSelectionModel::Select : QItemSelectionModel::ClearAndSelect;
    selectionModel()->setCurrentIndex(row, how | QItemSelectionModel::Rows);
    scrollTo(row);
    return 1;
}

int KvlQueryListCtrl::GetCurSel() const
{
    // Gives the first selected row, which in a multiple selection need not be the current one.
    for (int row = 0; row < GetItemCount(); ++row)
        if (selectionModel()->isRowSelected(row, QModelIndex()))
            return row;
    return -1;
}

int KvlQueryListCtrl::GetSelItems(int max, int* out) const
{
    if (selectionMode() == QAbstractItemView::SingleSelection)
        return -1;
    if (max < 1)
        return 0;
    int written = 0;
    for (int row = 0; row < GetItemCount() && written < max; ++row)
        if (selectionModel()->isRowSelected(row, QModelIndex()))
            out[written++] = row;
    // Callers ask for as many as are selected; any rest is marked absent.
    for (int i = written; i < max; ++i)
        out[i] = -1;
    // Returns max, not the number found: with rows 2 and 6 selected and max 5, out holds 2, 6, -1,
    // -1, -1 and the result is 5.
    return max;
}

void KvlQueryListCtrl::SetSel(int index, BOOL select)
{
    if (index == -1) {
        if (select)
            selectAll();
        else
            clearSelection();
        return;
    }
    const QModelIndex row = Model()->index(index, 0);
    if (row.isValid())
        selectionModel()->select(row, (select ? QItemSelectionModel::Select : QItemSelectionModel::Deselect) |
                                          QItemSelectionModel::Rows);
}

int KvlQueryListCtrl::SelectString(int after, const CString& text)
{
    const QString wanted = QString::fromUtf8(static_cast<const char*>(text));
    // The search begins below `after`, so -1 starts at the top, and it does not wrap round. The
    // whole text must match, in any case.
    for (int row = std::max(after + 1, 0); row < GetItemCount(); ++row) {
        const KvlListItem* item = GetListItem(row);
        if (item != nullptr && QString::fromUtf8(static_cast<const char*>(item->GetString())).compare(wanted, Qt::CaseInsensitive) == 0)
            return SetCurSel(row) == 1 ? row : -1;
    }
    return -1;
}

void KvlQueryListCtrl::SelectItemWithCursor()
{
    const int row = ItemFromPoint(viewport()->mapFromGlobal(QCursor::pos()));
    if (row >= 0)
        SetCurSel(row);
}

void KvlQueryListCtrl::MoveItem(int from, int to)
{
    KvlListItem* item = GetListItem(from);
    if (item == nullptr)
        return;
    // The same item object is inserted again below, so it has to outlive its removal from the
    // model.
    Model()->RemoveRows(from, 1);
    // Here `to` counts rows before the removal: moving 1 to 4 inserts at 3, in front of the entry
    // that was at 4.
    if (from < to)
        --to;
    const int at = KvlListInsertItem(*this, item, to, UseImages());
    clearSelection();
    SetCurSel(at);
}

int KvlQueryListCtrl::ItemFromPoint(const QPoint& point) const
{
    const QModelIndex index = indexAt(point);
    return index.isValid() ? index.row() : -1;
}

void KvlQueryListCtrl::startDrag(Qt::DropActions)
{
    // The payload names only the current row, even when several are selected; a receiver that
    // wants them all reads the source's selection.
    const int row = currentIndex().row();
    if (!MayBeginDrag() || row < 0)
        return;
    setFocus();
    auto* drag = new QDrag(this);
    drag->setMimeData(MakeDragData(row));
    // The result is ignored, so no rows are removed here after a move; the parents do that work
    // when the drop's message reaches them.
    drag->exec(m_dragType == MoveWithin ? Qt::MoveAction : Qt::CopyAction);
}

KvlQueryListCtrl* KvlQueryListCtrl::DragSource(const QMimeData* data, int* index) const
{
    if (data == nullptr)
        return nullptr;
    // Each enter, move and drop event looks the source up afresh, so a list or entry that vanishes
    // during the drag is noticed. index is written only on success.
    const std::optional<KvlQueryDragData::Payload> payload = KvlQueryDragData::Read(*data);
    if (!payload)
        return nullptr;
    // Only a list alive in this process, and an entry it holds.
    KvlQueryListCtrl* source = FromNumber(payload->list);
    if (source == nullptr || payload->index < 0 || payload->index >= source->GetItemCount())
        return nullptr;
    *index = payload->index;
    return source;
}

Qt::DropAction KvlQueryListCtrl::OwnAction() const
{
    return m_dragType == MoveWithin ? Qt::MoveAction : Qt::CopyAction;
}

void KvlQueryListCtrl::dragEnterEvent(QDragEnterEvent* event)
{
    int index = -1;
    KvlQueryListCtrl* source = DragSource(event->mimeData(), &index);
    if (source == nullptr || (source != this && source->GetDragType() != ToOtherLists)) {
        event->ignore();
        return;
    }
    m_source = source;
    m_sourceIndex = index;
    // -1 makes the first move over an entry begin a new range from the dragged entry.
    if (source == this)
        m_lastHover = -1;
    event->setDropAction(source == this ? OwnAction() : Qt::CopyAction);
    event->accept();
}

void KvlQueryListCtrl::SelectRange(int from, int to, bool select)
{
    // Both ends are included and may come in either order.
    for (int row = std::min(from, to); row <= std::max(from, to); ++row)
        SetSel(row, select ? TRUE : FALSE);
}

// A drag within a list that does not move extends the selection from the
// dragged entry to the one under the mouse.
void KvlQueryListCtrl::ExtendSelection(int hover)
{
    if (hover < 0 || hover >= GetItemCount()) {
        // Leaving the entries records -1, so coming back clears the selection and builds the range
        // again from the dragged entry.
        m_lastHover = hover;
        return;
    }
    if (m_lastHover == -1) {
        clearSelection();
        SelectRange(m_sourceIndex, hover, true);
    } else {
        const int last = m_lastHover;
        // A selected entry under the mouse means the range shrinks: dragging from 2, going from 5
        // back to 3 deselects 4 and 5. An unselected one means it grows: going from 5 to 7 selects
        // 5 to 7.
        if (selectionModel()->isRowSelected(hover, QModelIndex())) {
            if (last >= hover)
                SelectRange(hover + 1, last, false);
            else
                SelectRange(last, hover - 1, false);
        } else {
            SelectRange(hover, last, true);
        }
    }
    m_lastHover = hover;
}

void KvlQueryListCtrl::dragMoveEvent(QDragMoveEvent* event)
{
    int index = -1;
    KvlQueryListCtrl* source = DragSource(event->mimeData(), &index);
    if (source == nullptr || (source != this && source->GetDragType() != ToOtherLists)) {
        event->ignore();
        return;
    }
    if (source != this) {
        event->setDropAction(Qt::CopyAction);
        event->accept();
        return;
    }
    const int hover = ItemFromPoint(event->position().toPoint());
    // Mouse moves within one row are skipped, as the highlight or range is already right for it.
    if (hover != m_lastHover) {
        if (m_dragType == MoveWithin) {
            // Off the entries, the last highlighted row stays marked.
            if (hover >= 0) {
                m_dropHighlight = hover;
                viewport()->update();
            }
            m_lastHover = hover;
        } else {
            ExtendSelection(hover);
        }
    }
    event->setDropAction(OwnAction());
    event->accept();
}

void KvlQueryListCtrl::dragLeaveEvent(QDragLeaveEvent* event)
{
    event->accept();
}

void KvlQueryListCtrl::dropEvent(QDropEvent* event)
{
    int index = -1;
    KvlQueryListCtrl* source = DragSource(event->mimeData(), &index);
    if (source == nullptr) {
        event->ignore();
        return;
    }
    if (source != this) {
        if (source->GetDragType() != ToOtherLists) {
            event->ignore();
            return;
        }
        // The source's parent gets the message, not this list's, because it knows what is selected
        // there.
        if (QWidget* owner = source->parentWidget())
            KvSendMessage(owner, UM_ADDITEM, 0, 0);
    } else if (m_dragType == MoveWithin) {
        const int onto = ItemFromPoint(event->position().toPoint());
        // Unlike KvlOwnerDrawListBox, a release below the last row moves nothing, so an entry has
        // to be dropped onto another one.
        if (onto < 0) {
            event->ignore();
            return;
        }
        m_dropHighlight = -1;
        viewport()->update();
        // The target is the row after removal: 1 dropped on 4 sends 3, 4 dropped on 1 sends 1.
        // This list has not changed yet, so the parent must carry out the move.
        const int target = index < onto ? onto - 1 : onto;
        if (QWidget* owner = parentWidget())
            KvSendMessage(owner, UM_MOVEITEM, reinterpret_cast<KvWParam>(this),
                          static_cast<KvLParam>(static_cast<DWORD>(MAKELONG(index, target))));
    }
    // The messages do the work: the drag's source changes nothing itself.
    event->setDropAction(Qt::IgnoreAction);
    event->accept();
}
