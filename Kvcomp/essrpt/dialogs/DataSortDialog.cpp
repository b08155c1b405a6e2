/*
 * Lets a user choose the columns a report is sorted by, a direction for each, and a row group. One
 * grid offers the columns and the other holds the chosen keys; selecting in one clears the other,
 * and the selection decides which buttons are enabled. A key's column and direction are stored in
 * its heading item, so there is no second list to keep in step. The caller's sort order is read in
 * OnInitDialog and written only in OnOK.
 */
#include "DataSortDialog.h"

#include "EssGroupChoice.h"
#include "EssRptDialogTexts.h"
#include "EssRptModule.h"
#include "EssRptTexts.h"
#include "EssbaseRestriction.h"
#include "EssbaseResultSet.h"
#include "ResultGridCtrl.h"

#include <KvQtString.h>
#include <KvResourceModule.h>
#include <KvlMessageBox.h>

#include <QComboBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Holds the column number counted after the row headers, the same numbering the column grid uses.
constexpr int kColumnRole = Qt::UserRole;
constexpr int kAscendingRole = Qt::UserRole + 1;
constexpr unsigned kAscendingIcon = 152;
constexpr unsigned kDescendingIcon = 153;

QIcon DirectionIcon(bool ascending)
{
    return QIcon(QPixmap::fromImage(
        KvResources::LoadBitmap(EssRptTexts::Module(), ascending ? kAscendingIcon : kDescendingIcon)));
}

} // namespace

DataSortDialog::DataSortDialog(const EssbaseResultSet* result, EssbaseOrderBy& orderBy, EssbaseTopBottom& topBottom,
                               QWidget* parent)
    : CDialog(IDD, parent), m_result(result), m_orderBy(orderBy), m_topBottom(topBottom),
      m_columns(KvControl<ResultGridCtrl>(this, IDC_COLUMNS)), m_keys(KvControl<ResultGridCtrl>(this, IDC_KEYS)),
      m_group(KvControl<QComboBox>(this, IDC_GROUP))
{
    SetTextSource(&EssRptDialogTexts::Source());
    auto* grids = new QGridLayout;
    grids->addWidget(KvControl<QLabel>(this, IDC_COLUMNS_LABEL), 0, 0);
    grids->addWidget(m_columns, 1, 0, 3, 1);
    auto* buttons = new QVBoxLayout;
    for (int id : {IDC_ASCENDING, IDC_DESCENDING, IDC_REMOVE})
        buttons->addWidget(KvControl<QPushButton>(this, id));
    buttons->addStretch();
    grids->addLayout(buttons, 1, 1);
    grids->addWidget(KvControl<QLabel>(this, IDC_KEYS_LABEL), 4, 0);
    grids->addWidget(m_keys, 5, 0);
    auto* group = new QHBoxLayout;
    group->addWidget(KvControl<QLabel>(this, IDC_GROUP_LABEL));
    group->addWidget(m_group, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(grids);
    layout->addLayout(group);
    layout->addLayout(KvButtonRow(this, {IDOK, IDCANCEL}));
    // Dragging a heading changes only its visual position. The key indexes used in this class are
    // logical ones and stay the same, so OnRemove and OnOK translate between the two.
    m_keys->horizontalHeader()->setSectionsMovable(true);
    connect(m_keys->horizontalHeader(), &QHeaderView::sectionClicked, this,
            [this](int key) { OnHeadingClicked(key); });
}

BOOL DataSortDialog::OnInitDialog()
{
    CDialog::OnInitDialog();
    m_prefix = KvToQString(EssRptTexts::Load(kEssRptColumnPrefix));
    if (m_result != nullptr)
        m_columns->Fill(m_prefix, *m_result, true);
    EssGroupChoice::Fill(m_group, m_result, m_orderBy.rowGroup);
    const int rowHeaders = m_result != nullptr ? m_result->GetRowHeaderCount() : 0;
    // Stored keys count the row headers too: with 2 of them, stored column 3 becomes 1 here. Going
    // through MakeKey applies the same rules to stored keys as to new ones.
    for (const EssbaseSortColumn& key : m_orderBy.columns)
        MakeKey(key.column - rowHeaders, key.ascending);
    for (int id : {IDC_ASCENDING, IDC_DESCENDING, IDC_REMOVE})
        GetDlgItem(id)->setEnabled(false);
    return TRUE;
}

bool DataSortDialog::IsCalculated(int n) const
{
    // ColumnKind needs somewhere to put an index; only the kind it returns matters here.
    int index = 0;
    return m_result != nullptr &&
           m_result->ColumnKind(m_result->GetRowHeaderCount() + n, true, index) == EssbaseResultSet::kCalculated;
}

int DataSortDialog::KeyOf(int n) const
{
    for (int key = 0; key < m_keys->ColumnCount(); ++key)
        if (m_keys->horizontalHeaderItem(key)->data(kColumnRole).toInt() == n)
            return key;
    return -1;
}

bool DataSortDialog::IsAscending(int key) const
{
    return m_keys->horizontalHeaderItem(key)->data(kAscendingRole).toBool();
}

void DataSortDialog::SetDirection(int key, bool ascending)
{
    QTableWidgetItem* heading = m_keys->horizontalHeaderItem(key);
    heading->setData(kAscendingRole, ascending);
    // The icon is for display only; IsAscending reads the stored role, so both are set together
    // here.
    heading->setIcon(DirectionIcon(ascending));
}

// A calculated column is ranked by the engine, not the server: it can only sort alone.
void DataSortDialog::MakeKey(int n, bool ascending)
{
    // A column can be a key only once, so asking for it again just changes its direction. Because
    // this comes before the refusals below, a lone calculated key can still be turned round.
    const int existing = KeyOf(n);
    if (existing >= 0) {
        SetDirection(existing, ascending);
        return;
    }
    // Refuses a calculated column next to other keys, and any further key next to a calculated
    // one. A missing result or a row header, which has a negative n, is passed over without a
    // message.
    if (m_result == nullptr || n < 0 || (IsCalculated(n) && m_keys->ColumnCount() > 0) || m_calculatedKey) {
        if (m_result != nullptr && n >= 0)
            KvlMessageBox(this, EssRptTexts::Load(kEssRptCalculatedKeyAlone), EssRptModule::ApplicationName(),
                          MB_OK | MB_ICONWARNING);
        return;
    }
    const int key = m_keys->ColumnCount();
    m_keys->AddColumn(m_prefix, *m_result, n, true);
    // If no column was added there is no heading item at this index to store anything in.
    if (m_keys->ColumnCount() == key)
        return;
    m_keys->horizontalHeaderItem(key)->setData(kColumnRole, n);
    SetDirection(key, ascending);
    // Looking at the newest key is enough, since a calculated one is accepted only into an empty
    // grid.
    m_calculatedKey = IsCalculated(n);
}

void DataSortDialog::OnDirection(bool ascending)
{
    const int column = m_columns->GetSelectedColumn();
    const int key = m_keys->GetSelectedColumn();
    // A selection in the column grid comes first and adds a key or changes the one it has;
    // otherwise the selected key is changed.
    if (column >= 0)
        MakeKey(column, ascending);
    else if (key >= 0)
        SetDirection(key, ascending);
    UpdateButtons();
}

void DataSortDialog::OnRemove()
{
    const int key = m_keys->GetSelectedColumn();
    if (key < 0)
        return;
    // Read before the removal so that the selection can go to the key that takes its place on
    // screen. With three keys, removing the one shown at 1 selects the next, now at 1; removing
    // the one at 2 selects position 1, now the last.
    const int shownAt = m_keys->horizontalHeader()->visualIndex(key);
    m_keys->RemoveColumn(key);
    // A calculated key stands alone, so what is left holds none.
    m_calculatedKey = false;
    if (m_keys->ColumnCount() == 0) {
        // Removing the last column leaves a table's rows in place, so they are cleared separately.
        m_keys->setRowCount(0);
        m_keys->SetSelectedColumn(-1);
        GetDlgItem(IDC_REMOVE)->setEnabled(false);
    } else {
        m_keys->SetSelectedColumn(m_keys->horizontalHeader()->logicalIndex(
            std::min(shownAt, m_keys->ColumnCount() - 1)));
    }
    UpdateButtons();
}

void DataSortDialog::OnGridSelected(const ResultGridCtrl* grid)
{
    ResultGridCtrl* other = grid == m_columns ? m_keys : m_columns;
    other->SetSelectedColumn(-1);
    GetDlgItem(IDC_REMOVE)->setEnabled(grid == m_keys && m_keys->GetSelectedColumn() >= 0);
    UpdateButtons();
}

void DataSortDialog::OnHeadingClicked(int key)
{
    if (key < 0 || key >= m_keys->ColumnCount())
        return;
    // Qt reports the logical index of the clicked heading, so the right key is turned round even
    // after headings were dragged.
    SetDirection(key, !IsAscending(key));
    GetDlgItem(IDC_REMOVE)->setEnabled(true);
    UpdateButtons();
}

// With a key concerned only the other direction is offered.
void DataSortDialog::UpdateButtons()
{
    int key = m_keys->GetSelectedColumn();
    // A selected column that is already a key is treated as that key: if it sorts ascending, only
    // descending is offered. A column that is no key yet leaves both directions open.
    if (key < 0 && m_columns->GetSelectedColumn() >= 0)
        key = KeyOf(m_columns->GetSelectedColumn());
    GetDlgItem(IDC_ASCENDING)->setEnabled(key < 0 || !IsAscending(key));
    GetDlgItem(IDC_DESCENDING)->setEnabled(key < 0 || IsAscending(key));
}

bool DataSortDialog::event(QEvent* event)
{
    auto* message = KvWindowMessage::From(event);
    if (message == nullptr || (message->Message() != ResultGridCtrl::kColumnSelected &&
                               message->Message() != ResultGridCtrl::kColumnDoubleClicked))
        return CDialog::event(event);
    // The message carries a pointer to the notification, whose hwndFrom tells which of the two
    // grids sent it.
    const auto* notify = reinterpret_cast<const EssGridNotify*>(message->WParam());
    const auto* grid = static_cast<const ResultGridCtrl*>(notify->hdr.hwndFrom);
    if (message->Message() == ResultGridCtrl::kColumnSelected)
        OnGridSelected(grid);
    else if (grid == m_columns && KeyOf(notify->iSubItem) < 0)
        MakeKey(notify->iSubItem, false);
    message->SetResult(1);
    return true;
}

BOOL DataSortDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<int>(wParam)) {
    case IDC_ASCENDING:
        OnDirection(true);
        return TRUE;
    case IDC_DESCENDING:
        OnDirection(false);
        return TRUE;
    case IDC_REMOVE:
        OnRemove();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void DataSortDialog::OnOK()
{
    m_orderBy.columns.clear();
    const int rowHeaders = m_result != nullptr ? m_result->GetRowHeaderCount() : 0;
    // Walks the headings as shown from left to right, so the order the user dragged them into
    // becomes the order of the sort keys.
    for (int shown = 0; shown < m_keys->ColumnCount(); ++shown) {
        const int key = m_keys->horizontalHeader()->logicalIndex(shown);
        const int n = m_keys->horizontalHeaderItem(key)->data(kColumnRole).toInt();
        // Adds the row headers back, the reverse of OnInitDialog: column 1 with 2 row headers is
        // stored as 3.
        m_orderBy.columns.push_back({rowHeaders + n, IsAscending(key)});
    }
    // Without keys both row groups keep their old values. Otherwise item 0 is stored as -1, and
    // the top or bottom restriction is given the same group as the sort.
    if (!m_orderBy.columns.empty()) {
        m_orderBy.rowGroup = m_group->currentIndex() - 1;
        if (m_topBottom.rowGroup != m_orderBy.rowGroup)
            m_topBottom.rowGroup = m_orderBy.rowGroup;
    }
    EndDialog(IDOK);
}
