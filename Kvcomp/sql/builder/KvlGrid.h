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

    QMap<int, QStringList> m_choices;
    int m_dragRow = -1;
    bool m_dragging = false;
    int m_updateLocks = 0;
};

// The grid forms of the builder's list helpers: headings by string id with
// the widths kept under the key, the widths stored again, and the row after
// which a new entry goes (after the selected row, else at the end).
KVSQL_EXPORT void SetListHeading(KvlGrid& grid, const CUIntArray& headingIds, const CString& key,
                                 const CUIntArray& defaults);
KVSQL_EXPORT void StoreColumnWidths(const KvlGrid& grid, const CString& key, int count);
KVSQL_EXPORT int InsertIndex(const KvlGrid& grid);
