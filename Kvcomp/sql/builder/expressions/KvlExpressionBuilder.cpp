// KvlExpressionBuilder: the lists of an expression window (categories and
// their entries, tables and their columns), Add, help and tips, and the
// join check.
#include "KvlExpressionBuilder.h"

#include "BuilderTexts.h"
#include "DulCatalogInfo.h"
#include "DulColumnWidths.h"
#include "DulMessageBox.h"
#include "DulOdbcDataSource.h"
#include "DulOwnerDrawComboBox.h"
#include "DulPreParser.h"
#include "DulSelectDataSource.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "DulVariableManager.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlCatalogListItem.h"
#include "KvlDialogAttributes.h"
#include "KvlMultiStringListItem.h"
#include "KvlOwnerDrawListBox.h"
#include "KvlSubQuery.h"

#include <CPropertySheet.h>
#include <DulString.h>
#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvWnd.h>
#include <KvlMessageText.h>
#include <mfc/KvHooks.h>

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QEvent>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHelpEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalBlocker>
#include <QToolTip>
#include <QUrl>

namespace {

// These numbers select message texts through builder_texts::Text; kTablesNotJoined and kPressF1For
// are used with a second argument that is put into the text.
const unsigned kTablesNotJoined = 19020;
const unsigned kVariables = 18000;
const unsigned kAllSelectedColumns = 18001;
const unsigned kFunctionsOnly = 18059;
const unsigned kClickForHelp = 18066;
const unsigned kPressF1For = 18067;
// The wizard's Next button.
const int kNextButton = 12324;

// 1 accepted, 0 declined, -1 nothing to report.
int CheckJoins(const KvlSubQuery& query)
{
    CString message;
    // A cross join is only reported, never asked about, so it counts as accepted and the Cartesian
    // product check is skipped for this subquery.
    if (query.DetectCrossJoins(message)) {
        DulMessageBox(message, MB_OK | MB_ICONINFORMATION);
        return 1;
    }
    // The message is emptied so that the question below carries only what the second check writes.
    message.Empty();
    if (!query.DetectCartesianProducts(message))
        return -1;
    return DulMessageBox(builder_texts::Text(kTablesNotJoined, message), MB_YESNO | MB_ICONQUESTION) == IDYES ? 1 : 0;
}

// Focus and tip requests of the builder's controls, which a Qt window
// delivers as events.
class BuilderEvents : public QObject {
public:
    // The window is the parent and so deletes this object. The edit may be null, as BuildControls
    // allows; the lists may not.
    BuilderEvents(KvlExpressionBuilder* builder, QWidget* window, QWidget* columns, QWidget* entries,
                  QWidget* edit)
        : QObject(window), m_builder(builder), m_columns(columns), m_entries(entries), m_edit(edit)
    {
        for (QWidget* watched : {columns, entries, edit})
            if (watched != nullptr)
                watched->installEventFilter(this);
        entries->setAttribute(Qt::WA_AlwaysShowToolTips);
    }

protected:
    // Focus events are only observed and go on to the control, which still needs them. A tip
    // request for the entry list or the edit is answered here and ends here, even when the tip is
    // empty, so that no other tip appears.
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::FocusIn && watched == m_columns)
            m_builder->SetfocusColumnsLc();
        else if (event->type() == QEvent::FocusIn && watched == m_entries)
            m_builder->SetfocusFunctionsLc();
        else if (event->type() == QEvent::ToolTip && (watched == m_entries || watched == m_edit)) {
            const auto* help = static_cast<QHelpEvent*>(event);
            const UINT id = watched == m_entries ? KvlExpressionBuilder::IDC_FUNCTIONS_LC
                                                 : KvlExpressionBuilder::IDC_EXPRESSION;
            // The edit is always announced as IDC_EXPRESSION, the id BuildControls gives it as its
            // object name, so the two ids compare equal in ToolTipText.
            const CString tip = m_builder->ToolTipText(id, KvlExpressionBuilder::IDC_EXPRESSION);
            if (tip.IsEmpty())
                QToolTip::hideText();
            else
                QToolTip::showText(help->globalPos(), KvToQString(tip), static_cast<QWidget*>(watched));
            return true;
        }
        return QObject::eventFilter(watched, event);
    }

private:
    KvlExpressionBuilder* m_builder;
    QWidget* m_columns;
    QWidget* m_entries;
    QWidget* m_edit;
};

// Null for a null source as well as for one of another kind, so callers need a single test before
// they use the ODBC lists.
DulOdbcDataSource* OdbcSource(DulDataSource* source)
{
    return dynamic_cast<DulOdbcDataSource*>(source);
}

} // namespace

// The statement and the attributes are kept as pointers and not copied, so both must outlive the
// builder. No control exists until BuildControls has run.
KvlExpressionBuilder::KvlExpressionBuilder(DulSelectStatement& statement, KvlDialogAttributes& attributes,
                                           int columnCount)
    : m_statement(&statement), m_attributes(&attributes), m_variablesName(builder_texts::Text(kVariables)),
      m_columnCount(columnCount)
{
    // The key includes the column count, for example "Expression_2" or "Expression_5", so the
    // widths kept for one layout are not applied to the other.
    m_profileKey.Format("Expression_%d", columnCount);
}

KvlExpressionBuilder::~KvlExpressionBuilder() = default;

// Must be called before InitDialog, which uses m_parent without a test when the attributes offer
// no variables.
void KvlExpressionBuilder::SetParentDialog(KvDialogCore* parent)
{
    m_parent = parent;
}

// A host without an edit (the CASE pages, whose grid cells are edited) gets
// the lists and Add, without the operator buttons and the text.
QGridLayout* KvlExpressionBuilder::BuildControls(QWidget* window, QPlainTextEdit* edit)
{
    if (edit != nullptr)
        edit->setObjectName(QString::number(IDC_EXPRESSION));
    m_categoryCombo = KvControl<QComboBox>(window, IDC_FUNCTIONS_XC);
    m_entries = new KvlOwnerDrawListBox(window);
    m_entries->setObjectName(QString::number(IDC_FUNCTIONS_LC));
    m_tables = new DulOwnerDrawComboBox(window);
    m_tables->setObjectName(QString::number(IDC_TABLES_XC));
    m_columns = new KvlAllColumnsListCtrl(window);
    m_columns->setObjectName(QString::number(IDC_COLUMNS_LC));
    m_columns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columns->setRootIsDecorated(false);
    m_columns->SetSort(KvlQueryListCtrl::InsertionOrder | KvlQueryListCtrl::Ascending | KvlQueryListCtrl::Descending);
    m_add = KvControl<QPushButton>(window, IDC_ADD);
    // Add must not become the default button merely by getting the focus. The Setfocus methods
    // make it the default when a selection is there to be added.
    m_add->setAutoDefault(false);
    m_add->setEnabled(false);

    auto* functionsLabel = KvControl<QLabel>(window, IDC_FUNCTIONS_LABEL);
    functionsLabel->setBuddy(m_categoryCombo);
    auto* columnsLabel = KvControl<QLabel>(window, IDC_COLUMNS_LABEL);
    columnsLabel->setBuddy(m_tables);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_add);
    buttons->addStretch(1);
    // The loop ends on its first pass when there is no edit, so no operator button is created for
    // such a host.
    for (int id : {IDC_PLUS, IDC_MINUS, IDC_TIMES, IDC_DIVIDE}) {
        if (edit == nullptr)
            break;
        auto* button = KvControl<QPushButton>(window, id);
        button->setAutoDefault(false);
        // Without a focus policy, a click on an operator leaves the focus where it was, normally
        // in the edit the operator goes into.
        button->setFocusPolicy(Qt::NoFocus);
        button->setFixedWidth(32);
        buttons->addWidget(button);
    }
    auto* grid = new QGridLayout;
    grid->addWidget(functionsLabel, 0, 0);
    grid->addWidget(columnsLabel, 0, 1);
    grid->addWidget(m_categoryCombo, 1, 0);
    grid->addWidget(m_tables, 1, 1);
    grid->addWidget(m_entries, 2, 0);
    grid->addWidget(m_columns, 2, 1);
    grid->addLayout(buttons, 3, 0, 1, 2);
    // Spare height is shared two to one between the lists in row 2 and the edit in row 5; without
    // an edit the lists take all of it.
    grid->setRowStretch(2, 2);
    if (edit != nullptr) {
        auto* expressionLabel = KvControl<QLabel>(window, IDC_EXPRESSION_LABEL);
        expressionLabel->setBuddy(edit);
        grid->addWidget(expressionLabel, 4, 0, 1, 2);
        grid->addWidget(edit, 5, 0, 1, 2);
        grid->setRowStretch(5, 1);
    }
    // The template's tab order: the lists, Add, then the text and the host's buttons.
    QWidget* order[] = {m_categoryCombo, m_entries, m_tables, m_columns, m_add, edit};
    // The edit stands last because it may be null: the loop then stops and the chain ends at Add.
    // A new control that is always present belongs before it.
    for (std::size_t i = 1; i < std::size(order) && order[i] != nullptr; ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    // The filter is installed on the finished controls, so this has to follow their creation.
    m_tips = new BuilderEvents(this, window, m_columns, m_entries, edit);
    ConnectControls();
    return grid;
}

void KvlExpressionBuilder::ConnectControls()
{
    // The window serves as the context object, so Qt drops these connections when it is destroyed.
    // The lambdas call virtual methods, so a host that overrides a handler receives the signal.
    QWidget* context = m_categoryCombo->parentWidget();
    QObject::connect(m_categoryCombo, &QComboBox::currentIndexChanged, context, [this] { SelchangeFunctionsXc(); });
    QObject::connect(m_tables, &QComboBox::currentIndexChanged, context, [this] { SelchangeTablesXc(); });
    QObject::connect(m_columns->selectionModel(), &QItemSelectionModel::selectionChanged, context,
                     [this] { SelchangeColumnsLc(); });
    QObject::connect(m_columns, &QAbstractItemView::doubleClicked, context, [this] { DblClickColumnsLc(); });
    QObject::connect(m_entries, &QListWidget::itemSelectionChanged, context, [this] { SelchangeFunctionsLc(); });
    // A double click goes through the button instead of calling Add directly, so the host handles
    // it exactly like a press and a disabled Add stays without effect.
    QObject::connect(m_entries, &QListWidget::itemDoubleClicked, context, [this] {
        if (m_add->isEnabled())
            m_add->click();
    });
}

// Leaves the lists untouched when there is no data source. Otherwise it fills both combos
// silently, picks their first choices and then runs the two selection handlers by hand, once each.
BOOL KvlExpressionBuilder::InitDialog()
{
    DulDataSource* source = nullptr;
    if (!GetSelectDataSource(m_statement, source) || source == nullptr)
        return FALSE;
    // A combo box makes its first added item current and signals it. Unblocked, that would load
    // entries or columns while the lists are still being set up. Both blockers last until the
    // method returns.
    QSignalBlocker tablesQuiet(m_tables);
    QSignalBlocker categoriesQuiet(m_categoryCombo);
    FillAllColumnsCombo(*m_tables, m_statement);
    // This comes before the categories are selected because the handlers ask m_columns for the
    // data source.
    m_columns->Initialize(m_statement, source, DulCatalogRowText::Columns, builder_texts::Text(builder_texts::kNullText),
                          m_attributes->ShowDescriptions(), m_attributes->UseRolapAlias());
    for (int field = 0; field < 2; ++field)
        m_columns->AddColumnIndex(field);
    m_columns->SetColumnHeading(m_columnCount, m_profileKey);
    if (!m_attributes->UsesVariables())
        m_parent->SetDlgItemText(IDC_FUNCTIONS_LABEL, KvToQString(builder_texts::Text(kFunctionsOnly)));

    m_functionNames.RemoveAll();
    // Appends the categories that the given member function lists, leaving out those without
    // entries so that the user cannot choose an empty one. It also collects the bare name of each
    // entry in m_functionNames, which HelpMacro searches for the word in the edit. A source that
    // is not ODBC adds nothing.
    auto addCategories = [&](auto listOf) {
        DulOdbcDataSource* odbc = OdbcSource(source);
        if (odbc == nullptr)
            return;
        CStringArray categories;
        (odbc->*listOf)(categories);
        for (int c = 0; c < categories.GetSize(); ++c) {
            CStringArray entries;
            odbc->GetFunctionListForCategory(categories[c], entries);
            if (entries.GetSize() == 0)
                continue;
            m_categoryCombo->addItem(KvToQString(categories[c]));
            for (int e = 0; e < entries.GetSize(); ++e) {
                DulString name(entries[e]);
                ParseFunctionName(name);
                m_functionNames.Add(name);
            }
        }
    };
    // The order of the calls is the order in the combo: functions, then operators, then the
    // variables, the last two only when the attributes ask for them.
    addCategories(&DulOdbcDataSource::FunctionCategoryList);
    if (m_attributes->UsesOperators())
        addCategories(&DulOdbcDataSource::OperatorCategoryList);
    if (m_attributes->UsesVariables())
        m_categoryCombo->addItem(KvToQString(m_variablesName));
    m_categoryCombo->setCurrentIndex(m_categoryCombo->count() > 0 ? 0 : -1);
    SelchangeFunctionsXc();
    // InitialTable is unsigned: all bits set is -1, the entry of the
    // selected columns; a table past the FROM clause selects nothing.
    const long entry = static_cast<long>(static_cast<int>(m_attributes->InitialTable())) + 1;
    // Entry 0 is the selected columns and table n is entry n + 1. With three tables the combo has
    // four entries: InitialTable 0 gives entry 1, all bits set gives entry 0, and 3 gives 4, which
    // is out of range and becomes -1.
    m_tables->setCurrentIndex(entry >= 0 && entry < m_tables->count() ? static_cast<int>(entry) : -1);
    SelchangeTablesXc();
    return TRUE;
}

void KvlExpressionBuilder::ReadCategory()
{
    // The host can write m_category through CategoryText, so methods that depend on the category
    // read it from the combo again first. An empty combo gives an empty category.
    m_category = KvToCString(m_categoryCombo->currentText());
}

bool KvlExpressionBuilder::IsVariablesCategory() const
{
    // The variables category is recognised by its displayed text alone, ignoring case, so the
    // combo item and m_variablesName must stay the same text.
    return m_category.CompareNoCase(m_variablesName) == 0;
}

// Lists the global variables first and then the local ones, each with the prefix of its kind.
// Globals specific to one driver appear only when the source uses that driver, and predefined
// locals are left out. A missing manager simply adds nothing.
void KvlExpressionBuilder::FillVariables()
{
    DulDataSource* source = m_columns->DataSource();
    const bool ownDriver = source != nullptr && source->IsKestrovaOdbcDataSource();
    if (DulVariableManager* globals = m_statement->GetGlobalVariableManager()) {
        for (int i = 0; i < globals->GetNumberOfVariables(); ++i) {
            DulVariable* variable = globals->GetVariable(i);
            if (variable == nullptr || (variable->IsKestrovaSpecific() && !ownDriver))
                continue;
            CString name;
            variable->Name(name, DulVariable::GlobalPrefix);
            m_entries->AddString(name);
        }
    }
    if (DulVariableManager* locals = m_statement->GetLocalVariableManager()) {
        for (int i = 0; i < locals->GetNumberOfVariables(); ++i) {
            DulVariable* variable = locals->GetVariable(i);
            if (variable == nullptr || variable->IsPredefined())
                continue;
            CString name;
            variable->Name(name, DulVariable::LocalPrefix);
            m_entries->AddString(name);
        }
    }
}

void KvlExpressionBuilder::ShowSourceError()
{
    DulDataSource* source = m_columns->DataSource();
    CString text;
    if (source != nullptr)
        source->DataSourceError().Message(text);
    DulMessageBox(text, MB_OK, m_parent != nullptr ? KvWnd(m_parent->Window()) : nullptr);
}

// Reloads the entry list for the category now shown. Painting is off during the fill, and the
// state of Add is settled once at the end by SelchangeFunctionsLc.
void KvlExpressionBuilder::SelchangeFunctionsXc()
{
    ReadCategory();
    m_entries->setUpdatesEnabled(false);
    {
        // Clearing the list would otherwise signal a selection change and run the handler on a
        // half-filled list.
        QSignalBlocker quiet(m_entries);
        m_entries->clear();
        m_entries->SetTabStops();
    }
    if (IsVariablesCategory()) {
        FillVariables();
    } else if (DulOdbcDataSource* odbc = OdbcSource(m_columns->DataSource()); odbc != nullptr && !m_category.IsEmpty()) {
        CStringArray entries;
        const DataEngineReturnStatus status = odbc->GetFunctionListForCategory(m_category, entries);
        if (status == Success || status == SuccessWithInfo) {
            // Entries are shown with the user's separators, so what Add takes from the list
            // matches the text in the edit, which the expression dialog converts back when it is
            // accepted.
            const DulPreParser parser;
            for (int e = 0; e < entries.GetSize(); ++e)
                m_entries->AddString(parser.AddInternationalSeparators(entries[e]));
        } else if (status != ConnectCancelled) {
            // A cancelled connection is the user's own choice and leaves the list empty without a
            // message; other failures are reported.
            ShowSourceError();
        }
    }
    m_entries->setUpdatesEnabled(true);
    m_entries->viewport()->update();
    SelchangeFunctionsLc();
}

// Leaves the last column current, so with twelve columns row 11 is the one Add would take. The
// handler is called directly so that Add is also disabled for an empty list, where no selection
// could change.
void KvlExpressionBuilder::SelectAllColumns()
{
    m_columns->SetSel(-1, TRUE);
    if (m_columns->GetItemCount() > 0)
        m_columns->SetCurSel(m_columns->GetItemCount() - 1);
    SelchangeColumnsLc();
}

void KvlExpressionBuilder::SelchangeTablesXc()
{
    const int t = m_tables->currentIndex();
    // No table is chosen, for instance after an initial table outside the FROM clause: the column
    // list is emptied and Add disabled.
    if (t < 0) {
        m_columns->ClearCatalogInfo();
        SelchangeColumnsLc();
        return;
    }
    if (t > 0) {
        // Entry 0 stands for the query's own columns, so combo entry 1 is table 0 of the first
        // subquery's FROM clause.
        const DulTableAlias* alias = m_statement->SubQueryAt(0).FromClause().GetTableAt(t - 1);
        if (alias != nullptr) {
            const DulTableReferenceCore& table = *(*alias)->TableReference().operator->();
            DulString owner, name;
            table.UserSuppliedFormOfOwnerName(owner, DulTableReferenceCore::UserSpelling);
            table.UserSuppliedFormOfTableName(name, DulTableReferenceCore::UserSpelling);
            m_columns->RedrawColumns(5);
            const DataEngineReturnStatus status = m_columns->RefreshCatalogInfo(
                table.Qualifier(), owner, name, table.Member(), DulString(CString("%")), DulCatalogRowText::Columns);
            if (status == Success || status == SuccessWithInfo) {
                SelectAllColumns();
                return;
            }
            if (status != ConnectCancelled)
                ShowSourceError();
        }
        // The table's columns could not be read, so the choice falls back to the query's columns.
        // The signal is blocked because the lines below do the filling; otherwise this handler
        // would run again inside itself and fill the list twice.
        QSignalBlocker quiet(m_tables);
        m_tables->setCurrentIndex(0);
    }
    m_columns->RedrawColumns(2);
    m_columns->RefreshSelectInfo(m_statement);
    SelectAllColumns();
}

void KvlExpressionBuilder::EnableAdd(bool on)
{
    // The button is null until BuildControls has created it.
    if (m_add != nullptr)
        m_add->setEnabled(on);
}

void KvlExpressionBuilder::SelchangeColumnsLc()
{
    EnableAdd(m_columns->GetCurSel() >= 0);
}

void KvlExpressionBuilder::SelchangeFunctionsLc()
{
    // Qt keeps the current row when a selection is cleared, so a current row alone does not mean
    // that an entry is selected.
    EnableAdd(m_entries->currentRow() >= 0 && !m_entries->selectedItems().isEmpty());
}

// Only one of the two lists may hold a selection, because Add takes its text from whichever has
// one. Entering the columns therefore clears the entries, and with a column selected Enter then
// presses Add.
void KvlExpressionBuilder::SetfocusColumnsLc()
{
    {
        // Blocked so that clearing the entries does not run SelchangeFunctionsLc; the state of Add
        // is set below from the columns.
        QSignalBlocker quiet(m_entries);
        m_entries->clearSelection();
    }
    const bool selected = m_columns->GetCurSel() >= 0;
    EnableAdd(selected);
    if (selected)
        m_add->setDefault(true);
}

void KvlExpressionBuilder::SetfocusFunctionsLc()
{
    {
        // The blocker sits on the selection model, not the view, because that is the object
        // ConnectControls listens to.
        QSignalBlocker quiet(m_columns->selectionModel());
        m_columns->SetCurSel(-1);
    }
    const bool selected = !m_entries->selectedItems().isEmpty();
    EnableAdd(selected);
    if (selected)
        m_add->setDefault(true);
}

void KvlExpressionBuilder::DblClickColumnsLc()
{
    m_columns->SelectItemWithCursor();
    if (m_add->isEnabled())
        m_add->click();
}

// Takes the text from the selected column or, failing that, from the selected entry, and uses up
// that selection. The text is only returned; the host inserts it into its edit.
void KvlExpressionBuilder::Add(int atStart, DulString& text)
{
    CString produced;
    const int selected = m_columns->GetCurSel();
    if (selected >= 0) {
        const int t = m_tables->currentIndex();
        KvlListItem* item = m_columns->GetListItem(selected);
        // The list can be sorted, so the displayed row need not be the row in the underlying data.
        // Both item kinds carry their original position: a column shown at row 0 may be row 4 of
        // the catalog rows, and 4 is what the calls below need.
        int index = selected;
        if (auto* catalogItem = dynamic_cast<KvlCatalogListItem*>(item))
            index = catalogItem->Row();
        else if (auto* resultItem = dynamic_cast<KvlMultiStringListItem*>(item))
            index = resultItem->GetPhysicalOrder();
        {
            QSignalBlocker quiet(m_columns->selectionModel());
            m_columns->SetCurSel(-1);
        }
        // For the query's columns t is 0 and -1 is passed; for table entry 2 it is 1, the table's
        // position in the FROM clause.
        m_columns->GetAliasedColumn(index, produced, t - 1);
        // Only a table's columns come from catalog rows, which MakeDateColumn needs to judge the
        // column.
        if (t > 0)
            MakeDateColumn(produced, m_columns->CatalogInfo(), index);
    } else if (QListWidgetItem* entry = m_entries->currentItem(); entry != nullptr && entry->isSelected()) {
        m_entries->GetText(m_entries->currentRow(), produced);
        {
            QSignalBlocker quiet(m_entries);
            m_entries->clearSelection();
        }
        // An entry may have several parts separated by tabs; what follows the first tab is
        // inserted. An entry without a tab is used whole.
        if (const int tab = produced.Find('\t'); tab >= 0)
            produced = produced.Mid(tab + 1);
    }
    // The blank separates the text from what comes next. It is added even when nothing was
    // selected, so the result is then a single blank.
    produced += " ";
    // At the start of the text a leading line break would only leave an empty first line: "\r\nX "
    // becomes "X ".
    if (atStart && produced.Left(2) == "\r\n")
        produced = produced.Mid(2);
    text = DulString(produced);
    // The selection has been consumed with its signals blocked, so no handler disables the button.
    EnableAdd(false);
}

void KvlExpressionBuilder::Destroy()
{
    // Without BuildControls there is no list and there are no widths to keep.
    if (m_columns == nullptr)
        return;
    ::StoreColumnWidths(*m_columns, m_profileKey, m_columnCount, 1, builder_texts::kDescriptionHeading, 0);
}

// Gives the bare name of the selected entry, or false when none is selected or the list shows
// variables, which have no keyword help. It relies on m_category being current, so callers run
// ReadCategory first.
bool KvlExpressionBuilder::SelectedEntryName(DulString& name) const
{
    if (m_entries->currentRow() < 0 || m_entries->selectedItems().isEmpty() || IsVariablesCategory())
        return false;
    CString text;
    m_entries->GetText(m_entries->currentRow(), text);
    name = DulString(text);
    ParseFunctionName(name);
    return true;
}

// The focus decides the result: a selected entry gives a search for its category and name, a known
// function name in the edit a search for that word, and either control without a usable word the
// general functions topic. Any other focus gives an empty string.
CString KvlExpressionBuilder::HelpMacro(QWidget* edit)
{
    ReadCategory();
    const QString program = QCoreApplication::applicationFilePath();
    const int point = static_cast<int>(program.lastIndexOf('.'));
    const int slash = static_cast<int>(program.lastIndexOf('/'));
    // A point counts as the start of an extension only after the last slash. "/opt/a.b/tool" gives
    // "/opt/a.b/tool.hlp>bigwin", while "/opt/tool.exe" gives "/opt/tool.hlp>bigwin".
    const CString path = KvToCString((point > slash ? program.left(point + 1) : program + ".") + "hlp>bigwin");
    const CString name = path.Mid(path.ReverseFind('/') + 1);
    const CString topic = "JI(`" + name + "',`hid_ODBC_functions')";
    auto keywordSearch = [](const CString& keyword) {
        return "AL(`" + keyword + "',1,`hid_ODBC_functions',`bigwin')";
    };
    QWidget* focus = QApplication::focusWidget();
    if (focus == m_entries) {
        DulString entry;
        if (!SelectedEntryName(entry))
            return topic;
        DulOdbcDataSource* odbc = OdbcSource(m_columns->DataSource());
        const CString category = odbc != nullptr ? odbc->GetNonTransCategoryName(m_category) : m_category;
        return keywordSearch(category + " " + entry);
    }
    if (edit != nullptr && focus == edit) {
        DulString word;
        GetKeyWordFromEdit(edit, word);
        // The word is looked up, ignoring case, among the names InitDialog collected, so column
        // names and other words lead to the general topic instead of a search.
        for (int i = 0; i < m_functionNames.GetSize(); ++i)
            if (!word.IsEmpty() && word.CompareNoCase(m_functionNames[i]) == 0)
                return keywordSearch(word);
        return topic;
    }
    return CString();
}

// Without the help engine, a help file next to the program opens at the
// macro's subject; without one, the window's own Help answers.
LRESULT KvlExpressionBuilder::Help(QWidget* edit)
{
    const CString macro = HelpMacro(edit);
    const QString program = QCoreApplication::applicationFilePath();
    const int point = static_cast<int>(program.lastIndexOf('.'));
    const int slash = static_cast<int>(program.lastIndexOf('/'));
    const QString file = (point > slash ? program.left(point + 1) : program + ".") + "hlp";
    if (!macro.IsEmpty() && QFileInfo(file).isFile()) {
        QUrl url = QUrl::fromLocalFile(file);
        url.setFragment(KvToQString(macro));
        if (QDesktopServices::openUrl(url))
            return TRUE;
    }
    // Reached when the focus has no macro, the help file is absent or the system did not open it.
    // F1 counts as handled in each case.
    if (m_parent != nullptr)
        m_parent->OnCommand(IDHELP, 0);
    return TRUE;
}

void KvlExpressionBuilder::EnableGoOn(CPropertySheet* sheet, bool on)
{
    if (sheet == nullptr)
        return;
    // A wizard goes on with Next and an ordinary sheet with OK. A window outside a sheet passes
    // null and nothing happens.
    if (QWidget* button = sheet->GetDlgItem(sheet->IsWizard() ? kNextButton : IDOK))
        button->setEnabled(on);
}

void KvlExpressionBuilder::AddHelpKey(QWidget* window, QPlainTextEdit* edit)
{
    // The window owns the shortcut, and its context covers every control in the window. The focus
    // is read only when the key is pressed, so the help fits the control in use at that moment.
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    key->setContext(Qt::WindowShortcut);
    QObject::connect(key, &QShortcut::activated, window, [this, edit] { Help(edit); });
}

CString KvlExpressionBuilder::ToolTipText(UINT id, UINT editId)
{
    ReadCategory();
    if (id == IDC_FUNCTIONS_LC) {
        DulString name;
        // The entry is named only when the list has the focus and a function or operator is
        // selected, the same conditions under which HelpMacro searches for it; otherwise the
        // general hint is shown.
        if (QApplication::focusWidget() == m_entries && SelectedEntryName(name) && !name.IsEmpty())
            return builder_texts::Text(kPressF1For, name);
        return builder_texts::Text(kClickForHelp);
    }
    if (id == editId)
        return builder_texts::Text(kClickForHelp);
    return CString();
}

// The entry for the selected columns is added first, even without a statement, because
// SelchangeTablesXc and InitDialog count on it being entry 0.
void KvlExpressionBuilder::FillAllColumnsCombo(DulOwnerDrawComboBox& combo, DulSelectStatement* statement)
{
    combo.clear();
    combo.AddItem(new CString(builder_texts::Text(kAllSelectedColumns)));
    if (statement == nullptr)
        return;
    const DulFromClause& from = statement->SubQueryAt(0).FromClause();
    for (int i = 0; i < from.GetNumberOfTables(); ++i) {
        const DulTableAlias* alias = from.GetTableAt(i);
        if (alias == nullptr)
            continue;
        // The table's description, its name when it has none.
        const CString description = (*alias)->TableReference()->Description();
        CString text;
        (*alias)->GetListBoxFormatText(text);
        combo.AddItem(new CString(description + "\t" + text));
    }
}

// Returns 0 only when the user declines a query whose tables are not joined. A negative subQuery
// means all of them.
int KvlExpressionBuilder::ValidateJoins(DulSelectStatement& statement, int subQuery)
{
    if (subQuery >= 0) {
        const KvlSubQuery* query = statement.GetSubQueryAt(subQuery);
        // Nothing to report (-1) and accepted (1) both become 1, and a subquery that does not
        // exist passes too.
        return query == nullptr || CheckJoins(*query) != 0;
    }
    for (int i = 0; i < statement.NumberOfSubQueries(); ++i) {
        const int answer = CheckJoins(*statement.GetSubQueryAt(i));
        // The first subquery with something to report settles the result for the whole statement.
        // With results -1, 1, 0 in store, the user answers for the second and the third is not
        // examined.
        if (answer >= 0)
            return answer;
    }
    return 1;
}
