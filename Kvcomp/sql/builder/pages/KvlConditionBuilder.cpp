// KvlConditionBuilder: the controls, the choice of table, column and
// operator, and which value controls the operator needs.
#include "KvlConditionBuilder.h"

#include "BuilderTexts.h"
#include "DulColumnWidths.h"
#include "DulMessageBox.h"
#include "DulOdbcDataSource.h"
#include "DulOwnerDrawComboBox.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlAllColumnsListCtrl.h"
#include "KvlCatalogListItem.h"
#include "KvlDialogAttributes.h"
#include "KvlExpressionBuilder.h"
#include "KvlMultiStringListItem.h"
#include "KvlSubQuery.h"

#include <DulString.h>
#include <KvDialogCore.h>
#include <KvQtString.h>
#include <KvWnd.h>
#include <KvWindowMessage.h>

#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>

#include <limits>

namespace {

// These numbers select the text of the label over the first value. SelchangeOperators takes
// kMinimumLabel for BETWEEN, kSubselectLabel for a quantified or EXISTS operator, and kValueLabel
// for the rest.
const unsigned kValueLabel = 18022;
const unsigned kMinimumLabel = 18023;
const unsigned kSubselectLabel = 18078;
const char kWidthsKey[] = "Condition";

// A value combo asks its host for the allowed values before it drops down,
// and stays closed when the host answers 0.
class AllowedValuesCombo : public DulOwnerDrawComboBox {
public:
    AllowedValuesCombo(QWidget* host, int id, UINT message) : DulOwnerDrawComboBox(host), m_host(host), m_message(message)
    {
        setObjectName(QString::number(id));
        setEditable(true);
        setInsertPolicy(QComboBox::NoInsert);
        // The box keeps the layout's width whatever its list holds.
        setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        SetListBoxSize(265, 0);
    }
    void showPopup() override
    {
        // The host's answer is needed before the list may open, so the host fills the combo while
        // this call waits. It gets the combo's id and its address, so one host can serve both
        // value combos.
        if (KvSendMessage(m_host, m_message, KvControlId(this), reinterpret_cast<KvLParam>(this)) == 0)
            return;
        DulOwnerDrawComboBox::showPopup();
    }

private:
    QWidget* m_host;
    UINT m_message;
};

DulOwnerDrawComboBox* ListCombo(QWidget* host, int id)
{
    auto* combo = new DulOwnerDrawComboBox(host);
    // The object name carries the control id as decimal text, so id 18568 becomes "18568".
    combo->setObjectName(QString::number(id));
    return combo;
}

// Sets both states together, so a hidden value control is also disabled. CombosShown later reads
// the hidden state set here to learn which pair of controls is in use.
void ShowEnable(QWidget* control, bool on)
{
    control->setVisible(on);
    control->setEnabled(on);
}

} // namespace

KvlConditionBuilder::KvlConditionBuilder(KvlDialogAttributes& attributes, DulSelectStatement& statement,
                                         KvDialogCore* dialog, CWnd* parent)
    : m_attributes(&attributes), m_statement(&statement), m_dialog(dialog), m_parent(parent),
      m_layout(new QGridLayout)
{
    QWidget* host = dialog->Window();
    m_tables = ListCombo(host, IDC_TABLES);
    m_operators = ListCombo(host, IDC_OPERATORS);
    m_value1Combo = new AllowedValuesCombo(host, IDC_VALUE1_COMBO, UM_FILL_VALUE1);
    m_value2Combo = new AllowedValuesCombo(host, IDC_VALUE2_COMBO, UM_FILL_VALUE2);
    m_value1Edit = KvControl<QLineEdit>(host, IDC_VALUE1_EDIT);
    m_value2Edit = KvControl<QLineEdit>(host, IDC_VALUE2_EDIT);
    m_columns = new KvlAllColumnsListCtrl(host);
    m_columns->setObjectName(QString::number(IDC_COLUMNS));
    // The class asks GetCurSel for one line and treats it as the whole selection, so the list must
    // not allow more.
    m_columns->setSelectionMode(QAbstractItemView::SingleSelection);
    m_columns->setRootIsDecorated(false);
    m_columns->SetSort(KvlQueryListCtrl::InsertionOrder | KvlQueryListCtrl::Ascending | KvlQueryListCtrl::Descending);
    m_valueLabel = KvControl<QLabel>(host, IDC_VALUE_LABEL);
    m_maximumLabel = KvControl<QLabel>(host, IDC_MAXIMUM_LABEL);
    auto* columnsLabel = KvControl<QLabel>(host, IDC_COLUMNS_LABEL);
    auto* operatorsLabel = KvControl<QLabel>(host, IDC_OPERATORS_LABEL);
    // The label sits over the tables combo in column 0, so its keyboard shortcut goes there and
    // not to the columns list further down.
    columnsLabel->setBuddy(m_tables);
    operatorsLabel->setBuddy(m_operators);
    m_valueLabel->setBuddy(m_value1Edit);
    m_maximumLabel->setBuddy(m_value2Edit);

    m_layout->addWidget(columnsLabel, 0, 0);
    m_layout->addWidget(operatorsLabel, 0, 1);
    m_layout->addWidget(m_valueLabel, 0, 2);
    m_layout->addWidget(m_tables, 1, 0);
    m_layout->addWidget(m_operators, 1, 1);
    m_layout->addWidget(m_value1Edit, 1, 2);
    m_layout->addWidget(m_value1Combo, 1, 2);
    // The list spans rows 2 to 5, beside the second value's label and controls in rows 2 and 3.
    // Row 5 takes the spare height, which lets the list grow while the value controls stay at the
    // top.
    m_layout->addWidget(m_columns, 2, 0, 4, 1);
    m_layout->addWidget(m_maximumLabel, 2, 2);
    m_layout->addWidget(m_value2Edit, 3, 2);
    m_layout->addWidget(m_value2Combo, 3, 2);
    m_layout->setColumnStretch(0, 2);
    m_layout->setColumnStretch(1, 1);
    m_layout->setColumnStretch(2, 2);
    m_layout->setRowStretch(5, 1);
    // Each value's edit and combo share one grid cell, so only one of the two may show. Starting
    // with the combos hidden makes CombosShown false until SelchangeOperators chooses.
    m_value1Combo->hide();
    m_value2Combo->hide();
    // A long paste stays whole, so a value too long for SQL text is refused
    // rather than cut.
    for (unsigned which : {0u, 1u}) {
        ValueEdit(which).setMaxLength(std::numeric_limits<int>::max());
        ValueCombo(which).lineEdit()->setMaxLength(std::numeric_limits<int>::max());
    }
    ConnectControls();
}

// A host that never placed the layout leaves it to the builder.
KvlConditionBuilder::~KvlConditionBuilder()
{
    // A placed layout has a parent that owns and deletes it, so deleting it here too would free it
    // twice.
    if (m_layout->parent() == nullptr)
        delete m_layout;
}

void KvlConditionBuilder::SetChangeHandler(std::function<void()> handler)
{
    m_changed = std::move(handler);
}

void KvlConditionBuilder::Changed() const
{
    if (m_changed)
        m_changed();
}

void KvlConditionBuilder::ConnectControls()
{
    // QComboBox emits activated for a user's choice only, so the setCurrentIndex calls in
    // SelchangeTables and SetDataSource do not come back here. The handlers capture this, and
    // their connections end with the controls, so the builder must exist for as long as its
    // controls can signal.
    QObject::connect(m_tables, &QComboBox::activated, m_tables, [this] {
        SelchangeTables();
        Changed();
    });
    // Unlike activated, selectionChanged also fires when code moves the selection. SelchangeTables
    // therefore blocks this model while it refills the list and calls SelchangeColumns itself.
    QObject::connect(m_columns->selectionModel(), &QItemSelectionModel::selectionChanged, m_columns, [this] {
        SelchangeColumns();
        Changed();
    });
    QObject::connect(m_operators, &QComboBox::activated, m_operators, [this] {
        SelchangeOperators();
        Changed();
    });
    for (unsigned which : {0u, 1u}) {
        DulOwnerDrawComboBox* combo = &ValueCombo(which);
        QObject::connect(combo, &QComboBox::activated, combo, [this, which] {
            SelchangeExpression(which);
            Changed();
        });
        // These text signals also fire when SetValueTexts writes a different text. During an
        // operator change the host's handler can thus run before the right controls are shown; the
        // Changed call that ends the user's action reports the final state.
        QObject::connect(combo, &QComboBox::editTextChanged, combo, [this] { Changed(); });
        QObject::connect(&ValueEdit(which), &QLineEdit::textChanged, &ValueEdit(which), [this] { Changed(); });
    }
}

void KvlConditionBuilder::InitDialog()
{
    m_operators->SetCharacterTabStops(12);
    m_columns->Initialize(m_statement, nullptr, DulCatalogRowText::Columns, builder_texts::Text(builder_texts::kNullText),
                          m_attributes->ShowDescriptions(), m_attributes->UseRolapAlias());
    for (int field = 0; field < 2; ++field)
        m_columns->AddColumnIndex(field);
    m_columns->SetColumnHeading(2, kWidthsKey);
}

void KvlConditionBuilder::StoreWidths()
{
    ::StoreColumnWidths(*m_columns, kWidthsKey, 2, 1, builder_texts::kDescriptionHeading, 0);
}

void KvlConditionBuilder::SetDataSource(DulDataSource* dataSource)
{
    // The columns list remembers the source, so no separate field is kept. With the same source
    // the operators and the user's choice among them stay, while the tables below are refilled in
    // any case.
    if (dataSource != m_columns->DataSource()) {
        QSignalBlocker quiet(m_operators);
        m_operators->clear();
        CStringArray operators;
        if (auto* odbc = dynamic_cast<DulOdbcDataSource*>(dataSource))
            odbc->PredicateOperatorList(operators);
        // Stays -1 when no entry begins with "=", or when the source is not an ODBC one and the
        // list is empty. The combo then has no current entry, and EnableOK answers FALSE until the
        // user picks one.
        int equals = -1;
        for (int i = 0; i < operators.GetSize(); ++i) {
            m_operators->AddItem(new CString(operators[i]));
            if (operators[i].Left(1) == "=")
                equals = i;
        }
        m_operators->setCurrentIndex(equals);
        m_columns->SetDataSource(dataSource);
    }
    {
        QSignalBlocker quiet(m_tables);
        KvlExpressionBuilder::FillAllColumnsCombo(*m_tables, m_statement);
        m_tables->setCurrentIndex(0);
    }
    SelchangeTables();
    Changed();
}

void KvlConditionBuilder::ShowError(const CString& text, CWnd* owner) const
{
    DulMessageBox(text, MB_OK, owner);
}

void KvlConditionBuilder::SelchangeTables()
{
    const int t = m_tables->currentIndex();
    QSignalBlocker quiet(m_columns->selectionModel());
    if (t > 0) {
        // Entry 0 stands for all selected columns, so the tables start at entry 1: entry 3 is
        // table 2 of the FROM clause. A null alias falls through to entry 0.
        if (const DulTableAlias* alias = m_statement->SubQueryAt(0).FromClause().GetTableAt(t - 1)) {
            const DulTableReferenceCore& table = *(*alias)->TableReference().operator->();
            DulString owner, name;
            table.UserSuppliedFormOfOwnerName(owner, DulTableReferenceCore::UserSpelling);
            table.UserSuppliedFormOfTableName(name, DulTableReferenceCore::UserSpelling);
            m_columns->RedrawColumns(5);
            // The column name "%" is the SQL pattern that matches any name, so the whole table is
            // listed.
            const DataEngineReturnStatus status = m_columns->RefreshCatalogInfo(
                table.Qualifier(), owner, name, table.Member(), DulString(CString("%")), DulCatalogRowText::Columns);
            if (status == Success || status == SuccessWithInfo) {
                m_columns->SetCurSel(0);
                SelchangeColumns();
                return;
            }
            // The open list is closed before a message box can appear. A cancelled connection
            // gives no message, but like any other failure it goes on to entry 0 and the selected
            // columns.
            m_tables->hidePopup();
            if (status != ConnectCancelled && m_columns->DataSource() != nullptr) {
                CString text;
                m_columns->DataSource()->DataSourceError().Message(text);
                ShowError(text, m_parent);
            }
        }
        QSignalBlocker quietTables(m_tables);
        m_tables->setCurrentIndex(0);
    }
    m_columns->RedrawColumns(2);
    m_columns->RefreshSelectInfo(m_statement);
    m_columns->SetCurSel(0);
    SelchangeColumns();
}

void KvlConditionBuilder::SelchangeColumns()
{
    // Clearing both marks makes the value combos load the new column's values at their next
    // drop-down. Without a selected column there is nothing new to load, so the marks stay.
    if (m_columns->GetCurSel() >= 0) {
        m_value1Loaded = 0;
        m_value2Loaded = 0;
    }
    // The new column may have allowed values where the last had none, so the choice between combos
    // and edits is made again.
    SelchangeOperators();
}

bool KvlConditionBuilder::CombosShown() const
{
    // isHidden reads the combo's own flag. isVisible would also be false while the host window is
    // not yet shown and would wrongly point to the edits.
    return !m_value1Combo->isHidden();
}

void KvlConditionBuilder::SetValueTexts(const CString& value1, const CString& value2)
{
    // Both the edits and the combos get the texts, so whichever pair is shown next already holds
    // what the user entered.
    const QString first = KvToQString(value1);
    const QString second = KvToQString(value2);
    m_value1Edit->setText(first);
    m_value2Edit->setText(second);
    m_value1Combo->setEditText(first);
    m_value2Combo->setEditText(second);
}

void KvlConditionBuilder::ClearValues()
{
    SetValueTexts(CString(), CString());
}

void KvlConditionBuilder::SelchangeOperators()
{
    const bool list = OffersAllowedValues();
    CString value1, value2;
    // The values must be read before ShowEnable below, because GetExpressionValues follows the
    // pair shown at that moment. They are then copied to both pairs: "5" typed into the edit is
    // still there when the combo takes its place.
    GetExpressionValues(value1, value2);
    SetValueTexts(value1, value2);
    const PredicateType type = GetPredicateType();
    const bool between = type == BetweenPredicate;
    const bool subselect = type == QuantifiedPredicate || type == ExistsPredicate;
    const unsigned label = between ? kMinimumLabel : subselect ? kSubselectLabel : kValueLabel;
    m_valueLabel->setText(KvToQString(builder_texts::Text(label)));
    const bool value = type != NullPredicate;
    ShowEnable(m_maximumLabel, between);
    // A subselect is typed, so it uses the edit even if the column has allowed values. With such a
    // column, BETWEEN shows both combos, "= ANY" only the first edit, and IS NULL no value
    // control.
    ShowEnable(m_value1Combo, value && list && !subselect);
    ShowEnable(m_value2Combo, between && list);
    ShowEnable(m_value1Edit, value && (subselect || !list));
    ShowEnable(m_value2Edit, between && !list);
    ShowEnable(m_valueLabel, value);
    // The buddies follow the shown pair, since a label's shortcut cannot reach a hidden control.
    m_valueLabel->setBuddy(CombosShown() ? static_cast<QWidget*>(m_value1Combo) : m_value1Edit);
    m_maximumLabel->setBuddy(CombosShown() ? static_cast<QWidget*>(m_value2Combo) : m_value2Edit);
}

PredicateType KvlConditionBuilder::GetPredicateType(const char* operatorText)
{
    // Only the part after a tab is judged, without regard to case, and a leading NOT is dropped.
    // An entry "x", tab, "not between" becomes "NOT BETWEEN", then "BETWEEN". The result does not
    // tell a negated operator from a plain one; null or blank text gives NoPredicate.
    CString text(operatorText != nullptr ? operatorText : "");
    if (const int tab = text.Find('\t'); tab >= 0)
        text = text.Mid(tab + 1);
    text.TrimLeft();
    text.TrimRight();
    text.MakeUpper();
    if (text.Left(4) == "NOT ")
        text = text.Mid(4);
    if (text.IsEmpty())
        return NoPredicate;
    // The length limit keeps "=", "<>" and ">=" here but lets "= ALL", five characters long, reach
    // the quantified test below. Reading text[0] relies on the empty case having returned already.
    if (text.GetLength() <= 2 && (text[0] == '=' || text[0] == '<' || text[0] == '>'))
        return ComparisonPredicate;
    if (text == "BETWEEN")
        return BetweenPredicate;
    if (text == "IN")
        return InPredicate;
    if (text == "LIKE")
        return LikePredicate;
    // The NOT in "IS NOT NULL" is not at the start, so it was not removed above and needs its own
    // comparison.
    if (text == "IS NULL" || text == "IS NOT NULL")
        return NullPredicate;
    if (text == "EXISTS")
        return ExistsPredicate;
    if (text.Find(" ALL") >= 0 || text.Find(" ANY") >= 0)
        return QuantifiedPredicate;
    return NoPredicate;
}

PredicateType KvlConditionBuilder::GetPredicateType() const
{
    // The temporary CString lives until the call returns, so the pointer taken from it stays
    // valid. With no operator selected the text is empty and the result is NoPredicate.
    return GetPredicateType(SelectedOperator());
}

CString KvlConditionBuilder::SelectedOperator() const
{
    const int entry = m_operators->currentIndex();
    if (entry < 0)
        return CString();
    CString text;
    m_operators->ItemText(entry, text);
    return text;
}

void KvlConditionBuilder::GetExpressionValues(CString& value1, CString& value2) const
{
    // With no value control shown the edits are read, and SetValueTexts keeps them in step. The
    // second text is returned even while its control is hidden, so a caller must check the
    // predicate type before using it.
    if (CombosShown()) {
        value1 = KvToCString(m_value1Combo->currentText());
        value2 = KvToCString(m_value2Combo->currentText());
    } else {
        value1 = KvToCString(m_value1Edit->text());
        value2 = KvToCString(m_value2Edit->text());
    }
    value1.TrimLeft();
    value1.TrimRight();
    value2.TrimLeft();
    value2.TrimRight();
}

BOOL KvlConditionBuilder::EnableOK() const
{
    const PredicateType type = GetPredicateType();
    if (m_operators->currentIndex() < 0)
        return FALSE;
    CString value1, value2;
    GetExpressionValues(value1, value2);
    const bool column = m_columns->GetCurSel() >= 0;
    // IS NULL needs a column but no value, EXISTS needs its subselect but no column, and the
    // remaining operators need both. Values arrive trimmed, so one made only of spaces counts as
    // empty.
    if (type == NullPredicate)
        return column;
    if (type == ExistsPredicate)
        return !value1.IsEmpty();
    return !value1.IsEmpty() && column;
}

bool KvlConditionBuilder::SelectedColumn(Column& column) const
{
    const int selected = m_columns->GetCurSel();
    if (selected < 0)
        return false;
    const int t = m_tables->currentIndex();
    KvlListItem* item = m_columns->GetListItem(selected);
    column.index = selected;
    if (auto* catalogItem = dynamic_cast<KvlCatalogListItem*>(item))
        column.index = catalogItem->Row();
    else if (auto* resultItem = dynamic_cast<KvlMultiStringListItem*>(item))
        column.index = resultItem->GetPhysicalOrder();
    // The table number is counted as in the FROM clause, so entry 0, all selected columns, passes
    // -1.
    m_columns->GetAliasedColumn(column.index, column.text, t - 1);
    if (t > 0) {
        // This comes before the result column is built, so the type is worked out from the final
        // column text. With entry 0 the list already knows the type of each result column.
        KvlExpressionBuilder::MakeDateColumn(column.text, m_columns->CatalogInfo(), column.index);
        DulResultColumn result(column.text, &m_statement->SubQueryAt(0).FromClause());
        column.type = result.GetResultType();
    } else {
        column.type = m_columns->ResultType(column.index);
    }
    return true;
}
