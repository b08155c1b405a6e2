// KvlCaseGrid: the grid in which the CASE assistants edit the branches of a
// CASE expression, one branch a row. Row 0 is the heading row and column 0
// the row headers; rows 1 .. n-1 hold WHEN rows (a label, the condition or
// value, a label, the result) and the last row, n, is always the Otherwise
// row, its first four cells joined under one label and its last cell the
// ELSE value. The grid knows nothing of SQL: it keeps that layout through
// row commands, keys and the clipboard, each one named undo step.
//
// KvlGridEditControl: the text editor of the grid's entry cells. It
// remembers where its caret was when the current cell moved on, so that a
// name can be added there later.
#pragma once

#include "KvlGrid.h"

#include <KvWinTypes.h>

#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QPointer>

#include <vector>

class KvlCaseGrid;

class KVSQL_EXPORT KvlGridEditControl : public QLineEdit {
public:
    enum : UINT { kControlId = 18077 };

    KvlGridEditControl(KvlCaseGrid* grid, UINT id, QWidget* parent);

    // Inserts the text in place of the remembered selection of the cell and
    // selects the first argument placeholder of what was inserted.
    void Add(const CString& text);
    // With no text selected they do nothing (TRUE); else the selection is
    // cut or copied to the clipboard.
    BOOL Cut();
    BOOL Copy();

protected:
    // Puts the caret back where the cell remembers it.
    void focusInEvent(QFocusEvent* event) override;

private:
    KvlCaseGrid* m_grid;
};

class KVSQL_EXPORT KvlCaseGrid : public KvlGrid {
public:
    enum : int { kIfValueColumn = 2, kThenValueColumn = 4 };
    // The cell attributes holding the remembered selection of an entry cell.
    enum : UINT { kStartSelection = 18075, kEndSelection = 18076 };
    // Redraw flag the pages pass to row commands.
    enum : UINT { kRedraw = 2 };

    // showValueHeader: row 0 shown with a joined heading cell (Value
    // Substitution) or hidden (If-then-else); distinctFirstLabel: row 1's
    // label is firstLabelId's (an id of -1 means none).
    KvlCaseGrid(int showValueHeader, int distinctFirstLabel, UINT whenLabelId, UINT thenLabelId,
                UINT otherwiseLabelId, UINT firstLabelId, QWidget* parent = nullptr);

    // Builds the fresh grid: one blank WHEN row and the Otherwise row, the
    // current cell on the first condition. Not undoable.
    void InitializeGrid(const QFont& font);
    // The text of the joined heading cell of row 0; not undoable.
    void SetHeaderText(const CString& text);

    // Row commands of the pages, each one undo step.
    void InsertRow(UINT flags);
    void DeleteSelection();
    void MoveUp();
    void MoveDown();
    // New WHEN rows directly above the Otherwise row, the texts in their
    // value column, as one undo step of that name: made in one pass, so that
    // thousands of rows cost no more than their cells.
    void InsertValueRows(const std::vector<CString>& values, const QString& stepName);
    // Removes WHEN rows whose two entry cells are empty (as stored), from the
    // bottom up, never row 1; with trailingOnly it stops at the first filled
    // row.
    void RemoveBlankRows(int trailingOnly, UINT flags);
    // Moves rows from..to so that the block starts at dest. The heading row
    // and the Otherwise row never move: FALSE with nothing changed; a block
    // sent past the last WHEN row stops directly above the Otherwise row.
    BOOL MoveRows(ULONG fromRow, ULONG toRow, ULONG destRow, UINT flags);
    // Keyboard rules of the grid and its editor: TRUE when the key was taken.
    BOOL ProcessKeys(QWidget* keyWindow, QKeyEvent* event);
    // Pastes the clipboard's rows at (row, column); the Otherwise row stays
    // the last one with its ELSE value, and the grid keeps its columns.
    BOOL OnPasteFromClipboard(int row, int column);
    // The page's clipboard commands: the open editor's text, else cells.
    BOOL Cut();
    BOOL Copy();
    BOOL Paste();

    // The Otherwise row (the last row).
    int LastRow() const { return rowCount() - 1; }
    // The stored text of a cell.
    CString GetCellText(int row, int column) const;
    // Writes an entry cell's text (as loading does, not undoable when undo is off).
    void SetCellText(int row, int column, const CString& text);
    // The current cell, scrolled into view.
    void SetCurrentCell(int row, int column);
    // Stores the text of the cell being edited and closes its editor.
    void StoreEditedCell();
    // The open editor of the current cell; opened when asked to.
    KvlGridEditControl* CurrentEditControl(bool open);
    // Fits the heights of rows first..last to their entry cells.
    void FitRowHeights(int first, int last);

protected:
    void ResetWhenLabel(int unused);
    void ResizeCaseGridWidthsToFit(int allColumns, UINT flags);
    void SetRangeStyleEntry(int row, int firstColumn, int lastColumn);
    void SetRangeStyleStatic(int row, int firstColumn, int lastColumn, const QString& text);

    bool ProcessKey(QKeyEvent* event) override;
    QWidget* CreateEntryEditor(QWidget* parent, int row, int column) override;
    bool EditorKey(QWidget* editor, QKeyEvent* event) override;
    bool OnRowDropped(int from, int onto) override;
    bool event(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    // The entry columns share the width the grid is given.
    void resizeEvent(QResizeEvent* event) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    // The Otherwise row's joined label and its ELSE cell.
    void MakeOtherwiseRow(int row, const QString& elseValue);
    // The WHEN row's labels and cell kinds, keeping its entry texts.
    void MakeWhenRow(int row);
    bool CanBeCurrent(int row, int column) const;
    // The next cell that can be current in the row, right (step 1) or left
    // (step -1) of column; -1 when none.
    int NextInRow(int row, int column, int step) const;
    void MoveForward();
    void MoveBackward();
    // The selected rows, ascending.
    std::vector<int> SelectedRows() const;
    void MoveBlock(int step, const QString& name);

    int m_showValueHeader;
    int m_distinctFirstLabel;
    QString m_whenLabel;
    QString m_thenLabel;
    QString m_otherwiseLabel;
    QString m_firstLabel;
    QPointer<KvlGridEditControl> m_editor;
    QPersistentModelIndex m_editCell;

    friend class KvlGridEditControl;
};
