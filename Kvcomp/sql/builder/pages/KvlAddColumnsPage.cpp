// KvlAddColumnsPage: the page itself: its controls, activation, the table
// combo and the catalog columns, the aggregate buttons' states, leaving and
// applying. Adding and changing columns is in KvlAddColumnsEdit.cpp, the
// assistants in KvlAddColumnsAssist.cpp, the row texts in KvlAddColumnsRows.cpp.
#include "KvlAddColumnsPage.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoListCtrl.h"
#include "DulColumnWidths.h"
#include "DulMessageBox.h"
#include "DulResultColumn.h"
#include "DulSelectComboBox.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlCatalogListItem.h"
#include "KvlDialogAttributes.h"
#include "KvlListMessages.h"
#include "KvlPagePlaces.h"
#include "KvlPropertySheet.h"
#include "KvlQueryListCtrl.h"
#include "KvlSubQuery.h"

#include <DulCatalogInfo.h>
#include <DulDataSource.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvWnd.h>
#include <KvlListCtrl.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>

namespace {

// Keeps two lists and a table combo in step with the main SELECT of a shared statement, which is
// the real model and is changed directly. Initialisation gives the controls their headings and
// settings; each activation then supplies the data source, matches combo and rows to the statement
// by count, and loads the catalog columns of the chosen table. Selection changes in either list
// end in one routine that works out which buttons make sense. Commands from buttons, toolbar and
// list messages are sent on to handlers, and leaving the page brings the dependent clauses up to
// date.
const char kColumnsWidths[] = "Columns";
const char kAddedWidths[] = "AddedColumns";
const unsigned kEditCodeColumn = 11018;
// The aggregate buttons' labels: "Undo" while the column has the function.
struct AggregateButton {
    int id;
    UINT undoLabel, label;
    DulSelectClause::ColumnFunction function;
};
// EnableAddButtons walks this table to set label and state together. COUNT has no entry, so its
// button keeps its label and stays enabled whatever is selected.
const AggregateButton kAggregates[] = {
    {KvlAddColumnsPage::IDC_AVG, 18024, 18025, DulSelectClause::Average},
    {KvlAddColumnsPage::IDC_SUM, 18026, 18027, DulSelectClause::Sum},
    {KvlAddColumnsPage::IDC_MIN, 18028, 18029, DulSelectClause::Minimum},
    {KvlAddColumnsPage::IDC_MAX, 18030, 18031, DulSelectClause::Maximum},
};

} // namespace

// Attributes and statement are held by reference, so both must outlive the page. The constructor
// builds and wires the controls but loads no data: that waits for OnInitDialog and OnSetActive.
KvlAddColumnsPage::KvlAddColumnsPage(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                     PropertiesCallback callback, unsigned long callbackData)
    : KvlPropertyPage(IDD), m_columns(new DulCatalogInfoListCtrl(this)), m_added(new KvlQueryListCtrl(this)),
      m_tables(new DulSelectComboBox(this)), m_statement(statement), m_attributes(attributes), m_callback(callback),
      m_callbackData(callbackData)
{
    // These three widgets are built directly instead of through KvControl, so their control ids
    // are attached here as decimal object names. Layout places them by the same ids.
    m_tables->setObjectName(QString::number(IDC_TABLES));
    m_columns->setObjectName(QString::number(IDC_COLUMNS));
    m_added->setObjectName(QString::number(IDC_ADDED));
    // Several catalog columns may be chosen and added in one go. The added list below takes a
    // single selection, because SelectedRow and the commands built on it work on one row.
    m_columns->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_columns->setRootIsDecorated(false);
    m_columns->SetSort(KvlQueryListCtrl::InsertionOrder | KvlQueryListCtrl::Ascending | KvlQueryListCtrl::Descending);
    m_columns->SetCurrentOrder(KvlQueryListCtrl::Ascending);
    m_added->setSelectionMode(QAbstractItemView::SingleSelection);
    m_added->setRootIsDecorated(false);
    // Three fields match the three texts ColumnTexts makes, and the five below match the catalog
    // headings. The same counts appear in SetColumnHeading and in the destructor, so change them
    // together.
    for (int field = 0; field < 3; ++field)
        m_added->AddColumnIndex(field);
    for (int field = 0; field < 5; ++field)
        m_columns->AddColumnIndex(field);
    KvControl<QLabel>(this, IDC_TABLES_LABEL)->setBuddy(m_tables);
    KvControl<QLabel>(this, IDC_COLUMNS_LABEL)->setBuddy(m_columns);
    KvControl<QLabel>(this, IDC_ADDED_LABEL)->setBuddy(m_added);
    // In a Qt dialog an auto-default button becomes the default one as soon as it has the focus.
    // Turning that off leaves the choice to EnableAddButtons, which makes Add the default while
    // catalog columns are selected.
    for (int id : {IDC_ADD, IDC_RESULT, IDC_SUM, IDC_AVG, IDC_MIN, IDC_MAX, IDC_COUNT, IDC_EDIT, IDC_NEW})
        KvControl<QPushButton>(this, id)->setAutoDefault(false);
    KvControl<QCheckBox>(this, IDC_DISTINCT);
    // Nothing is selected yet, so the buttons that need a column start disabled. COUNT and New are
    // left out because they work without a selection.
    for (int id : {IDC_ADD, IDC_SUM, IDC_AVG, IDC_MIN, IDC_MAX, IDC_EDIT})
        GetDlgItem(id)->setEnabled(false);
    // This button has exactly the same place as Add in Layout. Hidden and disabled, it neither
    // covers Add nor takes its clicks.
    GetDlgItem(IDC_RESULT)->setVisible(false);
    GetDlgItem(IDC_RESULT)->setEnabled(false);
    // Qt emits clicked for the user's action and not for setChecked, so filling in the box in
    // OnInitDialog does not run the DISTINCT command.
    connect(GetDlgItem<QCheckBox>(IDC_DISTINCT), &QCheckBox::clicked, this, [this] { OnDistinctSelect(); });
    // The activated signal also comes from the user alone. After OnSetActive sets the index in
    // code, it therefore has to call OnSelchangeTablesXc itself.
    connect(m_tables, &QComboBox::activated, this, [this] { OnSelchangeTablesXc(); });
    // Both selection connections are tied to the selection models the lists have now. Giving a
    // list another model later would replace its selection model and leave these handlers
    // unconnected.
    connect(m_columns->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] { EnableAddButtons(); });
    connect(m_added->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { OnSelchangeAddedColumnsLc(); });
    connect(m_columns, &QAbstractItemView::doubleClicked, this, [this] { OnAdd(); });
    connect(m_added, &QAbstractItemView::doubleClicked, this, [this] { OnEdit(); });
    Layout();
}

KvlAddColumnsPage::~KvlAddColumnsPage()
{
    // The lists get their headings and widths in OnInitDialog, so a page that was never opened has
    // no widths worth keeping and must not overwrite the stored ones.
    if (IsInitialized()) {
        ::StoreColumnWidths(*m_added, kAddedWidths, 3, 1, builder_texts::kDescriptionHeading, 0);
        ::StoreColumnWidths(*m_columns, kColumnsWidths, 5, 1, builder_texts::kDescriptionHeading, 0);
    }
    // Removing rows can change the selection, and the selection handlers use the statement, the
    // buttons and the toolbar. The lists are silenced first so that none of this runs during
    // destruction.
    KvlSilenceControls(*this, {m_columns, m_added});
    KvlListDeleteAllItems(*m_added);
}

// The template's places, in dialog units of the page's font.
void KvlAddColumnsPage::Layout()
{
    // Each entry is id, x, y, width, height. The buttons are 14 high and step by 17, which leaves
    // a gap of 3: 41, 58, 75, 92, 109, 126. Edit and New follow after a wider gap, at 150 and 167.
    KvlPlaceControls(*this, {
        {IDC_TABLES_LABEL, 7, 4, 120, 8},  {IDC_TABLES, 7, 14, 160, 12},   {IDC_COLUMNS_LABEL, 7, 31, 100, 8},
        {IDC_COLUMNS, 7, 41, 275, 72},     {IDC_ADD, 289, 41, 54, 14},     {IDC_RESULT, 289, 41, 54, 14},
        {IDC_SUM, 289, 58, 54, 14},        {IDC_AVG, 289, 75, 54, 14},     {IDC_MIN, 289, 92, 54, 14},
        {IDC_MAX, 289, 109, 54, 14},       {IDC_COUNT, 289, 126, 54, 14},  {IDC_ADDED_LABEL, 7, 120, 120, 8},
        {IDC_ADDED, 7, 133, 275, 64},      {IDC_EDIT, 289, 150, 54, 14},   {IDC_NEW, 289, 167, 54, 14},
        {IDC_DISTINCT, 7, 201, 200, 10},
    });
}

BOOL KvlAddColumnsPage::IsValid() const
{
    // Only subquery 0, the main SELECT, is asked, so a table that occurs just in a nested SELECT
    // does not make the page available.
    return m_statement.SubQueryAt(0).FromClause().GetNumberOfTables() > 0 && !m_attributes.OnlyDisplayDataSource();
}

BOOL KvlAddColumnsPage::OnInitDialog()
{
    KvlPropertyPage::OnInitDialog();
    m_toolBar.CreateBoxBar(m_added, m_callback != nullptr);
    // Reduced to 0 or 1 because the row text routines read the setting as bit 0 of a flag word.
    const int described = m_attributes.ShowDescriptions() ? 1 : 0;
    GetDlgItem<QCheckBox>(IDC_DISTINCT)->setChecked(Distinct());
    // Some result columns rule out DISTINCT. The box then still shows the current state but cannot
    // be changed.
    GetDlgItem(IDC_DISTINCT)->setEnabled(!m_statement.SubQueryAt(0).SelectClause().ColumnDisallowsDistinct());
    m_tables->Initialize(&m_statement, DulSelectComboBox::Tables, described);
    m_added->RegisterDropTarget(true);
    m_added->EnableItemMoving(TRUE);
    // The list starts without a data source; OnSetActive supplies it, since the statement's source
    // may differ from one activation to the next.
    m_columns->Initialize(nullptr, DulCatalogRowText::Columns, builder_texts::Text(builder_texts::kNullText),
                          described);
    // The count selects the set of headings, and the keys are the ones the destructor stores the
    // widths under, so both places must use the same pairs.
    SetColumnHeading(*m_columns, 5, kColumnsWidths);
    SetColumnHeading(*m_added, 3, kAddedWidths);
    return TRUE;
}

BOOL KvlAddColumnsPage::OnSetActive()
{
    if (!KvlPropertyPage::OnSetActive())
        return FALSE;
    DulDataSource* source = nullptr;
    // Without a data source the catalog list cannot be filled, so the activation is refused before
    // any control is touched.
    if (!GetSelectDataSource(&m_statement, source) || source == nullptr)
        return FALSE;
    if (source != m_columns->DataSource())
        m_columns->SetDataSource(source);
    const int tables = m_statement.SubQueryAt(0).FromClause().GetNumberOfTables();
    // A combo row stands for a table by its position in the FROM clause, and items are added
    // without any text from here. That is why matching the number of rows is enough.
    if (m_tables->count() != tables) {
        m_tables->clear();
        for (int table = 0; table < tables; ++table)
            m_tables->AddItem();
    }
    const int initial = static_cast<int>(m_attributes.InitialTable());
    // Limits the remembered table to the rows that exist. With 3 tables, a stored 5 gives row 2
    // and a stored 0 gives row 0; a value that turns negative in the cast to int also gives row 0.
    m_tables->setCurrentIndex(tables == 0 || initial < 1 ? 0 : std::min(initial, tables - 1));
    const int columns = m_statement.NumberOfResultColumns(0);
    // Rows are made again only if their number differs from the select list's. Painting is off
    // meanwhile, so a long list is drawn once and not row by row.
    if (m_added->GetItemCount() != columns) {
        m_added->setUpdatesEnabled(false);
        KvlListDeleteAllItems(*m_added);
        for (int row = 0; row < columns; ++row)
            GetListItemText(row, *m_added);
        m_added->setUpdatesEnabled(true);
    }
    // Starts with no added column selected, so the button states set by the next call depend on
    // the catalog list alone.
    m_added->SetCurSel(-1);
    OnSelchangeTablesXc();
    return TRUE;
}

BOOL KvlAddColumnsPage::OnKillActive()
{
    // The current index of an empty combo is -1, which would become a huge number in the cast to
    // unsigned. It is raised to 0 first.
    m_attributes.InitialTable(static_cast<unsigned>(std::max(m_tables->currentIndex(), 0)));
    // ORDER BY and GROUP BY depend on the select list edited here, so both are brought up to date
    // before another page works with the statement.
    m_statement.OrderByClause().Validate();
    m_statement.SubQueryAt(0).GenerateGroupBy(0);
    return TRUE;
}

BOOL KvlAddColumnsPage::OnApply()
{
    // The page has no edits of its own to write back, as the statement is changed in place.
    // Applying just hands it to the attributes, and a nonzero answer counts as accepted.
    return m_attributes.Apply(m_statement, m_attributes.ApplyParam(), KvWnd(this)) != 0 ? TRUE : FALSE;
}

void KvlAddColumnsPage::OnSelchangeTablesXc()
{
    // The waiting state must end on every path through this method, so a new early return would
    // need its own EndWaiting.
    BeginWaiting();
    // With no table chosen the alias is null, and the catalog list and the buttons are left as
    // they are.
    const DulTableAlias* alias = m_statement.SubQueryAt(0).FromClause().GetTableAt(m_tables->currentIndex());
    if (alias != nullptr) {
        const DulTableReferenceCore& reference = *(*alias)->TableReference().operator->();
        DulString owner, table;
        reference.UserSuppliedFormOfOwnerName(owner, DulTableReferenceCore::UserSpelling);
        reference.UserSuppliedFormOfTableName(table, DulTableReferenceCore::UserSpelling);
        // The last name is a search pattern for columns; the percent sign matches any name, so all
        // columns of the table are listed.
        const DataEngineReturnStatus status =
            m_columns->RefreshCatalogInfo(reference.Qualifier(), owner, table, reference.Member(),
                                          DulString(CString("%")), DulCatalogRowText::Columns, TableTypeTableView);
        // A new set of rows can leave the old selection without meaning, so the button states are
        // worked out again. After a cancelled connection no message follows, because the user
        // already knows.
        if (DulSucceeded(status)) {
            EnableAddButtons();
        } else if (status != ConnectCancelled && m_columns->DataSource() != nullptr) {
            CString text;
            m_columns->DataSource()->DataSourceError().Message(text);
            DulMessageBox(text, MB_OK, KvWnd(this));
        }
    }
    EndWaiting();
}

// The widest class of the selected catalog columns: a numeric column edited
// as a date (edit code Y) takes MIN and MAX only.
void KvlAddColumnsPage::EnableAddButtons()
{
    const DulSelectClause::ColumnFunction current = GetColumnFunction();
    CUIntArray selected;
    const int count = m_columns->GetSelections(selected);
    GetDlgItem(IDC_ADD)->setEnabled(count > 0);
    // The classes are ordered by strictness: 0 allows all aggregates, 1 only MIN and MAX, 2 none.
    // Taking the maximum over the selection therefore gives what all its columns allow: a number
    // (0) with a text (1) gives 1, and a binary column (2) added to them gives 2.
    unsigned typeClass = NoAggregates;
    if (count > 0) {
        GetDlgItem<QPushButton>(IDC_ADD)->setDefault(true);
        typeClass = AllAggregates;
        const DulCatalogInfo* info = m_columns->CatalogInfo();
        // The loop ends early at NoAggregates, since no further column could loosen the result.
        for (int i = 0; i < count && typeClass < NoAggregates && info != nullptr; ++i) {
            const auto* item = dynamic_cast<const KvlCatalogListItem*>(m_columns->GetListItem(selected[i]));
            if (item == nullptr)
                continue;
            int isNull = 0;
            SqlDataType type = SqlAllTypes;
            // A return of 0 means the value was read. A type that is null or cannot be read leaves
            // the class as it stands.
            if (info->ColumnDataType(item->Row(), isNull, type) == 0 && !isNull)
                typeClass = std::max<unsigned>(typeClass, ColumnType(type));
            CString editCode;
            // The edit code can raise the class to MinMaxOnly at most, so it is read only while
            // everything is still allowed.
            if (typeClass == AllAggregates && info->ColumnEditCode(item->Row(), isNull, editCode) == 0 && !isNull &&
                editCode == "Y")
                typeClass = MinMaxOnly;
        }
    } else if (const int row = SelectedRow(); row >= 0) {
        // With no catalog column selected, the buttons act on the selected added column instead.
        // One that already has COUNT takes no other function, and a column that cannot be found is
        // treated the same way.
        DulResultColumn* column = m_statement.SubQueryAt(0).SelectClause().ColumnAt(row);
        typeClass = current == DulSelectClause::Count || column == nullptr ? NoAggregates
                                                                            : ColumnType(column->GetResultType());
    }
    for (const AggregateButton& button : kAggregates) {
        // Current is the function of the selected added column, so at most one button shows its
        // undo label. Without such a selection it is NoFunction, which matches no entry.
        SetDlgItemText(button.id, KvToQString(builder_texts::Text(current == button.function ? button.undoLabel
                                                                                           : button.label)));
        const bool minMax = button.function == DulSelectClause::Minimum || button.function == DulSelectClause::Maximum;
        GetDlgItem(button.id)->setEnabled(typeClass == AllAggregates || (minMax && typeClass == MinMaxOnly));
    }
    m_toolBar.UpdateBar();
    GetDlgItem(IDC_EDIT)->setEnabled(SelectedRow() >= 0);
}

void KvlAddColumnsPage::OnSelchangeAddedColumnsLc()
{
    {
        // Clearing the catalog selection would itself call EnableAddButtons. The blocker holds
        // that back, and the states are worked out once, after the selection is gone.
        QSignalBlocker quiet(m_columns->selectionModel());
        m_columns->clearSelection();
    }
    EnableAddButtons();
}

DulSelectClause::ColumnFunction KvlAddColumnsPage::GetColumnFunction() const
{
    const int row = SelectedRow();
    int function = 0, distinct = 0;
    // A missing selection and a refused lookup both give NoFunction, so callers need no test of
    // their own. The distinct flag is read only because the call returns it too.
    if (row < 0 || !m_statement.SubQueryAt(0).SelectClause().GetColumnFunctionAt(row, function, distinct))
        return DulSelectClause::NoFunction;
    return static_cast<DulSelectClause::ColumnFunction>(function);
}

int KvlAddColumnsPage::SelectedRow() const
{
    // Gives -1 when nothing is selected; callers test the sign before using it as an index into
    // the select list.
    return m_added->GetCurSel();
}

bool KvlAddColumnsPage::Distinct() const
{
    return m_statement.SubQueryAt(0).IsDistinctSelect() != 0;
}

void KvlAddColumnsPage::TellSheet()
{
    // The pages' validity depends on the statement, so the sheet has to ask them again after a
    // change. Outside a builder sheet the pointer is null and nothing happens.
    if (KvlPropertySheet* sheet = BuilderSheet())
        sheet->ValidatePages();
}

void KvlAddColumnsPage::ReportError(const DulSqlError& error)
{
    CString text;
    // The text is taken from a copy, because the error comes in by const reference.
    DulSqlError(error).Message(text);
    DulMessageBox(text, MB_OK, KvWnd(this));
}

BOOL KvlAddColumnsPage::OnCommand(WPARAM wParam, LPARAM lParam)
{
    // The low 16 bits hold the command id and the high bits the notification code, as in
    // WM_COMMAND. Ids not listed below go on to the base class.
    const int id = static_cast<int>(wParam & 0xFFFF);
    switch (id) {
    case IDC_ADD: OnAdd(); return TRUE;
    case IDC_SUM:
    case IDC_AVG:
    case IDC_MIN:
    case IDC_MAX: OnAggregate(id); return TRUE;
    case IDC_COUNT: OnCount(); return TRUE;
    case IDC_EDIT: OnEdit(); return TRUE;
    case IDC_NEW: OnNewColumn(); return TRUE;
    case IDC_RESULT: OnResultColumn(); return TRUE;
    case KvlDlgToolBar::kRemove: OnRemove(); return TRUE;
    case KvlDlgToolBar::kMoveUp: OnMoveUp(); return TRUE;
    case KvlDlgToolBar::kMoveDown: OnMoveDown(); return TRUE;
    case KvlDlgToolBar::kProperties: OnProperties(); return TRUE;
    default: return KvlPropertyPage::OnCommand(wParam, lParam);
    }
}

// The bar's buttons: 1 enables, 2 disables.
int KvlAddColumnsPage::CommandState(UINT id) const
{
    return KvlDlgToolBar::ListCommandState(id, SelectedRow(), m_added->GetItemCount());
}

bool KvlAddColumnsPage::event(QEvent* event)
{
    if (auto* message = KvWindowMessage::From(event)) {
        const unsigned id = message->Message();
        if (id == UM_MOVEITEM) {
            // Both rows travel in one value, the source in the low 16 bits and the target in the
            // high 16. Moving row 2 to row 5 arrives as 0x00050002.
            const auto rows = static_cast<unsigned>(message->LParam());
            OnMoveColumn(static_cast<int>(rows & 0xFFFF), static_cast<int>((rows >> 16) & 0xFFFF));
            message->SetResult(1);
            return true;
        }
        if (id == UM_ADDITEM) {
            OnAdd();
            message->SetResult(1);
            return true;
        }
        // The toolbar asks for its buttons' states by message. CommandState answers from the
        // current selection and row count, so the states are not stored anywhere in the page.
        if (KvlDlgToolBar::AnswerCommandState(*message, [this](UINT command) { return CommandState(command); }))
            return true;
    }
    return KvlPropertyPage::event(event);
}

void KvlAddColumnsPage::showEvent(QShowEvent* event)
{
    KvlPropertyPage::showEvent(event);
    // Rows or selection may have changed while the page was hidden, so the bar is brought up to
    // date after the base class has shown it.
    m_toolBar.UpdateBar();
}
