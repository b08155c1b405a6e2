// KvlQueryListCtrl: the report list of the query builder's pages. Texts too
// wide for their column end in "..."; a heading click sorts by the items'
// own comparison with an arrow in the heading; list-box-like selection
// calls; and entries carried by drag and drop ("QueryDlg"): moved within
// the list (UM_MOVEITEM to the parent), drag-selected, or dropped on another
// list (UM_ADDITEM to the source list's parent).
#pragma once

#include "KvlListMessages.h"
#include "KvsqlExport.h"

#include <KvlListCtrl.h>
#include <mfc/CString.h>

#include <QPointer>

#include <cstdint>

class QMimeData;

class KVSQL_EXPORT KvlQueryListCtrl : public KvlListCtrl {
public:
    // Drag types: entries move within this list, are drag-selected within
    // it, or are carried to other lists.
    enum : int { MoveWithin = -1, SelectWithin = -2, ToOtherLists = -3 };
    // Sort flags and orders.
    enum : int { InsertionOrder = 1, Ascending = 2, Descending = 4 };

    explicit KvlQueryListCtrl(QWidget* parent = nullptr);
    ~KvlQueryListCtrl() override;

    // The query list of this process that a drag names by number; null for
    // any other number.
    static KvlQueryListCtrl* FromNumber(std::uint32_t number);
    std::uint32_t Number() const { return m_number; }

    // Takes drops; moving within the list when enable, else carrying to
    // other lists (a single-selection list then takes no drops).
    void EnableItemMoving(BOOL enable);
    void DisableDrag(BOOL disable);
    int GetDragType() const { return m_dragType; }
    void SetDragType(int type) { m_dragType = type; }
    void RegisterDropTarget(bool on) { setAcceptDrops(on); }
    // Whether a drag may begin here: a single-selection list drags only to move.
    bool MayBeginDrag() const;
    // The drag data of entry row.
    QMimeData* MakeDragData(int row) const;

    // Flags Ascending sets the order to ascending, else Descending to descending.
    void SetSort(int flags);
    int GetSortFlags() const { return m_sortFlags; }
    int GetCurrentOrder() const { return m_order; }
    void SetCurrentOrder(int order) { m_order = order; }
    void ToggleNextSortOrder();

    // -1 clears the selection (1); else selects, focuses and shows the entry: 1, or -1 without it.
    int SetCurSel(int index);
    // The first selected entry; -1 when none.
    int GetCurSel() const;
    // -1 for a single-selection list; else the first max selected entries into out.
    int GetSelItems(int max, int* out) const;
    // -1 selects or deselects every entry.
    void SetSel(int index, BOOL select);
    // The first entry after `after` whose text is text in any case, selected
    // and shown; -1 when none.
    int SelectString(int after, const CString& text);
    void SelectItemWithCursor();
    // Moves the entry's item (which stays alive) to `to`, as if it were
    // taken out first, and selects it.
    void MoveItem(int from, int to);
    int ItemFromPoint(const QPoint& point) const;
    // The entry drawn as the drop place of a move; -1 when none.
    int DropHighlight() const { return m_dropHighlight; }

    // Cuts text to fit width - 4 with "..." at its end: FALSE when not even
    // the dots fit (the text stays).
    static BOOL CalcStringEllipsis(const QFontMetrics& metrics, QString& text, int width);

protected:
    void OnColumnClick(int column) override;
    void startDrag(Qt::DropActions supportedActions) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dragLeaveEvent(QDragLeaveEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    class Painter;

    // The source list and entry of a drag, when it is a list of this
    // process and an entry it holds.
    KvlQueryListCtrl* DragSource(const QMimeData* data, int* index) const;
    Qt::DropAction OwnAction() const;
    void ExtendSelection(int hover);
    void SelectRange(int from, int to, bool select);

    std::uint32_t m_number;
    int m_dragType = ToOtherLists;
    int m_sortFlags = 0;
    int m_order = 0;
    int m_sourceIndex = -1;
    int m_lastHover = -1;
    int m_dropHighlight = -1;
    QPointer<KvlQueryListCtrl> m_source;
};
