// KvlGrid: the builder's small grid on Qt's table view. It behaves as a list
// of whole rows under a heading row: one row is selected at a time, a choice
// column shows a picture per cell and drops down a list of pictures and
// names, rows are moved by dragging them, and the column widths are kept in
// the profile like the builder's lists.
#pragma once

#include "KvsqlExport.h"

#include <mfc/Arrays.h>
#include <mfc/CString.h>

#include <QStringList>
#include <QTableWidget>

#include <memory>
#include <vector>

class KVSQL_EXPORT KvlGrid : public QTableWidget {
public:
    explicit KvlGrid(QWidget* parent = nullptr);
    ~KvlGrid() override;

    // The choice list of a column: lines "token\tname" separated by line
    // feeds, the token a picture reference #BMP("NAME") or plain text.
    void SetChoiceList(int column, const CString& list);
    QStringList ChoiceLines(int column) const;
    // The token part (before the tab) of line `position`; empty outside the list.
    QString ChoiceToken(int column, int position) const;

    // A cell of the column's choice list holding the token: it shows the
    // picture and drops down the list when edited. A token the list does not
    // hold shows `shown` as its text and stays until another is picked.
    void SetChoiceCell(int row, int column, const QString& token, const QString& shown = QString());
    // A read-only cell showing the text.
    void SetStaticCell(int row, int column, const QString& text);
    // The token or text the cell holds.
    QString CellValue(int row, int column) const;
    // The cell's line in its column's choice list; -1 when it holds none.
    int ChoicePosition(int row, int column) const;

    // Picks line `position` of the choice cell as its drop-down does (the
    // open editor, if given, is closed first).
    void PickChoice(int row, int column, int position, QWidget* editor = nullptr);

    // The selected row (0-based), or -1.
    int GetCurSel() const;
    // Selects the row alone and shows it (-1 clears the selection).
    void SelectRow(int row);

    using QTableWidget::edit;

    // While held, a change of the rows or cells does not repaint.
    void LockUpdates(bool lock);

    // Text cells, cells joined across columns, the read-only lock, named
    // undo steps and the clipboard's rows (KvlGridCells.cpp).
    //
    // An editable cell holding the text as its value.
    void SetEntryCell(int row, int column, const QString& text);
    bool IsEntryCell(int row, int column) const;
    // Writes a cell's value (an empty cell becomes an entry cell). A
    // read-only cell takes it only while the lock is off; false when refused.
    bool SetValue(int row, int column, const QString& text);
    // While on (the default), read-only cells keep their values.
    void SetReadOnlyLock(bool on) { m_readOnlyLock = on; }
    bool ReadOnlyLock() const { return m_readOnlyLock; }
    // Joins the cells of a row from column first to last into one.
    void JoinCells(int row, int first, int last);
    // A user attribute of a cell by id, kept with the cell; empty when unset.
    void SetCellAttribute(int row, int column, unsigned id, const QString& value);
    QString CellAttribute(int row, int column, unsigned id) const;

    // Undo: every step is the grid as it was before a named transaction.
    // Nested transactions make one step; with undo off nothing is recorded.
    void SetUndoEnabled(bool on) { m_undoEnabled = on; }
    bool UndoEnabled() const { return m_undoEnabled; }
    void BeginTrans(const QString& name);
    void CommitTrans();
    // Puts the grid back as it was when the outermost transaction began.
    void Rollback();
    // Undoes the last step; false when there is none.
    bool Undo();
    // The names of the steps that can be undone, the last one last.
    QStringList UndoNames() const;

    // Clipboard text as rows of cells: lines end with CR LF, LF or CR alone,
    // cells are separated by tabs, NULs are dropped, and a last empty line
    // is no row.
    static std::vector<QStringList> ClipboardRows(const QString& text);
    // The cells of the rectangle as clipboard text.
    QString RangeText(int top, int left, int bottom, int right) const;
    // Writes the rows from (row, column) down and right. Rows past the end
    // are added when addRows is set; cells at or right of columnLimit are
    // dropped. Read-only cells follow the lock. False when there is nothing
    // to write.
    bool PasteRows(const std::vector<QStringList>& rows, int row, int column, bool addRows, int columnLimit);

protected:
    // A pick of line `position` in the choice cell: true keeps it. The cell
    // holds the old token while this runs; a refusal leaves it so.
    virtual bool OnChoicePicked(int row, int column, int position);
    // The selection changed.
    virtual void OnSelectionChanged();
    // Row `from` was dropped on row `onto` (both 0-based, onto != from): true
    // when the rows were moved.
    virtual bool OnRowDropped(int from, int onto);
    // A double click on a row.
    virtual void OnRowDoubleClicked(int row);
    // A key press while the grid has the focus: true when taken. By default
    // every key is taken, so cells are never typed into.
    virtual bool ProcessKey(QKeyEvent* event);

    // The text editor of an entry cell (a QLineEdit or a class of it).
    virtual QWidget* CreateEntryEditor(QWidget* parent, int row, int column);
    // A key press in an open cell editor, before the editor's own handling:
    // true when taken.
    virtual bool EditorKey(QWidget* editor, QKeyEvent* event);

    // The role of a cell's value (a choice cell's token, a text cell's text).
    static constexpr int kValueRole = Qt::UserRole + 1;

    // A row being dragged holds the mouse; Escape gives it up.
    bool RowDragUnderway() const { return m_dragging; }
    void CancelRowDrag();

    void keyPressEvent(QKeyEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;

private:
    class ChoiceDelegate;
    friend class ChoiceDelegate;
    void ShowToken(QTableWidgetItem* item, int column, const QString& token, const QString& shown) const;

    struct Snapshot;
    std::shared_ptr<Snapshot> TakeSnapshot() const;
    void RestoreSnapshot(const Snapshot& snapshot);

    QMap<int, QStringList> m_choices;
    int m_dragRow = -1;
    bool m_dragging = false;
    int m_updateLocks = 0;
    bool m_readOnlyLock = true;
    bool m_undoEnabled = true;
    int m_transDepth = 0;
    QString m_transName;
    std::shared_ptr<Snapshot> m_transBefore;
    std::vector<std::pair<QString, std::shared_ptr<Snapshot>>> m_undoSteps;
};

// The grid forms of the builder's list helpers: headings by string id with
// the widths kept under the key, the widths stored again, and the row after
// which a new entry goes (after the selected row, else at the end).
KVSQL_EXPORT void SetListHeading(KvlGrid& grid, const CUIntArray& headingIds, const CString& key,
                                 const CUIntArray& defaults);
KVSQL_EXPORT void StoreColumnWidths(const KvlGrid& grid, const CString& key, int count);
KVSQL_EXPORT int InsertIndex(const KvlGrid& grid);
