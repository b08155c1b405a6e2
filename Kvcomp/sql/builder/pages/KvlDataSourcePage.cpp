// KvlDataSourcePage: the page itself; the move of a statement is in
// KvlDataSourceMove.cpp.
#include "KvlDataSourcePage.h"

#include "BuilderTexts.h"
#include "DulColumnWidths.h"
#include "DulDataSource.h"
#include "DulDataSourceManager.h"
#include "DulDataSourceReference.h"
#include "DulMessageBox.h"
#include "DulSelectStatement.h"
#include "KvlDialogAttributes.h"
#include "KvlMultiStringListItem.h"
#include "KvlPropertySheet.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"

#include <KvQtString.h>
#include <KvWnd.h>

#include <QCursor>
#include <QHeaderView>
#include <QLabel>
#include <QVBoxLayout>

namespace {

// Shows the data sources of the statement's manager and moves the statement when the page is left
// on a different row. OnInitDialog fills the list and selects the row the statement uses;
// OnKillActive then confirms a change, calls SetDataSource and asks OnApply, and if one of these
// says no, Refuse selects the last accepted row again. m_currentRow is the row that needs no move,
// and -1 forces one, while m_committedRow keeps the text to return to. m_defaultRow is 1 when the
// extra default row is shown, which also makes it the index of the first named source.
const unsigned kDefaultDataSource = 18002;
const unsigned kDataSourceMissing = 18035;
const unsigned kConfirmChange = 18036;
const unsigned kNoDataSources = 22081;
const char kWidthsKey[] = "DataSource";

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

// The host system of a data source of the suite's own driver; empty for others.
CString OwnSystem(const DulDataSource& source)
{
    CString system;
    // A failed query leaves the system empty, so AddRows skips such a source when AS400only is
    // set.
    if (source.IsKestrovaOdbcDataSource() && source.GetKestrovaOdbcSystem(system) == 0)
        system.Empty();
    return system;
}

void Fill(CUIntArray& array, std::initializer_list<UINT> values)
{
    for (UINT value : values)
        array.Add(value);
}

} // namespace

KvlDataSourcePage::KvlDataSourcePage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     const CWnd* messageOwner)
    : KvlPropertyPage(IDD), m_attributes(attributes), m_statement(statement), m_messageOwner(messageOwner),
      m_list(new KvlQueryListCtrl(this))
{
    m_list->setObjectName(QString::number(IDC_DATA_SOURCES));
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->AddColumnIndex(0);
    m_list->AddColumnIndex(1);
    m_list->SetSort(KvlQueryListCtrl::Ascending | KvlQueryListCtrl::Descending);
    m_list->SetCurrentOrder(KvlQueryListCtrl::Ascending);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(KvControl<QLabel>(this, IDC_DATA_SOURCES_LABEL));
    layout->addWidget(m_list);
    // Another row can change which pages are valid, so the sheet checks them at once, before the
    // statement itself has moved.
    connect(m_list->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
        SetModified(TRUE);
        if (KvlPropertySheet* sheet = BuilderSheet())
            sheet->ValidatePages();
    });
    connect(m_list, &QAbstractItemView::doubleClicked, this, [this] { OnDoubleClick(); });
}

KvlDataSourcePage::~KvlDataSourcePage()
{
    // The columns get their headings and widths in OnInitDialog; a page that was not initialized
    // has no widths worth keeping.
    if (IsInitialized())
        StoreColumnWidths(*m_list, kWidthsKey, 2, 0, 0, 0);
    // The list holds plain pointers to items that m_rows owns. The members are destroyed before
    // the base class deletes the child widgets, so the model has to drop the pointers first.
    m_list->Model()->Clear();
}

BOOL KvlDataSourcePage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    CUIntArray headings, widths;
    Fill(headings, {kNameHeading, kDescriptionHeading});
    Fill(widths, {203, 239});
    SetListHeading(*m_list, headings, kWidthsKey, widths, 0, 0, 0);
    m_list->RegisterDropTarget(true);
    m_list->SetDragType(KvlQueryListCtrl::ToOtherLists);
    DulDataSourceManager* manager = m_statement.GetDataSourceManager();
    if (manager == nullptr || manager->NumberOfDataSources() == 0) {
        DulMessageBox(builder_texts::Text(kNoDataSources), MB_OK, KvWnd(this));
        return FALSE;
    }
    // The rows must be in place and sorted before StartRow, which searches the list and relies on
    // m_defaultRow.
    AddRows();
    SelectRow(StartRow());
    m_committedRow = RowName(SelectedRow());
    m_noTables = HasTables(m_statement) ? 0 : 1;
    // StartRow has just set m_currentRow, so this has to follow it. With -1 no row matches in
    // OnKillActive, and the statement goes through SetDataSource even if the user leaves the
    // selection alone.
    if (m_attributes.ForceValidate() || m_noTables)
        m_currentRow = -1;
    // The selection handler marks the page as changed, so the flag is cleared last, after the
    // start row is selected.
    SetModified(FALSE);
    return TRUE;
}

BOOL KvlDataSourcePage::OnSetActive()
{
    const BOOL shown = KvlPropertyPage::OnSetActive();
    // Tables may have been added on other pages since. From then on a change of data source has to
    // be confirmed.
    if (m_noTables && HasTables(m_statement))
        m_noTables = 0;
    return shown;
}

void KvlDataSourcePage::AddRow(DulDataSource& source, int order)
{
    const CString system = OwnSystem(source);
    CStringArray texts;
    texts.Add(source.DataSourceName());
    CString description = source.DataSourceDescription();
    // A description "Payroll" on system HOST1 reads "Payroll (HOST1)".
    if (!system.IsEmpty())
        description += " (" + system + ")";
    texts.Add(description);
    m_rows.push_back(std::make_unique<KvlDataSourceListItem>(
        texts, order, source.IsKestrovaOdbcDataSource() ? kOwnDriverImage : kOtherDriverImage));
    m_list->InsertItem(m_rows.back().get(), -1);
}

// The default row first, then the data sources by name; with AS400only,
// only host systems of the suite's own driver.
void KvlDataSourcePage::AddRows()
{
    DulDataSourceManager* manager = m_statement.GetDataSourceManager();
    DulDataSource* defaultSource = nullptr;
    manager->DataSource(manager->DefaultDataSourceIndex(), defaultSource);
    m_defaultRow = 0;
    // Without a usable default source the row is left out and m_defaultRow stays 0, so the named
    // sources start at row 0.
    if (m_attributes.ShowDefaultDataSource() && defaultSource != nullptr &&
        (!m_attributes.AS400only() || !OwnSystem(*defaultSource).IsEmpty())) {
        CStringArray texts;
        texts.Add(builder_texts::Text(kDefaultDataSource));
        texts.Add("( " + DefaultName(manager) + " )");
        m_rows.push_back(std::make_unique<KvlDataSourceListItem>(
            texts, 0, defaultSource->IsKestrovaOdbcDataSource() ? kOwnDriverImage : kOtherDriverImage));
        m_list->InsertItem(m_rows.back().get(), -1);
        m_defaultRow = 1;
    }
    for (int i = 0; i < manager->NumberOfDataSources(); ++i) {
        DulDataSource* source = nullptr;
        if (!DulSucceeded(manager->DataSource(i, source)) || source == nullptr)
            continue;
        if (m_attributes.AS400only() && OwnSystem(*source).IsEmpty())
            continue;
        // The order value leaves room for the default row: the first source gets 1 when that row
        // is shown and 0 when it is not.
        AddRow(*source, i + m_defaultRow);
    }
    // Sorted by name as a heading click would, the next click the other way.
    emit m_list->header()->sectionClicked(0);
    // Every name whole, however long, and never narrower than kept.
    const int kept = m_list->columnWidth(0);
    m_list->resizeColumnToContents(0);
    m_list->setColumnWidth(0, std::max(kept, m_list->columnWidth(0)));
}

// Returns the row to select and sets m_currentRow to the row that matches the statement's present
// link, or to -1 when leaving the page must move the statement. The two can differ.
int KvlDataSourcePage::StartRow()
{
    const CString reference = ReferenceName(m_statement);
    const CString defaultName = DefaultName(m_statement.GetDataSourceManager());
    if (m_defaultRow != 0 && UsesDefault(m_statement)) {
        // If the reference names SALES while the default is now TEST, row 0 is selected but
        // m_currentRow is -1, so leaving the page links the statement anew. If the names agree,
        // ignoring case, both are 0.
        m_currentRow = reference.CompareNoCase(defaultName) == 0 ? 0 : -1;
        return 0;
    }
    if (UsesDefault(m_statement) || reference.IsEmpty()) {
        // There is no default row to select here, so the default source's own row is used, or the
        // first row when that source is not listed.
        const int row = FindRow(defaultName);
        m_currentRow = reference.CompareNoCase(defaultName) == 0 ? row : -1;
        return row < 0 ? 0 : row;
    }
    // A source that is not listed leaves -1 here. The first row is then selected, and leaving the
    // page on it moves the statement there.
    m_currentRow = FindRow(reference);
    if (m_currentRow >= 0)
        return m_currentRow;
    if (m_attributes.ConfirmDataSourceChanges()) {
        DulMessageBox(builder_texts::Text(kDataSourceMissing, reference), MB_OK, const_cast<CWnd*>(m_messageOwner));
        activateWindow();
    }
    return 0;
}

int KvlDataSourcePage::FindRow(const CString& name) const
{
    // Starts behind the default row, whose text is a label and not the name of a source.
    for (int row = m_defaultRow; row < m_list->GetItemCount(); ++row)
        if (CString(m_list->GetListItem(row)->GetString()).CompareNoCase(name) == 0)
            return row;
    return -1;
}

int KvlDataSourcePage::SelectedRow() const
{
    return m_list->GetCurSel();
}

void KvlDataSourcePage::SelectRow(int row)
{
    m_list->SetCurSel(row);
}

CString KvlDataSourcePage::RowName(int row) const
{
    if (row < 0 || row >= m_list->GetItemCount())
        return CString();
    const CString name = m_list->GetListItem(row)->GetString();
    // The default row gives an empty name, which FindSource takes as the default source. The text
    // is compared only when that row is shown, so otherwise a source with the same name keeps it.
    return m_defaultRow != 0 && name == builder_texts::Text(kDefaultDataSource) ? CString() : name;
}

void KvlDataSourcePage::OnDoubleClick()
{
    m_list->SelectItemWithCursor();
    KvlPropertySheet* sheet = BuilderSheet();
    if (SelectedRow() < 0 || sheet == nullptr)
        return;
    // On the last page a double click confirms the sheet. With four pages, index 3 presses OK and
    // index 0 goes on to page 1.
    if (sheet->GetActiveIndex() == sheet->GetPageCount() - 1)
        sheet->PressOK();
    else
        sheet->SetActivePage(sheet->GetActiveIndex() + 1);
}

BOOL KvlDataSourcePage::Refuse()
{
    // The default row can be remembered in two ways: OnInitDialog stores it through RowName as an
    // empty string, OnKillActive stores its visible text. The first test finds the text, the
    // second the empty string.
    for (int row = 0; row < m_list->GetItemCount(); ++row)
        if (CString(m_list->GetListItem(row)->GetString()) == m_committedRow ||
            (m_committedRow.IsEmpty() && RowName(row).IsEmpty()))
            SelectRow(row);
    m_list->setFocus();
    return FALSE;
}

// A new row moves the statement; the page's apply then has its say, and a
// refusal moves the statement back.
BOOL KvlDataSourcePage::OnKillActive()
{
    const int row = SelectedRow();
    if (row < 0) {
        DulMessageBox(builder_texts::Text(kNoDataSources), MB_OK, KvWnd(this));
        return FALSE;
    }
    // The statement is already linked to this row, so there is nothing to confirm, move or apply.
    if (row == m_currentRow)
        return KvlPropertyPage::OnKillActive();
    BeginWaiting();
    DulDataSourceManager* manager = m_statement.GetDataSourceManager();
    // Has to be read before SetDataSource changes the reference. It is emptied for the default
    // source and for a name the manager no longer knows, so that going back then means the default
    // source.
    CString previous = ReferenceName(m_statement);
    if (UsesDefault(m_statement) || manager == nullptr || !manager->DataSourceExists(previous))
        previous.Empty();
    CString chosen = RowName(row);
    // A statement without tables has no links to lose and is moved without a question. Each return
    // from here on has to end the waiting state first.
    if (!m_noTables && m_attributes.ConfirmDataSourceChanges() &&
        DulMessageBox(builder_texts::Text(kConfirmChange), MB_YESNO, KvWnd(this)) != IDYES) {
        EndWaiting();
        return Refuse();
    }
    if (!SetDataSource(m_attributes, m_statement, chosen, KvWnd(this))) {
        EndWaiting();
        return Refuse();
    }
    // Apply runs after the move because the callback judges the statement as linked to the new
    // source.
    if (!OnApply()) {
        SetDataSource(m_attributes, m_statement, previous, KvWnd(this));
        EndWaiting();
        return Refuse();
    }
    // The move and the apply cover the whole statement, so the changed mark is cleared on each
    // page, not just on this one.
    if (KvlPropertySheet* sheet = BuilderSheet())
        for (int i = 0; i < sheet->GetPageCount(); ++i)
            sheet->GetPage(i)->SetModified(FALSE);
    EndWaiting();
    // Recorded only after both the move and the apply succeeded, so Refuse does not return to a
    // row that was turned down.
    m_currentRow = row;
    m_committedRow = m_list->GetListItem(row)->GetString();
    return KvlPropertyPage::OnKillActive();
}

BOOL KvlDataSourcePage::OnApply()
{
    // A nonzero answer from the callback accepts the statement. OnKillActive depends on this
    // result to decide whether the move stands.
    return m_attributes.Apply(m_statement, m_attributes.ApplyParam(), KvWnd(this)) != 0 ? TRUE : FALSE;
}
