// KvlTableGrid: join-type picks, row moves, drags, keys and double clicks of
// the Tables page's grid.
#include "KvlTableGrid.h"

#include "BuilderTexts.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "KvlSubQuery.h"
#include "KvlTablesPage.h"

#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>

#include <QKeyEvent>
#include <QMouseEvent>

namespace {

// The text number of the question OnChoicePicked asks before a cross join drops join conditions.
const unsigned kConfirmCrossJoin = 19023;
const unsigned kFirstJoinName = 19002;

// The page edits the statement's first SELECT, so the grid reads and changes that FROM clause
// directly and keeps no copy of its own.
DulFromClause& From(KvlTablesPage* page)
{
    return page->Statement().SubQueryAt(0).FromClause();
}

} // namespace

KvlTableGrid::KvlTableGrid(KvlTablesPage* page) : KvlGrid(page), m_page(page)
{
    // Seven entries let a join type 1 to 6 serve as the index; entry 0, no join, stays at
    // kNoPosition. The page's BuildJoinTypes fills in the rest once a data source is known.
    m_joinTypeMap.SetSize(7);
    for (int type = 0; type < 7; ++type)
        m_joinTypeMap[type] = kNoPosition;
}

CString KvlTableGrid::JoinTypeName(int type)
{
    // Join type 1 has the first text number, so type 3 gives 19002 + 3 - 1 = 19004.
    return builder_texts::Text(kFirstJoinName + static_cast<unsigned>(type) - 1);
}

DulJoinList::JoinType KvlTableGrid::GetJoinType(int choice) const
{
    // Searches the map backwards, from line to type. With inner at 0, left outer at 1 and cross at
    // 2, choice 2 gives cross join. The search starts at 1 because entry 0 is no join type.
    for (int type = 1; type < m_joinTypeMap.GetSize(); ++type)
        if (static_cast<int>(m_joinTypeMap[type]) == choice)
            return static_cast<DulJoinList::JoinType>(type);
    return DulJoinList::InnerJoin;
}

// A type the source does not offer (read from a stored statement) shows its
// name and stays in the FROM clause until another is picked.
void KvlTableGrid::ShowJoinType(int row, int type)
{
    if (type == DulJoinList::NoJoin) {
        SetStaticCell(row, 0, QString());
        return;
    }
    const UINT position = type > 0 && type < m_joinTypeMap.GetSize() ? m_joinTypeMap[type] : kNoPosition;
    const QString token = ChoiceToken(0, static_cast<int>(position));
    if (!token.isEmpty()) {
        SetChoiceCell(row, 0, token);
        return;
    }
    const QString name = KvToQString(JoinTypeName(type));
    SetChoiceCell(row, 0, QStringLiteral("#JOIN%1").arg(type), name);
}

void KvlTableGrid::MoveRows(int from, int to, int dest)
{
    // Taking a row out from above dest shifts dest up by one. Moving row 1 before row 3 makes dest
    // 2, and rows 0,1,2,3 end as 0,2,1,3.
    if (from < dest)
        dest -= 1;
    LockUpdates(true);
    std::vector<std::vector<QTableWidgetItem*>> moved;
    // Runs from the bottom up so that removing a row leaves the numbers of the rows still to be
    // taken unchanged. takeItem hands the cell over to this method; a cell left in place would be
    // deleted by removeRow.
    for (int row = to; row >= from; --row) {
        std::vector<QTableWidgetItem*> cells;
        for (int column = 0; column < columnCount(); ++column)
            cells.push_back(takeItem(row, column));
        moved.insert(moved.begin(), cells);
        removeRow(row);
    }
    for (size_t i = 0; i < moved.size(); ++i) {
        const int row = dest + static_cast<int>(i);
        insertRow(row);
        for (int column = 0; column < columnCount(); ++column)
            setItem(row, column, moved[i][static_cast<size_t>(column)]);
    }
    // Join types belong to positions in the FROM clause, and a table moved to the top has none, so
    // the cells are read again from the clause. The clause must already be in its new order here.
    const DulFromClause& clause = From(m_page);
    for (int row = 0; row < rowCount(); ++row)
        ShowJoinType(row, clause.GetJoinTypeAt(row));
    LockUpdates(false);
}

bool KvlTableGrid::OnChoicePicked(int row, int column, int position)
{
    // The first table has no join type, so a pick there changes nothing.
    if (column != 0 || row < 1)
        return true;
    const DulJoinList::JoinType type = GetJoinType(position);
    DulJoinList* joins = m_page->Statement().SubQueryAt(0).JoinListAt(row);
    // A cross join has no conditions. If the table has some, the user must agree to lose them;
    // answering No returns false before the FROM clause is touched.
    if (type == DulJoinList::CrossJoin && joins != nullptr && joins->GetNumberOfJoins() > 0 &&
        DulMessageBox(builder_texts::Text(kConfirmCrossJoin), MB_YESNO | MB_ICONQUESTION, KvWnd(this)) != IDYES)
        return false;
    From(m_page).SetJoinType(type, row);
    if (type == DulJoinList::CrossJoin && joins != nullptr) {
        // Deletes from the end so the remaining indexes stay valid.
        for (int join = joins->GetNumberOfJoins() - 1; join >= 0; --join)
            joins->DeleteJoinAt(join);
    }
    m_page->SetModified(TRUE);
    m_page->OnSelchangeAddedTables();
    return true;
}

void KvlTableGrid::OnSelectionChanged()
{
    m_page->OnSelchangeAddedTables();
}

// The dragged table goes before the table it is dropped on.
bool KvlTableGrid::OnRowDropped(int from, int onto)
{
    // The target is the row's place after the move: row 1 dropped on row 3 ends at 2. The low 16
    // bits carry the source row and the high 16 the target, here 0x00020001, as the page's event()
    // unpacks them.
    const int target = from < onto ? onto - 1 : onto;
    const KvLParam rows = static_cast<KvLParam>((static_cast<unsigned>(from) & 0xFFFF) |
                                                ((static_cast<unsigned>(target) & 0xFFFF) << 16));
    if (KvSendMessage(m_page, KvlTablesPage::UM_MOVEITEM, reinterpret_cast<KvWParam>(this), rows) == 0)
        return false;
    // The page has accepted the move, so the selection follows the table to its new row.
    viewport()->update();
    clearSelection();
    if (target > 0)
        setCurrentCell(target, 0, QItemSelectionModel::NoUpdate);
    SelectRow(target);
    return true;
}

void KvlTableGrid::OnRowDoubleClicked(int row)
{
    // The callback counts tables from 1, the grid from 0.
    if (m_page->Callback() != nullptr)
        m_page->Callback()(m_page->Statement(), static_cast<unsigned long>(row + 1), KvWnd(this));
    else
        m_page->OnEdit();
}

// Every key is taken, so no cell is ever typed into: Tab leaves the grid,
// the arrows move the current cell or the selected row.
bool KvlTableGrid::ProcessKey(QKeyEvent* event)
{
    const int selected = GetCurSel();
    if (selected < 0)
        return true;
    switch (event->key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        // Qt reports Shift+Tab as Key_Backtab, so focus moves forward only for a plain Tab.
        focusNextPrevChild(event->key() == Qt::Key_Tab && !(event->modifiers() & Qt::ShiftModifier));
        break;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const int column = currentColumn() + (event->key() == Qt::Key_Left ? -1 : 1);
        // NoUpdate moves the current cell without touching the selected row.
        if (column >= 0 && column < columnCount())
            setCurrentCell(selected, column, QItemSelectionModel::NoUpdate);
        break;
    }
    case Qt::Key_Up:
        if (selected >= 1)
            SelectRow(selected - 1);
        break;
    case Qt::Key_Down:
        if (selected + 1 < rowCount())
            SelectRow(selected + 1);
        break;
    default:
        break;
    }
    return true;
}

// A click puts the current cell on the join type, so its drop-down is at hand.
void KvlTableGrid::mousePressEvent(QMouseEvent* event)
{
    // The base class handles the click first, so its selection is settled before the current cell
    // moves. Row 0 is left out because it has no join type, and rowAt gives -1 below the last row.
    KvlGrid::mousePressEvent(event);
    const int row = rowAt(event->position().toPoint().y());
    if (row > 0 && currentColumn() != 0)
        setCurrentCell(row, 0, QItemSelectionModel::NoUpdate);
}
