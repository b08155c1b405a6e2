// KvlCaseGrid: keys, the cell editor and its caret memory.
#include "KvlCaseGrid.h"

#include "KvlExpressionBuilder.h"

#include <DulString.h>

#include <KvQtString.h>

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>

#include <algorithm>

KvlGridEditControl::KvlGridEditControl(KvlCaseGrid* grid, UINT id, QWidget* parent)
    : QLineEdit(parent), m_grid(grid)
{
    setObjectName(QString::number(id));
    setFrame(false);
}

void KvlGridEditControl::focusInEvent(QFocusEvent* event)
{
    // The base class goes first: QLineEdit selects the whole text when focus arrives by Tab, which
    // would override a selection restored before it.
    QLineEdit::focusInEvent(event);
    const QPersistentModelIndex cell = m_grid->m_editCell;
    if (!cell.isValid())
        return;
    const QString start = m_grid->CellAttribute(cell.row(), cell.column(), KvlCaseGrid::kStartSelection);
    const QString end = m_grid->CellAttribute(cell.row(), cell.column(), KvlCaseGrid::kEndSelection);
    if (start.isEmpty() || end.isEmpty())
        return;
    // A remembered place past the end of the text is clamped to it.
    const int length = static_cast<int>(text().size());
    // With five characters of text and 3 and 9 remembered, from is 3 and to is 5, so two
    // characters are selected. Using from as the lower bound of to keeps the length from going
    // negative.
    const int from = std::clamp(start.toInt(), 0, length);
    const int to = std::clamp(end.toInt(), from, length);
    setSelection(from, to - from);
    if (from == to)
        setCursorPosition(from);
}

void KvlGridEditControl::Add(const CString& text)
{
    // Focus is taken first because focusInEvent puts back the cell's remembered selection, and
    // that is what insert() then replaces.
    setFocus();
    // Read before insert(), which drops the selection and moves the caret behind the new text.
    const int start = hasSelectedText() ? static_cast<int>(selectionStart()) : cursorPosition();
    insert(KvToQString(text));
    // The placeholder search counts bytes of the UTF-8 text; the edit counts characters.
    const QByteArray whole = this->text().toUtf8();
    // With "é" before the insertion point, start is 1 but from is 2, as that letter takes two
    // bytes.
    int from = this->text().left(start).toUtf8().size();
    int to = from;
    KvlExpressionBuilder::GetExpressionSelectionRange(DulString(whole.constData(), static_cast<int>(whole.size())),
                                                      from, to);
    // Decoding the bytes ahead of each end and counting the characters turns the byte range back
    // into positions in the line edit.
    const int first = static_cast<int>(QString::fromUtf8(whole.left(from)).size());
    const int last = static_cast<int>(QString::fromUtf8(whole.left(to)).size());
    setSelection(first, last - first);
    if (first == last)
        setCursorPosition(first);
}

BOOL KvlGridEditControl::Cut()
{
    if (hasSelectedText())
        cut();
    return TRUE;
}

BOOL KvlGridEditControl::Copy()
{
    if (hasSelectedText())
        copy();
    return TRUE;
}

QWidget* KvlCaseGrid::CreateEntryEditor(QWidget* parent, int row, int column)
{
    auto* editor = new KvlGridEditControl(this, KvlGridEditControl::kControlId, parent);
    m_editor = editor;
    // A persistent index follows its cell when rows are inserted or removed above it. The caret
    // memory and the Escape key both find the cell through it.
    m_editCell = QPersistentModelIndex(model()->index(row, column));
    return editor;
}

// The editor's selection is remembered in its cell when it closes.
void KvlCaseGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint)
{
    // The selection has to be read before the base class closes the editor. Since m_editor is
    // cleared here, a second close of the same editor skips this block.
    if (editor == m_editor && m_editCell.isValid()) {
        // With "cd" selected in "abcdef", 2 and 4 are stored; a bare caret before "d" stores 3 and
        // 3.
        const int start = m_editor->hasSelectedText() ? m_editor->selectionStart() : m_editor->cursorPosition();
        const int end = m_editor->hasSelectedText() ? m_editor->selectionEnd() : m_editor->cursorPosition();
        SetCellAttribute(m_editCell.row(), m_editCell.column(), kStartSelection, QString::number(start));
        SetCellAttribute(m_editCell.row(), m_editCell.column(), kEndSelection, QString::number(end));
        m_editor = nullptr;
    }
    KvlGrid::closeEditor(editor, hint);
}

KvlGridEditControl* KvlCaseGrid::CurrentEditControl(bool open)
{
    if (m_editor != nullptr && state() == QAbstractItemView::EditingState)
        return m_editor;
    if (!open || !IsEntryCell(currentRow(), currentColumn()))
        return nullptr;
    setFocus();
    edit(currentIndex());
    // edit() may open nothing, so the state is tested before the editor is handed out.
    return state() == QAbstractItemView::EditingState ? m_editor.data() : nullptr;
}

void KvlCaseGrid::StoreEditedCell()
{
    KvlGridEditControl* editor = CurrentEditControl(false);
    if (editor == nullptr)
        return;
    // Asked before closing, since the closed editor no longer has the focus. The grid takes it
    // over only in that case, so a call made while another control has the focus does not steal
    // it.
    const bool hadFocus = editor->hasFocus();
    // Closing alone does not store the typed text, so it is committed to the model first.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
    if (hadFocus)
        setFocus();
}

bool KvlCaseGrid::CanBeCurrent(int row, int column) const
{
    return row >= 0 && row < rowCount() && !isRowHidden(row) && IsEntryCell(row, column);
}

int KvlCaseGrid::NextInRow(int row, int column, int step) const
{
    // The starting column itself is not tested, so callers pass -1 or columnCount() to search a
    // whole row. In a WHEN row, -1 with step 1 gives 2, then 2 gives 4, and 4 gives -1.
    for (int c = column + step; c >= 0 && c < columnCount(); c += step)
        if (CanBeCurrent(row, c))
            return c;
    return -1;
}

void KvlCaseGrid::MoveForward()
{
    // Stored first, so that typing survives the move to another cell.
    StoreEditedCell();
    int row = currentRow();
    int column = currentColumn();
    if (row < 0 || column < 0) {
        for (row = 0; row < rowCount(); ++row)
            if ((column = NextInRow(row, -1, 1)) >= 0)
                break;
        SetCurrentCell(row, column);
        return;
    }
    const int right = NextInRow(row, column, 1);
    if (right >= 0) {
        SetCurrentCell(row, right);
        return;
    }
    // Rows without a usable cell, such as a hidden heading row, are passed over.
    for (int below = row + 1; below < rowCount(); ++below) {
        const int left = NextInRow(below, -1, 1);
        if (left >= 0) {
            SetCurrentCell(below, left);
            return;
        }
    }
    // Behind the last entry cell the focus leaves the grid for the next control.
    focusNextPrevChild(true);
}

void KvlCaseGrid::MoveBackward()
{
    StoreEditedCell();
    int row = currentRow();
    int column = currentColumn();
    if (row < 0 || column < 0) {
        row = LastRow();
        SetCurrentCell(row, NextInRow(row, columnCount(), -1));
        return;
    }
    const int left = NextInRow(row, column, -1);
    if (left >= 0) {
        SetCurrentCell(row, left);
        return;
    }
    // The search enters each row above from its right end: from column 2 of row 3 it goes to
    // column 4 of row 2.
    for (int above = row - 1; above >= 0; --above) {
        const int rightmost = NextInRow(above, columnCount(), -1);
        if (rightmost >= 0) {
            SetCurrentCell(above, rightmost);
            return;
        }
    }
    focusNextPrevChild(false);
}

BOOL KvlCaseGrid::ProcessKeys(QWidget*, QKeyEvent* event)
{
    // While a row is being dragged every key counts as taken, so no key can change the rows under
    // the drag; Escape ends it.
    if (RowDragUnderway()) {
        if (event->key() == Qt::Key_Escape)
            CancelRowDrag();
        return TRUE;
    }
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    switch (event->key()) {
    case Qt::Key_Escape: {
        // Typing not yet stored is given up first; else the last step goes.
        KvlGridEditControl* editor = CurrentEditControl(false);
        // With "a" stored and "ab" typed, the first Escape closes the editor without a commit and
        // leaves "a"; the next one undoes the last step.
        if (editor != nullptr && m_editCell.isValid() &&
            editor->text() != CellValue(m_editCell.row(), m_editCell.column())) {
            closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            setFocus();
            return TRUE;
        }
        // An editor still open here holds just the stored text. It is closed so that Undo does not
        // change the cell underneath it.
        StoreEditedCell();
        Undo();
        return TRUE;
    }
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return FALSE;
        // Qt usually reports Shift+Tab as Key_Backtab; a Tab that still carries the Shift modifier
        // is treated the same way.
        if (event->key() == Qt::Key_Backtab || (modifiers & Qt::ShiftModifier))
            MoveBackward();
        else
            MoveForward();
        return TRUE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (modifiers & (Qt::ControlModifier | Qt::AltModifier))
            return FALSE;
        if (modifiers & Qt::ShiftModifier)
            MoveBackward();
        else
            MoveForward();
        return TRUE;
    default:
        return FALSE;
    }
}

bool KvlCaseGrid::ProcessKey(QKeyEvent* event)
{
    if (ProcessKeys(this, event))
        return true;
    if (event->matches(QKeySequence::Copy))
        return Copy(), true;
    if (event->matches(QKeySequence::Cut))
        return Cut(), true;
    if (event->matches(QKeySequence::Paste))
        return Paste(), true;
    if (event->matches(QKeySequence::Undo))
        return Undo(), true;
    return false;
}

bool KvlCaseGrid::EditorKey(QWidget* editor, QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
        // Only these five keys are offered to the grid. The others, copy and paste among them, are
        // reported as not taken.
        return ProcessKeys(editor, event) != FALSE;
    default:
        return false;
    }
}

// Tab and Shift+Tab come to the grid's keys, not to the dialog's focus chain.
bool KvlCaseGrid::event(QEvent* event)
{
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        // QWidget::event() turns Tab into a focus change before a key handler sees it, so it has
        // to be caught here. Ctrl+Tab, which ProcessKeys declines, goes on to the base class.
        if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && ProcessKeys(this, key))
            return true;
    }
    return KvlGrid::event(event);
}
