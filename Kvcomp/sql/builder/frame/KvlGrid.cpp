// KvlGrid: cells, the choice drop-down, row selection, row drag and keys.
#include "KvlGrid.h"

#include "DulColumnWidths.h"

#include <KvProfile.h>
#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlMessageText.h>

#include <QComboBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QRegularExpression>
#include <QStyledItemDelegate>

#include <algorithm>

namespace {

// The picture a token names: #BMP("NAME") is the program's bitmap NAME.
QPixmap Picture(const QString& token)
{
    // The anchors make the whole token count: #BMP("KEY") yields KEY, while plain text gives a
    // null pixmap, which ShowToken takes as the sign to show a name instead.
    static const QRegularExpression reference(QStringLiteral("^#BMP\\(\"([^\"]*)\"\\)$"));
    const QRegularExpressionMatch match = reference.match(token);
    if (!match.hasMatch())
        return QPixmap();
    const QByteArray name = match.captured(1).toUtf8();
    return QPixmap::fromImage(KvResources::LoadBitmap(nullptr, name.constData()));
}

QString TokenOf(const QString& line)
{
    // A line without a tab is all token, and NameOf then gives an empty name.
    return line.section('\t', 0, 0);
}

QString NameOf(const QString& line)
{
    // Takes everything after the first tab, so a name may itself hold tabs.
    return line.section('\t', 1);
}

} // namespace

// The choice column's editor: a drop-down of pictures and names whose pick
// takes effect at once, when the grid accepts it.
class KvlGrid::ChoiceDelegate : public QStyledItemDelegate {
public:
    explicit ChoiceDelegate(KvlGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&, const QModelIndex& index) const override
    {
        // A column without a choice list gets the text editor. setEditorData treats whatever is
        // not a QLineEdit as a combo box, so an override of CreateEntryEditor must return a
        // QLineEdit or a class of it.
        if (!m_grid->m_choices.contains(index.column()))
            return m_grid->CreateEntryEditor(parent, index.row(), index.column());
        auto* box = new QComboBox(parent);
        // KvlGrid::edit finds the open drop-down by this name.
        box->setObjectName(QStringLiteral("choice"));
        for (const QString& line : m_grid->m_choices.value(index.column()))
            box->addItem(QIcon(Picture(TokenOf(line))), NameOf(line));
        // The persistent index follows its cell when rows are inserted or removed while the
        // drop-down is open; a plain row number would go stale.
        const QPersistentModelIndex cell(index);
        // The activated signal comes from the user's picks only, so the setCurrentIndex call in
        // setEditorData does not count as a pick.
        connect(box, &QComboBox::activated, m_grid, [grid = m_grid, box, cell](int position) {
            grid->PickChoice(cell.row(), cell.column(), position, box);
        });
        return box;
    }

    void setEditorData(QWidget* editor, const QModelIndex& index) const override
    {
        // Storing the editor's text comes back here: the same text keeps the caret.
        if (auto* text = qobject_cast<QLineEdit*>(editor)) {
            const QString value = m_grid->CellValue(index.row(), index.column());
            if (text->text() != value)
                text->setText(value);
        } else {
            // A token missing from the list gives -1, which leaves the drop-down with no current
            // line.
            static_cast<QComboBox*>(editor)->setCurrentIndex(m_grid->ChoicePosition(index.row(), index.column()));
        }
    }

    // A pick takes effect as it is made (PickChoice), not when the editor
    // goes; an entry cell's new text is one undo step.
    void setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex& index) const override
    {
        // The cast gives null for a drop-down, so nothing is written for it. Unchanged text also
        // leaves here, before it could add an empty undo step.
        auto* text = qobject_cast<QLineEdit*>(editor);
        if (text == nullptr || text->text() == m_grid->CellValue(index.row(), index.column()))
            return;
        m_grid->BeginTrans(QStringLiteral("Typing"));
        m_grid->SetValue(index.row(), index.column(), text->text());
        m_grid->CommitTrans();
    }

    // The keys the grid moves by reach it before the editor's own handling.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        auto* editor = qobject_cast<QWidget*>(watched);
        // Returning true swallows the key. Keys that EditorKey declines go on to Qt's delegate,
        // which handles Enter, Escape and Tab.
        if (editor != nullptr && event->type() == QEvent::KeyPress &&
            m_grid->EditorKey(editor, static_cast<QKeyEvent*>(event)))
            return true;
        return QStyledItemDelegate::eventFilter(watched, event);
    }

    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option, const QModelIndex&) const override
    {
        QRect area = option.rect;
        // The editor may reach past its cell: a column 40 wide with a drop-down that asks for 120
        // gets an editor 120 wide, so the names can be read.
        area.setWidth(std::max(area.width(), editor->sizeHint().width()));
        editor->setGeometry(area);
    }

private:
    KvlGrid* m_grid;
};

KvlGrid::KvlGrid(QWidget* parent) : QTableWidget(parent)
{
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setSelectionMode(QAbstractItemView::SingleSelection);
    // The first click on a row only selects it; a click on a row already selected starts the edit.
    setEditTriggers(QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(false);
    setItemDelegate(new ChoiceDelegate(this));
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    verticalHeader()->hide();
    horizontalHeader()->setHighlightSections(false);
    horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    horizontalHeader()->setSectionsClickable(false);
    setWordWrap(false);
    // The call is resolved when the signal comes, so the override of a derived grid runs.
    connect(this, &QTableWidget::itemSelectionChanged, this, [this] { OnSelectionChanged(); });
}

KvlGrid::~KvlGrid() = default;

void KvlGrid::SetChoiceList(int column, const CString& list)
{
    // Having an entry in m_choices is what makes a column a choice column. A second call replaces
    // the list but does not redraw cells already set; a line feed at the end of the list adds an
    // empty last line.
    m_choices.insert(column, KvToQString(list).split('\n'));
}

QStringList KvlGrid::ChoiceLines(int column) const
{
    return m_choices.value(column);
}

QString KvlGrid::ChoiceToken(int column, int position) const
{
    const QStringList lines = m_choices.value(column);
    // A column without a list gives an empty one here, so each position falls outside it.
    return position >= 0 && position < lines.size() ? TokenOf(lines[position]) : QString();
}

void KvlGrid::ShowToken(QTableWidgetItem* item, int column, const QString& token, const QString& shown) const
{
    item->setData(kValueRole, token);
    // The given text is only the fallback; a name from the list takes its place when the token is
    // found.
    QString name = shown;
    for (const QString& line : m_choices.value(column))
        if (TokenOf(line) == token)
            name = NameOf(line);
    const QPixmap picture = Picture(token);
    // The empty variant matters when a cell is redrawn by PickChoice: it clears the picture of the
    // old token.
    item->setData(Qt::DecorationRole, picture.isNull() ? QVariant() : QVariant(picture));
    // A cell shows the picture or the name, not both; the tooltip carries the name in either case.
    item->setText(picture.isNull() ? name : QString());
    item->setToolTip(name);
}

void KvlGrid::SetChoiceCell(int row, int column, const QString& token, const QString& shown)
{
    auto* item = new QTableWidgetItem;
    // The editable flag is what edit() and ChoicePosition go by to tell a choice cell from a
    // static one in the same column.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsEditable);
    ShowToken(item, column, token, shown);
    // The table takes ownership of the item and deletes the one it replaces.
    setItem(row, column, item);
}

void KvlGrid::SetStaticCell(int row, int column, const QString& text)
{
    auto* item = new QTableWidgetItem(text);
    // Without the editable flag edit() refuses the cell, and SetValue does too while the read-only
    // lock is on.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
    item->setData(kValueRole, text);
    item->setToolTip(text);
    setItem(row, column, item);
}

QString KvlGrid::CellValue(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    return cell != nullptr ? cell->data(kValueRole).toString() : QString();
}

int KvlGrid::ChoicePosition(int row, int column) const
{
    const QTableWidgetItem* cell = item(row, column);
    // A static cell in a choice column has no position, even if its text equals a token.
    if (cell == nullptr || !(cell->flags() & Qt::ItemIsEditable))
        return -1;
    const QString token = cell->data(kValueRole).toString();
    const QStringList lines = m_choices.value(column);
    for (int position = 0; position < lines.size(); ++position)
        if (TokenOf(lines[position]) == token)
            return position;
    return -1;
}

int KvlGrid::GetCurSel() const
{
    const QModelIndexList rows = selectionModel() != nullptr ? selectionModel()->selectedRows() : QModelIndexList();
    // The order of selectedRows is not relied on: the lowest row number wins.
    int first = -1;
    for (const QModelIndex& index : rows)
        if (first < 0 || index.row() < first)
            first = index.row();
    return first;
}

void KvlGrid::SelectRow(int row)
{
    if (row < 0 || row >= rowCount()) {
        clearSelection();
        return;
    }
    // The current column is kept, so moving between rows does not send the user back to the first
    // column.
    const int column = currentColumn() >= 0 ? currentColumn() : 0;
    setCurrentCell(row, column, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    scrollTo(model()->index(row, column));
}

void KvlGrid::LockUpdates(bool lock)
{
    // Locks are counted, so they may nest: two locks and one unlock leave the count at 1 and
    // painting off, and the second unlock turns it on again. A surplus unlock is set back to 0
    // below, so that the next lock still works.
    m_updateLocks += lock ? 1 : -1;
    if (m_updateLocks <= 0) {
        m_updateLocks = 0;
        setUpdatesEnabled(true);
        viewport()->update();
    } else {
        setUpdatesEnabled(false);
    }
}

// The editor goes first, so that a question the pick asks finds no editor
// open; a refused pick leaves the old token.
void KvlGrid::PickChoice(int row, int column, int position, QWidget* editor)
{
    if (editor != nullptr && state() == QAbstractItemView::EditingState)
        closeEditor(editor, QAbstractItemDelegate::NoHint);
    // Picking the line the cell already holds ends here, without asking OnChoicePicked.
    if (position < 0 || position == ChoicePosition(row, column))
        return;
    // The token is read before the call below, which may change the list.
    const QString token = ChoiceToken(column, position);
    // The position is checked again because an override may have set the cell itself. The item is
    // also looked up only after the call, since the override may have replaced or removed it.
    if (OnChoicePicked(row, column, position) && ChoicePosition(row, column) != position) {
        if (QTableWidgetItem* cell = item(row, column))
            ShowToken(cell, column, token, QString());
    }
}

bool KvlGrid::OnChoicePicked(int, int, int)
{
    return true;
}

void KvlGrid::OnSelectionChanged() {}

bool KvlGrid::OnRowDropped(int, int)
{
    return false;
}

void KvlGrid::OnRowDoubleClicked(int) {}

bool KvlGrid::ProcessKey(QKeyEvent*)
{
    return true;
}

QWidget* KvlGrid::CreateEntryEditor(QWidget* parent, int, int)
{
    auto* editor = new QLineEdit(parent);
    editor->setFrame(false);
    return editor;
}

bool KvlGrid::EditorKey(QWidget*, QKeyEvent*)
{
    return false;
}

void KvlGrid::keyPressEvent(QKeyEvent* event)
{
    if (!ProcessKey(event))
        QTableWidget::keyPressEvent(event);
}

// A choice cell opens its drop-down and an entry cell its text editor;
// every other cell stays as it is.
bool KvlGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event)
{
    const QTableWidgetItem* cell = item(index.row(), index.column());
    // Empty and static cells are turned away before Qt can open an editor on them.
    if (cell == nullptr || !(cell->flags() & Qt::ItemIsEditable))
        return false;
    if (!m_choices.contains(index.column()))
        return QTableWidget::edit(index, trigger, event);
    const bool opened = QTableWidget::edit(index, trigger, event);
    if (opened && trigger != QAbstractItemView::AllEditTriggers) {
        if (auto* box = findChild<QComboBox*>(QStringLiteral("choice")))
            box->showPopup();
    }
    return opened;
}

void KvlGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class goes first, so the pressed row is selected before a drag of it can begin.
    QTableWidget::mousePressEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    m_dragging = false;
    // rowAt gives -1 below the last row, so a press there, or with another button, leaves no row
    // to drag.
    m_dragRow = event->button() == Qt::LeftButton ? row : -1;
}

void KvlGrid::mouseMoveEvent(QMouseEvent* event)
{
    // While the left button holds a row, moves are kept from the base class, which would otherwise
    // change the selection as the pointer passes over other rows.
    if (m_dragRow < 0 || !(event->buttons() & Qt::LeftButton)) {
        QTableWidget::mouseMoveEvent(event);
        return;
    }
    const int row = rowAt(event->position().toPoint().y());
    // The drag begins only when the pointer leaves the pressed row, so a small movement within it
    // remains a click.
    if (row != m_dragRow && !m_dragging) {
        m_dragging = true;
        viewport()->setCursor(Qt::DragMoveCursor);
    }
}

void KvlGrid::mouseReleaseEvent(QMouseEvent* event)
{
    const int from = m_dragRow;
    const bool dragged = m_dragging;
    m_dragging = false;
    // A plain click still needs the base class to finish it; the release that ends a drag is not
    // passed on.
    if (!dragged) {
        QTableWidget::mouseReleaseEvent(event);
        return;
    }
    viewport()->unsetCursor();
    const int onto = rowAt(event->position().toPoint().y());
    // A drop below the last row (-1) or back on the starting row moves nothing, and OnRowDropped
    // is not asked.
    if (onto >= 0 && onto != from && OnRowDropped(from, onto))
        m_dragRow = -1;
}

void KvlGrid::CancelRowDrag()
{
    if (!m_dragging)
        return;
    // With the flag cleared and no drag row, the coming release is handled as a plain one and
    // drops nothing.
    m_dragging = false;
    m_dragRow = -1;
    viewport()->unsetCursor();
}

void KvlGrid::mouseDoubleClickEvent(QMouseEvent* event)
{
    // The base class is not called, so its own handling of a double click does not take place.
    const int row = rowAt(event->position().toPoint().y());
    if (row >= 0)
        OnRowDoubleClicked(row);
}

void SetListHeading(KvlGrid& grid, const CUIntArray& headingIds, const CString& key, const CUIntArray& defaults)
{
    const int count = static_cast<int>(headingIds.GetSize());
    CUIntArray widths;
    GetColumnWidths(key, count, widths, defaults, 0);
    // The columns must exist before the labels are set, as Qt ignores labels past the column
    // count.
    grid.setColumnCount(count);
    QStringList headings;
    for (int c = 0; c < count; ++c)
        headings << KvToQString(KvlLoadResourceString(headingIds[c]));
    grid.setHorizontalHeaderLabels(headings);
    // A column is never narrower than its heading, which would be cut.
    for (int c = 0; c < count; ++c)
        grid.setColumnWidth(c, std::max(static_cast<int>(widths[c]), grid.horizontalHeader()->sectionSizeHint(c)));
}

void StoreColumnWidths(const KvlGrid& grid, const CString& key, int count)
{
    QStringList widths;
    for (int c = 0; c < count; ++c)
        widths << QString::number(grid.columnWidth(c));
    // The widths go out as one comma-separated value: columns of 80, 120 and 60 give "80,120,60".
    KvProfile::WriteString(QStringLiteral("PreviousValues"), KvToQString(key), widths.join(','));
}

int InsertIndex(const KvlGrid& grid)
{
    const int selected = grid.GetCurSel();
    // With row 2 selected the new entry goes to 3; with none selected in a grid of five rows it
    // goes to 5.
    return selected >= 0 ? selected + 1 : grid.rowCount();
}
