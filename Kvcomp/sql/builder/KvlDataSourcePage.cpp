// KvlDataSourcePage: the page itself; the move of a statement is in
// KvlDataSourceMove.cpp.
#include "KvlDataSourcePage.h"

#include "BuilderTexts.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlSubQuery.h"

#include <KvQtString.h>
#include <KvWnd.h>

#include <QHeaderView>
#include <QLabel>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace {

// Shows the known data sources in a two-column list and moves the statement when the page is left
// with another row selected. OnInitDialog fills the list, and StartRow works out both the row to
// select and m_currentRow, the row the statement already stands on. OnKillActive compares the
// selection with m_currentRow to decide whether SetDataSource and the apply callback have to run.
// m_defaultRow, 0 or 1, is the number of default rows and so also the index of the first real data
// source.
const unsigned kDefaultDataSource = 18002;
const unsigned kDataSourceMissing = 18035;
const unsigned kNoDataSources = 22081;

CString ReferenceName(const DulSelectStatement& statement)
{
    const DulDataSourceReference* reference = statement.GetDataSourceAt(0);
    return reference == nullptr ? CString() : (*reference)->Name();
}

bool UsesDefault(const DulSelectStatement& statement)
{
    return statement.GetDataSourceAt(0) != nullptr && statement.UsesDefaultDataSource();
}

bool HasTables(DulSelectStatement& statement)
{
    KvlSubQuery* query = statement.GetSubQueryAt(0);
    return query != nullptr && query->FromClause().GetNumberOfTables() > 0;
}

CString DefaultName(DulDataSourceManager* manager)
{
    CString name;
    manager->DefaultDataSourceName(name);
    return name;
}

} // namespace

KvlDataSourcePage::KvlDataSourcePage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     const CWnd* messageOwner)
    : KvlPropertyPage(IDD), m_attributes(attributes), m_statement(statement), m_messageOwner(messageOwner),
      m_list(KvControl<QTreeWidget>(this, IDC_DATA_SOURCES))
{
    m_list->setColumnCount(2);
    m_list->setRootIsDecorated(false);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCES_LABEL));
    layout->addWidget(m_list);
    connect(m_list, &QTreeWidget::itemSelectionChanged, this, [this] { SetModified(TRUE); });
}

BOOL KvlDataSourcePage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    m_list->setHeaderLabels({LoadString(kNameHeading), LoadString(kDescriptionHeading)});
    DulDataSourceManager* manager = m_statement.GetDataSourceManager();
    // AddRows and StartRow use the manager without testing it, so a missing one has to stop here.
    if (manager == nullptr || manager->NumberOfDataSources() == 0) {
        DulMessageBox(builder_texts::Text(kNoDataSources), MB_OK);
        return FALSE;
    }
    AddRows();
    SelectRow(StartRow());
    // A statement without tables is made to match no row, so leaving the page moves and applies it
    // even when the preselected row is kept.
    if (!HasTables(m_statement))
        m_currentRow = -1;
    // Has to follow SelectRow, whose selection signal marks the page as modified.
    SetModified(FALSE);
    return TRUE;
}

// The default row first, then the data sources by name.
void KvlDataSourcePage::AddRows()
{
    DulDataSourceManager* manager = m_statement.GetDataSourceManager();
    QList<QTreeWidgetItem*> rows;
    for (int i = 0; i < manager->NumberOfDataSources(); ++i) {
        DulDataSource* source = nullptr;
        if (DulSucceeded(manager->DataSource(i, source)) && source != nullptr)
            rows.append(new QTreeWidgetItem({KvToQString(source->DataSourceName()),
                                             KvToQString(source->DataSourceDescription())}));
    }
    // The default row is added after sorting so that it stays at row 0. The comparison is
    // case-sensitive, so Zeta comes before alpha.
    std::sort(rows.begin(), rows.end(), [](auto* a, auto* b) { return a->text(0) < b->text(0); });
    m_defaultRow = m_attributes.ShowDefaultDataSource() ? 1 : 0;
    if (m_defaultRow != 0)
        rows.prepend(new QTreeWidgetItem({KvToQString(builder_texts::Text(kDefaultDataSource)),
                                          KvToQString("( " + DefaultName(manager) + " )")}));
    m_list->addTopLevelItems(rows);
    m_list->resizeColumnToContents(0);  // every name whole, however long
}

int KvlDataSourcePage::StartRow() const
{
    const CString reference = ReferenceName(m_statement);
    const CString defaultName = DefaultName(m_statement.GetDataSourceManager());
    auto* self = const_cast<KvlDataSourcePage*>(this);
    // A statement on the default source starts at the default row, or at that source's own row
    // when no default row is shown. It counts as standing there only if its reference has the same
    // name as the manager's default; if not, m_currentRow is -1 and leaving the page makes the
    // move.
    if (UsesDefault(m_statement) || reference.IsEmpty()) {
        const int row = m_defaultRow != 0 ? 0 : FindRow(defaultName);
        self->m_currentRow = reference.CompareNoCase(defaultName) == 0 ? row : -1;
        return row < 0 ? 0 : row;
    }
    // A source that is not in the list gives -1, and row 0 is offered instead.
    self->m_currentRow = FindRow(reference);
    if (m_currentRow >= 0)
        return m_currentRow;
    if (m_attributes.ConfirmDataSourceChanges())
        DulMessageBox(builder_texts::Text(kDataSourceMissing, reference), MB_OK);
    return 0;
}

int KvlDataSourcePage::FindRow(const CString& name) const
{
    // Skips the default row, whose text is a label and not a data-source name.
    for (int row = m_defaultRow; row < m_list->topLevelItemCount(); ++row)
        if (KvToCString(m_list->topLevelItem(row)->text(0)).CompareNoCase(name) == 0)
            return row;
    return -1;
}

int KvlDataSourcePage::SelectedRow() const
{
    const QList<QTreeWidgetItem*> selected = m_list->selectedItems();
    return selected.isEmpty() ? -1 : m_list->indexOfTopLevelItem(selected.first());
}

void KvlDataSourcePage::SelectRow(int row)
{
    if (QTreeWidgetItem* item = m_list->topLevelItem(row))
        m_list->setCurrentItem(item);
}

CString KvlDataSourcePage::RowName(int row) const
{
    // Row 0 with a default row shown gives an empty name, which SetDataSource takes as the default
    // source.
    if (row < m_defaultRow || row >= m_list->topLevelItemCount())
        return CString();
    return KvToCString(m_list->topLevelItem(row)->text(0));
}

// A new row moves the statement; the page's apply then has its say, and a
// refusal moves the statement back.
BOOL KvlDataSourcePage::OnKillActive()
{
    const int row = SelectedRow();
    if (row < 0) {
        DulMessageBox(builder_texts::Text(kNoDataSources), MB_OK);
        return FALSE;
    }
    if (row == m_currentRow)
        return KvlPropertyPage::OnKillActive();
    // Read before the move, since the reference has a new name afterwards; an empty name leads
    // back to the default source.
    CString previous = UsesDefault(m_statement) ? CString() : ReferenceName(m_statement);
    CString chosen = RowName(row);
    if (!SetDataSource(m_attributes, m_statement, chosen, KvWnd(this)))
        return FALSE;
    if (!OnApply()) {
        SetDataSource(m_attributes, m_statement, previous, KvWnd(this));
        return FALSE;
    }
    // Recorded only after the callback has agreed, so that after a refusal the next attempt runs
    // the move again.
    m_currentRow = row;
    return KvlPropertyPage::OnKillActive();
}

BOOL KvlDataSourcePage::OnApply()
{
    return m_attributes.Apply(m_statement, m_attributes.ApplyParam(), KvWnd(this)) != 0 ? TRUE : FALSE;
}
