// KvlSortPage: the two lists over the ORDER BY clause, the direction
// buttons, the bar's commands and the row limit.
#include "KvlSortPage.h"
#include "KvlQuerySheet.h"

#include "KvlAddColumnsPage.h"

#include "BuilderTexts.h"
#include "DulColumnWidths.h"
#include "DulListBoxes.h"
#include "DulMessageBox.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "DulSortColumn.h"
#include "DulSqlError.h"
#include "KvlDialogAttributes.h"
#include "KvlListMessages.h"
#include "KvlMultiStringListItem.h"
#include "KvlPagePlaces.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"

#include <CDataExchange.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlListCtrl.h>

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

#include <algorithm>

namespace {

// Edits the ORDER BY clause through two lists: result columns not yet sorted on, and the sort
// columns in clause order. Changes go to the statement at once, and the lists are then brought
// into line, so a row of the sorted list must have the same index as its column in the clause.
// Buttons, double-clicks, bar commands and drag messages end in the same few methods, OnOrder,
// ReplaceColumn, OnRemove and OnMoveColumn. The row limit differs: it waits in m_rowLimit until
// OnApply writes it to the attributes.
const char kColumnsWidths[] = "SortColumns";
const char kSortedWidths[] = "SortedColumns";
const UINT kSortOrderHeading = 16860;
// The largest row count a host's row limit takes (a 32-bit long).
const long kMostRows = 2147483647L;

void ShowSortError(const DulSqlError& error, QWidget* owner)
{
    // The error's own message text is preferred. The other form of Message serves only when that
    // text is empty.
    CString message;
    error.Message(message);
    if (!message.IsEmpty())
        DulMessageBox(message, 0, KvWnd(owner));
    else
        DulMessageBox(error.Message(), 0, KvWnd(owner));
}

} // namespace

KvlSortPage::KvlSortPage(KvlDialogAttributes& attributes, DulSelectStatement& statement, PropertiesCallback callback)
    : KvlPropertyPage(IDD), m_columns(new KvlQueryListCtrl(this)), m_sorted(new KvlQueryListCtrl(this)),
      m_statement(statement), m_attributes(attributes), m_callback(callback)
{
    m_columns->setObjectName(QString::number(IDC_COLUMNS));
    m_sorted->setObjectName(QString::number(IDC_SORTED));
    for (KvlQueryListCtrl* list : {m_columns, m_sorted}) {
        // Fields 0 and 1 hold name and description in either order. Field 2 is the sort direction
        // and has a heading only in the sorted list.
        for (int field = 0; field < 3; ++field)
            list->AddColumnIndex(field);
        list->setRootIsDecorated(false);
        KvlListShowSelectionAlways(*list, TRUE);
    }
    m_columns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // This list can be shown in other orders than the select list, so a row number here is not a
    // column position. OnOrder reads the position from the item instead.
    m_columns->SetSort(KvlQueryListCtrl::InsertionOrder | KvlQueryListCtrl::Ascending | KvlQueryListCtrl::Descending);
    m_columns->SetCurrentOrder(KvlQueryListCtrl::Ascending);
    // One selected row at most, because its row number is used directly as the index into the
    // ORDER BY clause.
    m_sorted->setSelectionMode(QAbstractItemView::SingleSelection);
    KvControl<QLabel>(this, IDC_COLUMNS_LABEL)->setBuddy(m_columns);
    KvControl<QLabel>(this, IDC_SORTED_LABEL)->setBuddy(m_sorted);
    for (int id : {IDC_ASCENDING, IDC_DESCENDING})
        KvControl<QPushButton>(this, id);
    auto* group = KvControl<QGroupBox>(this, IDC_LIMIT_GROUP);
    auto* none = KvControl<QRadioButton>(this, IDC_NO_LIMIT);
    auto* limit = KvControl<QRadioButton>(this, IDC_LIMIT);
    auto* count = KvControl<QLineEdit>(this, IDC_ROW_COUNT);
    // The radio button beside it names the count: the field takes that name.
    count->setAccessibleName(KvToQString(builder_texts::Text(builder_texts::kRowCountName)));
    // The limit controls start hidden. OnInitDialog shows them only when the attributes carry a
    // row limit.
    for (QWidget* control : std::initializer_list<QWidget*>{group, none, limit, count})
        control->hide();
    count->setEnabled(false);
    connect(m_columns->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { EnableButtons(); });
    connect(m_sorted->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelchangeOrderedColumns(); });
    connect(m_columns, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClickColumns(index); });
    connect(m_sorted, &QAbstractItemView::doubleClicked, this,
            [this](const QModelIndex& index) { OnDoubleClickSorted(index); });
    connect(none, &QRadioButton::clicked, this, [this] { OnChangeLimit(IDC_NO_LIMIT); });
    connect(limit, &QRadioButton::clicked, this, [this] { OnChangeLimit(IDC_LIMIT); });
    // textEdited comes from typing only, so filling in the stored count does not mark the page as
    // modified.
    connect(count, &QLineEdit::textEdited, this, [this] { SetModified(TRUE); });
    Layout();
}

KvlSortPage::~KvlSortPage()
{
    // Widths are stored only for a page that was initialized, as the headings are set up in
    // OnInitDialog.
    if (IsInitialized()) {
        ::StoreColumnWidths(*m_columns, kColumnsWidths, 2, 1, builder_texts::kDescriptionHeading, 0);
        ::StoreColumnWidths(*m_sorted, kSortedWidths, 3, 1, builder_texts::kDescriptionHeading, 0);
    }
    // The controls are silenced before the lists are emptied, since removing selected rows would
    // otherwise call the selection handlers of a page that is being destroyed.
    KvlSilenceControls(*this, {m_columns, m_sorted});
    KvlListDeleteAllItems(*m_columns);
    KvlListDeleteAllItems(*m_sorted);
}

// The template's places, in dialog units of the page's font.
void KvlSortPage::Layout()
{
    KvlPlaceControls(*this, {
        {IDC_COLUMNS_LABEL, 7, 4, 150, 8},     {IDC_COLUMNS, 7, 14, 272, 86},     {IDC_ASCENDING, 287, 14, 56, 14},
        {IDC_DESCENDING, 287, 33, 56, 14},     {IDC_SORTED_LABEL, 7, 108, 150, 8}, {IDC_SORTED, 7, 124, 204, 84},
        {IDC_LIMIT_GROUP, 219, 120, 124, 88},  {IDC_NO_LIMIT, 227, 134, 110, 10}, {IDC_LIMIT, 227, 152, 110, 10},
        {IDC_ROW_COUNT, 239, 168, 64, 12},
    });
}

BOOL KvlSortPage::IsValid() const
{
    return KvlAppliesWithColumns(m_statement, m_attributes);
}

BOOL KvlSortPage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    // A negative limit means the host has no row limit, 0 means the limit is off, and a positive
    // value is the count. So -1 leaves the controls hidden, 0 checks the first radio button, and
    // 50 checks the second and shows 50.
    const long limit = m_attributes.RowLimit();
    if (limit >= 0) {
        for (int id : {IDC_LIMIT_GROUP, IDC_NO_LIMIT, IDC_LIMIT})
            ShowEnableWindow(*GetDlgItem(id), 1);
        GetDlgItem(IDC_ROW_COUNT)->show();
        const bool limited = limit > 0;
        GetDlgItem<QRadioButton>(limited ? IDC_LIMIT : IDC_NO_LIMIT)->setChecked(true);
        GetDlgItem(IDC_ROW_COUNT)->setEnabled(limited);
        if (limited) {
            // The radio button must already be checked here, because DoDataExchange skips the
            // count while it is not.
            m_rowLimit = limit;
            UpdateData(FALSE);
        }
    } else {
        // No row-limit controls: the sorted list takes their room.
        const QRect group = GetDlgItem(IDC_LIMIT_GROUP)->geometry();
        QRect list = m_sorted->geometry();
        // In template units the right edge goes from 211 (7 + 204) to 343 (219 + 124).
        list.setRight(group.right());
        m_sorted->setGeometry(list);
    }
    // The second argument is true only when there is a callback, as OnProperties has nothing to
    // run without one.
    m_toolBar.CreateBoxBar(m_sorted, m_callback != nullptr);
    m_sorted->EnableItemMoving(TRUE);
    m_columns->EnableItemMoving(FALSE);
    m_columns->setDragEnabled(true);
    m_sorted->setDragEnabled(true);
    const bool descriptions = m_attributes.ShowDescriptions();
    // The heading order follows the same ShowDescriptions setting that GetListItemText passes on
    // when it builds the items, so the two must stay in step.
    const UINT first = descriptions ? builder_texts::kDescriptionHeading : builder_texts::kNameHeading;
    const UINT second = descriptions ? builder_texts::kNameHeading : builder_texts::kDescriptionHeading;
    CUIntArray headings, widths, sortedHeadings, sortedWidths;
    for (UINT heading : {first, second})
        headings.Add(heading);
    for (UINT width : {246u, 246u})
        widths.Add(width);
    SetListHeading(*m_columns, headings, kColumnsWidths, widths, 1, builder_texts::kDescriptionHeading, 0);
    for (UINT heading : {first, second, kSortOrderHeading})
        sortedHeadings.Add(heading);
    for (UINT width : {185u, 185u, 130u})
        sortedWidths.Add(width);
    SetListHeading(*m_sorted, sortedHeadings, kSortedWidths, sortedWidths, 1, builder_texts::kDescriptionHeading, 0);
    return TRUE;
}

void KvlSortPage::DoDataExchange(CDataExchange* pDX)
{
    KvlPropertyPage::DoDataExchange(pDX);
    auto* limit = GetDlgItem<QRadioButton>(IDC_LIMIT);
    // Leaving early keeps m_rowLimit as it was, and a useless text in the count field cannot hold
    // up the page while no limit is chosen.
    if (m_attributes.RowLimit() < 0 || limit == nullptr || !limit->isChecked())
        return;
    // A count that is no number, or none a host takes, is refused as typed.
    DDX_Text(pDX, IDC_ROW_COUNT, m_rowLimit);
    // The minimum is 1 because 0 stands for no limit in the attributes.
    DDV_MinMaxLong(pDX, m_rowLimit, 1, kMostRows);
}

BOOL KvlSortPage::OnApply()
{
    if (m_attributes.RowLimit() >= 0) {
        // m_rowLimit holds what the last data exchange read from the field, so the exchange has to
        // come before this.
        const bool limited = GetDlgItem<QRadioButton>(IDC_LIMIT)->isChecked();
        m_attributes.RowLimit(limited ? m_rowLimit : 0);
    }
    return KvlPropertyPage::OnApply();
}

// Null when the statement has no first subquery. Callers test for it before they use the column.
const DulResultColumn* KvlSortPage::ResultColumn(int position) const
{
    const KvlSubQuery* first = m_statement.GetSubQueryAt(0);
    return first != nullptr ? first->GetSelectClause()->GetColumnAt(position) : nullptr;
}

BOOL KvlSortPage::OnSetActive()
{
    if (!KvlPropertyPage::OnSetActive())
        return FALSE;
    // The select list may have changed while another page was active, so the unsorted columns are
    // read anew on each activation.
    InitializeColumnsList();
    const int count = m_statement.OrderByClause().GetNumberOfColumns();
    if (m_sorted->GetItemCount() != count)
        FillSortedList();
    else
        m_sorted->clearSelection();
    EnableButtons();
    return TRUE;
}

void KvlSortPage::FillSortedList()
{
    KvlListDeleteAllItems(*m_sorted);
    const int count = m_statement.OrderByClause().GetNumberOfColumns();
    // Filling stops at the first row that fails. Skipping it would put the later rows one index
    // off their columns in the clause.
    for (int row = 0; row < count; ++row)
        if (GetListItemText(row, *m_sorted) < 0)
            break;
}

void KvlSortPage::InitializeColumnsList()
{
    KvlListDeleteAllItems(*m_columns);
    const KvlSubQuery* first = m_statement.GetSubQueryAt(0);
    const int count = first != nullptr ? first->GetSelectClause()->GetNumberOfColumns() : 0;
    const DulOrderByClause& orderBy = m_statement.OrderByClause();
    for (int i = 0; i < count; ++i) {
        // Columns already sorted on are left out. With result columns A, B and C and a sort on B,
        // the list gets A and C, which carry the positions 0 and 2.
        if (orderBy.FindColumn(ResultColumn(i)) >= 0)
            continue;
        if (GetListItemText(i, *m_columns) < 0)
            break;
    }
}

// Inserts a row, despite the name, and returns where it went or -1. For the columns list, row is a
// position in the select list and the item is appended. For the sorted list it is an index into
// the ORDER BY clause and also the row to insert at.
int KvlSortPage::GetListItemText(int row, KvlListCtrl& list)
{
    const unsigned long descriptions = m_attributes.ShowDescriptions() ? 1 : 0;
    if (&list == m_columns) {
        const DulResultColumn* column = ResultColumn(row);
        if (column == nullptr)
            return -1;
        return m_columns->InsertItem(KvlAddColumnsPage::ColumnListItem(*column, descriptions, row),
                                     m_columns->GetItemCount());
    }
    if (&list != m_sorted)
        return -1;
    const DulSortColumn* sort = m_statement.OrderByClause().GetColumnAt(row);
    if (sort == nullptr || sort->GetResultColumn() == nullptr)
        return -1;
    const KvlSubQuery* first = m_statement.GetSubQueryAt(0);
    const int position = first != nullptr ? first->GetSelectClause()->FindColumn(sort->GetResultColumn()) : -1;
    KvlMultiStringListItem* item = KvlAddColumnsPage::ColumnListItem(*sort->GetResultColumn(), descriptions, position);
    const bool ascending = sort->IsAscending() != 0;
    // Field 2 of the shared column item is overwritten with the direction, which matches the third
    // heading.
    item->ReplaceField(builder_texts::Text(ascending ? kAscendingText : kDescendingText), 2);
    const int at = m_sorted->InsertItem(item, row);
    if (at >= 0)
        KvlListChangeImage(*m_sorted, ascending ? kAscendingImage : kDescendingImage, at);
    return at;
}

int KvlSortPage::SelectedSortColumn() const
{
    return m_sorted->GetCurSel();
}

void KvlSortPage::EnableButtons()
{
    CUIntArray selected;
    // The state is 2 with result columns selected, 1 on an ascending sort column, 0 on a
    // descending one and -1 with no selection. A selection in the columns list wins over one in
    // the sorted list, just as it does in OnOrder.
    int state = -1;
    if (m_columns->GetSelections(selected) > 0) {
        state = 2;
    } else if (const int sort = SelectedSortColumn(); sort >= 0) {
        const DulSortColumn* column = m_statement.OrderByClause().GetColumnAt(sort);
        state = column != nullptr && column->IsAscending() ? 1 : 0;
    }
    auto* ascending = GetDlgItem<QPushButton>(IDC_ASCENDING);
    auto* descending = GetDlgItem<QPushButton>(IDC_DESCENDING);
    // A sort column offers only the direction it does not have yet: state 1 leaves Descending
    // enabled and state 0 leaves Ascending. New columns can take either.
    ascending->setEnabled(state == 2 || state == 0);
    descending->setEnabled(state == 2 || state == 1);
    if (state >= 0) {
        // Enter should press a button that is enabled, so Descending is the default for state 1
        // and Ascending for 0 and 2. The other one gives up the role first.
        QPushButton* preferred = state == 1 ? descending : ascending;
        (preferred == ascending ? descending : ascending)->setDefault(false);
        preferred->setDefault(true);
    }
    m_toolBar.UpdateBar();
}

void KvlSortPage::OnSelchangeOrderedColumns()
{
    if (SelectedSortColumn() >= 0) {
        // Only one list should show a selection. The signals are blocked while the other is
        // cleared, so EnableButtons runs once, after both lists are settled.
        const QSignalBlocker quiet(m_columns->selectionModel());
        m_columns->clearSelection();
    }
    EnableButtons();
}

void KvlSortPage::OnDoubleClickColumns(const QModelIndex& index)
{
    if (!index.isValid())
        return;
    // The list allows several selected rows, so the selection is cut down to the clicked one
    // before OnOrder adds what is selected.
    m_columns->clearSelection();
    m_columns->SetSel(index.row(), TRUE);
    OnOrder(IDC_ASCENDING);
}

void KvlSortPage::OnDoubleClickSorted(const QModelIndex& index)
{
    if (index.isValid())
        m_sorted->SetCurSel(index.row());
    // With a callback the double-click opens the properties. Without one it reverses the
    // direction.
    if (m_callback != nullptr) {
        OnProperties();
        return;
    }
    const int sort = SelectedSortColumn();
    // ReplaceColumn expects the descending flag, so passing IsAscending turns the direction round:
    // an ascending column passes nonzero and becomes descending.
    if (const DulSortColumn* column = m_statement.OrderByClause().GetColumnAt(sort); sort >= 0 && column != nullptr)
        ReplaceColumn(column->IsAscending());
}

// Adds the selected result columns to the clause with the given direction. With none selected it
// changes the direction of the selected sort column instead.
void KvlSortPage::OnOrder(int id)
{
    const int descending = id == IDC_DESCENDING ? 1 : 0;
    CUIntArray selected;
    const int count = m_columns->GetSelections(selected);
    if (count <= 0) {
        ReplaceColumn(descending);
        return;
    }
    const int at = InsertIndex(*m_sorted);
    std::vector<int> rows;
    for (int k = 0; k < count; ++k)
        rows.push_back(static_cast<int>(selected[k]));
    // Ascending row order keeps the columns in the order the user sees them, and the deletion from
    // the end further down depends on it.
    std::sort(rows.begin(), rows.end());
    std::vector<int> positions;
    // Positions are read from the items up front, while the rows still exist and their numbers are
    // valid.
    for (int row : rows)
        positions.push_back(static_cast<KvlMultiStringListItem*>(m_columns->GetListItem(row))->GetPhysicalOrder());
    m_columns->clearSelection();
    DulOrderByClause& orderBy = m_statement.OrderByClause();
    for (size_t k = 0; k < positions.size(); ++k) {
        const DulResultColumn* column = ResultColumn(positions[k]);
        // Each column goes in behind the one before. With at = 1 and positions 0 and 2, result
        // column 0 becomes sort column 1 and result column 2 becomes sort column 2.
        const DulSqlError* error = orderBy.AddColumn(column, descending, at + static_cast<int>(k));
        if (column == nullptr || error->HasError()) {
            // The columns added before the failure stay sorted: both lists
            // show the clause as it now is.
            if (k > 0)
                RebuildLists();
            if (column != nullptr)
                ShowSortError(*error, this);
            EnableButtons();
            return;
        }
        // Set after each column, so the page also counts as modified when a later column fails.
        SetModified(TRUE);
    }
    // The clause is complete by now, so each new row is read from it and inserted at the index its
    // column has there.
    for (size_t k = 0; k < positions.size(); ++k)
        GetListItemText(at + static_cast<int>(k), *m_sorted);
    // Deleted from the highest row down so that the remaining numbers stay valid. With rows 1 and
    // 3, deleting 1 first would turn row 3 into row 2.
    for (auto row = rows.rbegin(); row != rows.rend(); ++row)
        KvlListDeleteItem(*m_columns, *row);
    m_sorted->setFocus();
    m_sorted->SetCurSel(at);
    OnSelchangeOrderedColumns();
}

void KvlSortPage::RebuildLists()
{
    // Both lists are read from the statement again, for the case where only some of the selected
    // columns were added.
    InitializeColumnsList();
    FillSortedList();
}

// Changes the direction of the selected sort column in place and updates that row's text and
// image, so the row keeps its index and its selection. Does nothing without a selection.
void KvlSortPage::ReplaceColumn(int descending)
{
    const int sort = SelectedSortColumn();
    if (sort < 0)
        return;
    DulOrderByClause& orderBy = m_statement.OrderByClause();
    if (descending)
        orderBy.SetColumnSortDescendingAt(sort);
    else
        orderBy.SetColumnSortAscendingAt(sort);
    if (auto* item = static_cast<KvlMultiStringListItem*>(m_sorted->GetListItem(sort)))
        item->ReplaceField(builder_texts::Text(descending ? kDescendingText : kAscendingText), 2);
    KvlListChangeImage(*m_sorted, descending ? kDescendingImage : kAscendingImage, sort);
    SetModified(TRUE);
    KvlListRedrawItemText(*m_sorted, sort);
    m_sorted->setFocus();
    EnableButtons();
}

void KvlSortPage::OnRemove()
{
    const int sort = SelectedSortColumn();
    if (sort < 0)
        return;
    // The clause and the list drop the same index together, which keeps rows and sort columns
    // matched.
    m_statement.OrderByClause().DeleteColumnAt(sort);
    KvlListDeleteItem(*m_sorted, sort);
    const int rows = m_sorted->GetItemCount();
    // The selection stays at the same index or moves to the new last row. Removing row 2 of three
    // leaves two rows and selects min(2, 1) = 1. An empty list passes the focus to the columns.
    if (rows > 0)
        m_sorted->SetCurSel(std::min(sort, rows - 1));
    else
        m_columns->setFocus();
    // The removed column is free to be sorted on again, so the other list is rebuilt to include
    // it.
    InitializeColumnsList();
    SetModified(TRUE);
    EnableButtons();
}

void KvlSortPage::OnArrange(UINT id)
{
    const int sort = SelectedSortColumn();
    const int rows = m_sorted->GetItemCount();
    const bool down = id == KvlDlgToolBar::kMoveDown;
    // Nothing moves without a selection, from the last row down or from the first row up.
    if (sort < 0 || (down ? sort + 1 >= rows : sort == 0))
        return;
    OnMoveColumn(sort, down ? sort + 1 : sort - 1);
}

// Moves a sort column so that it ends up at index to, in the list and the clause alike. Equal or
// out-of-range indexes change nothing, and the result is 1 in either case.
int KvlSortPage::OnMoveColumn(int from, int to)
{
    DulOrderByClause& orderBy = m_statement.OrderByClause();
    const int rows = m_sorted->GetItemCount();
    if (from == to || from < 0 || to < 0 || from >= rows || to >= rows)
        return 1;
    // MoveItem takes the row to insert before, counted while the item is still in place, but the
    // clause counts after the removal. Moving 1 to 3 therefore calls MoveItem(1, 4) and
    // AddColumn(column, 3); moving 3 to 1 uses 1 for both.
    m_sorted->MoveItem(from, from < to ? to + 1 : to);
    DulSortColumn* column = orderBy.RemoveColumnAt(from);
    // A removed column belongs to this method until the clause takes it back, so it is deleted
    // when AddColumn fails.
    if (column != nullptr && orderBy.AddColumn(column, to)->HasError())
        delete column;
    SetModified(TRUE);
    m_sorted->viewport()->update();
    m_toolBar.UpdateBar();
    return 1;
}

void KvlSortPage::OnProperties()
{
    const int sort = SelectedSortColumn();
    // The callback gets the index into the ORDER BY clause, which is the same as the selected row.
    if (m_callback != nullptr && sort >= 0)
        m_callback(m_statement, static_cast<unsigned long>(sort), KvWnd(this));
}

void KvlSortPage::OnChangeLimit(int id)
{
    auto* count = GetDlgItem<QLineEdit>(IDC_ROW_COUNT);
    // The count can be edited only while a limit is chosen. Its text is kept when the limit is
    // switched off.
    count->setEnabled(id == IDC_LIMIT);
    if (id == IDC_LIMIT)
        count->setFocus();
    SetModified(TRUE);
}

BOOL KvlSortPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The high word is compared too, so a command that carries a notification code there falls
    // through to the base class.
    switch (static_cast<UINT>(wParam)) {
    case IDC_ASCENDING:
    case IDC_DESCENDING: OnOrder(static_cast<int>(wParam)); return TRUE;
    case KvlDlgToolBar::kRemove: OnRemove(); return TRUE;
    case KvlDlgToolBar::kProperties: OnProperties(); return TRUE;
    case KvlDlgToolBar::kMoveUp:
    case KvlDlgToolBar::kMoveDown: OnArrange(static_cast<UINT>(wParam)); return TRUE;
    default: return KvlPropertyPage::OnCommand(wParam, lParam);
    }
}

// The bar's states: 1 enables, 2 disables.
int KvlSortPage::CommandState(UINT id) const
{
    // Derived from the selected row and the row count alone, so the bar needs an update whenever
    // either changes.
    return KvlDlgToolBar::ListCommandState(id, SelectedSortColumn(), m_sorted->GetItemCount());
}

bool KvlSortPage::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        const unsigned id = message->Message();
        if (id == UM_MOVEITEM) {
            // The low word is the row to move and the high word its target: 0x00020000 moves row 0
            // to row 2.
            const auto rows = static_cast<unsigned>(message->LParam());
            message->SetResult(OnMoveColumn(static_cast<int>(rows & 0xFFFF), static_cast<int>((rows >> 16) & 0xFFFF)));
            return true;
        }
        if (id == UM_ADDITEM) {
            // A dropped item is handled like a double-click in the columns list: what is selected
            // there is added in ascending order.
            OnOrder(IDC_ASCENDING);
            message->SetResult(1);
            return true;
        }
        // The bar asks for the state of its commands by message, and CommandState supplies the
        // answer.
        if (KvlDlgToolBar::AnswerCommandState(*message, [this](UINT command) { return CommandState(command); }))
            return true;
    }
    return KvlPropertyPage::event(event);
}

void KvlSortPage::showEvent(QShowEvent* event)
{
    KvlPropertyPage::showEvent(event);
    // The bar is brought up to date on each showing, after the base class has handled the event.
    m_toolBar.UpdateBar();
}
