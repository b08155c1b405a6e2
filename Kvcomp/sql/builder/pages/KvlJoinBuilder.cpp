// KvlJoinBuilder: the sides, the operator and the condition they make.
#include "KvlJoinBuilder.h"

#include "BuilderTexts.h"
#include "DulCatalogInfoListCtrl.h"
#include "DulColumnReference.h"
#include "DulColumnWidths.h"
#include "DulJoin.h"
#include "DulJoinList.h"
#include "DulMessageBox.h"
#include "DulOdbcDataSource.h"
#include "DulSelectComboBox.h"
#include "DulSelectStatement.h"
#include "DulTableAlias.h"
#include "KvlDialogAttributes.h"
#include "KvlJoinsDialog.h"
#include "KvlOwnerDrawListBox.h"
#include "KvlResultColumnTexts.h"
#include "KvlSubQuery.h"
#include "KvlTablesPage.h"

#include <CDialog.h>
#include <DulString.h>
#include <KvQtString.h>
#include <KvWnd.h>

#include <QGridLayout>
#include <QLabel>

#include <algorithm>

namespace {

// Message for a condition operand that SetupColumn cannot show; its second placeholder, %2, is
// filled there with the table's alias.
const unsigned kColumnNotFound = 18037;


// The control id in decimal becomes the object name, so the list carries the same id as the
// dialog's other controls.
DulCatalogInfoListCtrl* ColumnList(QWidget* host, int id)
{
    auto* list = new DulCatalogInfoListCtrl(host);
    list->setObjectName(QString::number(id));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->setRootIsDecorated(false);
    list->SetSort(KvlQueryListCtrl::InsertionOrder | KvlQueryListCtrl::Ascending | KvlQueryListCtrl::Descending);
    return list;
}

DulSelectComboBox* TableCombo(QWidget* host, int id)
{
    auto* combo = new DulSelectComboBox(host);
    combo->setObjectName(QString::number(id));
    return combo;
}

} // namespace

// Builds the controls on the host dialog but fills none of them. InitDialog sets up the combos and
// lists, SetDataSource then brings operators, tables and columns, and SetupColumn with
// SelectOperator can show an existing condition. The way back is GetJoinText, which AddJoin uses
// to make the condition for the statement.
KvlJoinBuilder::KvlJoinBuilder(KvlDialogAttributes& attributes, DulSelectStatement& statement, CDialog* host,
                               CWnd* parent)
    : m_fromTables(TableCombo(host, IDC_FROM_TABLE)), m_toTables(TableCombo(host, IDC_TO_TABLE)),
      m_fromColumns(ColumnList(host, IDC_FROM_COLUMNS)), m_toColumns(ColumnList(host, IDC_TO_COLUMNS)),
      m_operators(new KvlOwnerDrawListBox(host)), m_attributes(&attributes), m_statement(&statement), m_host(host),
      m_parent(parent), m_layout(new QGridLayout)
{
    m_operators->setObjectName(QString::number(IDC_OPERATORS));
    m_operators->EnableItemMoving(FALSE);
    m_operators->setFixedWidth(56);
    auto* fromLabel = KvControl<QLabel>(host, IDC_FROM_LABEL);
    // As the label's buddy, the combo gets the focus when the label's mnemonic key is pressed.
    fromLabel->setBuddy(m_fromTables);
    auto* toLabel = KvControl<QLabel>(host, IDC_TO_LABEL);
    toLabel->setBuddy(m_toTables);
    m_layout->addWidget(fromLabel, 0, 0);
    m_layout->addWidget(toLabel, 0, 2);
    m_layout->addWidget(m_fromTables, 1, 0);
    m_layout->addWidget(m_toTables, 1, 2);
    m_layout->addWidget(m_fromColumns, 2, 0);
    m_layout->addWidget(m_operators, 2, 1);
    m_layout->addWidget(m_toColumns, 2, 2);
    // The outer columns share the spare width equally, while the operator list between them keeps
    // its fixed 56 pixels.
    m_layout->setColumnStretch(0, 1);
    m_layout->setColumnStretch(2, 1);
}

KvlJoinBuilder::~KvlJoinBuilder() = default;

// The apply parameter is cast unchecked, so whoever sets it must have it point to a KvlJoinTarget
// while this builder is in use. The result is the FROM-clause position of the later table of the
// pair; without a target it is 0.
int KvlJoinBuilder::JoinList() const
{
    const auto* target = reinterpret_cast<const KvlJoinTarget*>(m_attributes->ApplyParam());
    return target != nullptr ? target->table : 0;
}

void KvlJoinBuilder::InitDialog()
{
    const int described = m_attributes->ShowDescriptions() ? 1 : 0;
    m_toTables->Initialize(m_statement, DulSelectComboBox::Tables, described);
    m_fromTables->Initialize(m_statement, DulSelectComboBox::Tables, described);
    const CString nullText = builder_texts::Text(builder_texts::kNullText);
    for (DulCatalogInfoListCtrl* list : {m_toColumns, m_fromColumns}) {
        list->Initialize(nullptr, DulCatalogRowText::JoinColumns, nullText, described);
        // Five fields, in step with the five headings and widths of SetColumnHeading and the count
        // StoreWidths passes; change them together.
        for (int field = 0; field < 5; ++field)
            list->AddColumnIndex(field);
    }
    SetColumnHeading(*m_toColumns, "JoinTo", described);
    SetColumnHeading(*m_fromColumns, "JoinFrom", described);
}

// With descriptions shown, the first two headings change places. Their default widths are both 98,
// so the widths need no such swap. The key must be the one StoreWidths uses for the same list.
void KvlJoinBuilder::SetColumnHeading(DulCatalogInfoListCtrl& list, const CString& key, int showDescriptions)
{
    CUIntArray headings;
    headings.Add(showDescriptions ? builder_texts::kDescriptionHeading : builder_texts::kNameHeading);
    headings.Add(showDescriptions ? builder_texts::kNameHeading : builder_texts::kDescriptionHeading);
    headings.Add(builder_texts::kTypeHeading);
    headings.Add(builder_texts::kSizeHeading);
    headings.Add(builder_texts::kScaleHeading);
    CUIntArray widths;
    for (unsigned width : {98u, 98u, 60u, 34u, 41u})
        widths.Add(width);
    SetListHeading(list, headings, key, widths, 1, builder_texts::kDescriptionHeading, 0);
}

void KvlJoinBuilder::SetDataSource(DulDataSource* dataSource)
{
    // The "to" list answers for both, so the two lists must be given a new source together. With
    // an unchanged source the operators and the chosen one stay as they are.
    if (dataSource != m_toColumns->DataSource()) {
        m_toColumns->SetDataSource(dataSource);
        m_fromColumns->SetDataSource(dataSource);
        m_operators->clear();
        CStringArray operators;
        // Only an ODBC source supplies operators. With another kind, or none, the list stays empty
        // and EnableOK keeps returning FALSE.
        if (auto* odbc = dynamic_cast<DulOdbcDataSource*>(dataSource))
            odbc->JoinOperatorList(operators);
        for (int i = 0; i < operators.GetSize(); ++i) {
            // Only the text after the first tab is shown and later used in the condition: an entry
            // of "1", a tab and "=" gives "=". An entry without a tab is taken whole.
            const int tab = operators[i].Find('\t');
            m_operators->AddString(tab >= 0 ? operators[i].Mid(tab + 1) : operators[i]);
        }
        m_operators->setCurrentRow(0);
    }
    const int n = JoinList();
    if (m_toTables->count() != n) {
        m_fromTables->clear();
        m_toTables->clear();
        for (int i = 0; i <= n && i < m_toTables->ItemCount(); ++i) {
            m_fromTables->AddItem();
            m_toTables->AddItem();
        }
    }
    // The default pair is two neighbours of the FROM clause: for join list 2, table 1 on the left
    // and table 2 on the right. Join list 0 gives -1 on the left, which clears that column list.
    m_fromTables->setCurrentIndex(n - 1);
    FillColumns(*m_fromColumns, n - 1);
    m_toTables->setCurrentIndex(n);
    FillColumns(*m_toColumns, n);
}

// The combo's index is used directly as the table's FROM-clause position, so entries must stay in
// that order; -1, no choice, clears the columns.
void KvlJoinBuilder::SelchangeJoinFrom()
{
    FillColumns(*m_fromColumns, m_fromTables->currentIndex());
}

void KvlJoinBuilder::SelchangeJoinTo()
{
    FillColumns(*m_toColumns, m_toTables->currentIndex());
}

// Serves a failure in either list, since SetDataSource gives both the same source.
void KvlJoinBuilder::ShowSourceError() const
{
    CString text;
    if (DulDataSource* source = m_toColumns->DataSource())
        source->DataSourceError().Message(text);
    DulMessageBox(text, MB_OK, m_parent);
}

// A table the FROM clause does not hold leaves the list empty.
void KvlJoinBuilder::FillColumns(DulCatalogInfoListCtrl& list, int table)
{
    // The negative index of a combo without a choice is caught here, before GetTableAt is asked.
    const DulTableAlias* alias = table >= 0 ? m_statement->SubQueryAt(0).FromClause().GetTableAt(table) : nullptr;
    if (alias == nullptr) {
        list.ClearCatalogInfo();
        return;
    }
    const DulTableReferenceCore& reference = *(*alias)->TableReference().operator->();
    DulString owner, name;
    reference.UserSuppliedFormOfOwnerName(owner, DulTableReferenceCore::UserSpelling);
    reference.UserSuppliedFormOfTableName(name, DulTableReferenceCore::UserSpelling);
    // The "%" pattern asks for every column of the table. SuccessWithInfo counts as success below,
    // so only a real failure brings up a message.
    const DataEngineReturnStatus status =
        list.RefreshCatalogInfo(reference.Qualifier(), owner, name, reference.Member(), DulString(CString("%")),
                                DulCatalogRowText::JoinColumns, TableTypeTableView);
    if (status != Success && status != SuccessWithInfo)
        ShowSourceError();
}

// The reverse of Operand: finds the operand's table and column, then selects them in the combo and
// the list. If either is not found, the list is left without a selection and the user is told.
void KvlJoinBuilder::SetupColumn(const DulString& column, DulCatalogInfoListCtrl& list, DulSelectComboBox& combo)
{
    const DulFromClause& from = m_statement->SubQueryAt(0).FromClause();
    DulColumnReference reference(column, &from);
    const int t = from.FindTable(reference);
    const DulTableAlias* table = t >= 0 ? from.GetTableAt(t) : nullptr;
    // Without a table of the FROM clause the operand's own qualifier names it.
    const CString& text = column;
    // With no table found, "e.dept" gives "e" and "a.b.c" gives "a.b". A name without a dot makes
    // ReverseFind return -1, which max raises to 0, so the alias is empty.
    const CString alias = table != nullptr ? (*table)->Alias() : text.Left(std::max(text.ReverseFind('.'), 0));
    CString name = reference->ColumnName();
    // Drops the earlier choice first, so that a failed search cannot leave another column selected
    // as if it were the operand's.
    list.SetCurSel(-1);
    if (t >= 0) {
        // The combo may hold fewer entries than the table's position needs: with two entries and t
        // = 3 it is refilled with four, for positions 0 to 3.
        if (combo.count() <= t) {
            combo.clear();
            for (int i = 0; i <= t; ++i)
                combo.AddItem();
        }
        combo.setCurrentIndex(t);
        // Must come before the search, which reads the names from the filled list.
        FillColumns(list, t);
        const auto find = [&list](const CString& wanted) {
            for (int i = 0; i < list.GetItemCount(); ++i) {
                CString listed;
                list.GetNameAt(i, listed);
                if (listed == wanted)
                    return i;
            }
            return -1;
        };
        int found = find(name);
        // The name is tried as written first, and only then without its enclosing quotes, as the
        // catalog may list it plain. The length test keeps a lone quote character from counting as
        // both the opening and the closing one.
        if (found < 0 && name.GetLength() >= 2 && name[0] == '"' && name[name.GetLength() - 1] == '"') {
            DulString unquoted(name);
            unquoted.RemoveQuotes('"');
            found = find(unquoted);
        }
        if (found >= 0) {
            list.SetCurSel(found);
            return;
        }
    } else {
        // No table of the FROM clause: that side shows nothing.
        combo.setCurrentIndex(-1);
        list.ClearCatalogInfo();
    }
    CString message = builder_texts::Text(kColumnNotFound, name);
    message.Replace("%2", alias);
    DulMessageBox(message, MB_OK | MB_ICONINFORMATION, m_parent);
}

// Empty when no column or no table is chosen. The alias and quoting come from the same helper as
// the default joins, so conditions made either way are spelled alike.
CString KvlJoinBuilder::Operand(const DulCatalogInfoListCtrl& list, int table) const
{
    const int selected = list.GetCurSel();
    if (selected < 0 || table < 0)
        return CString();
    CString name;
    list.GetNameAt(selected, name);
    return KvlResultColumnTexts::AliasedColumn(name, m_statement->SubQueryAt(0).FromClause(), table,
                                               list.DataSource());
}

void KvlJoinBuilder::GetJoinText(CString& left, CString& right, CString& op) const
{
    left = Operand(*m_fromColumns, m_fromTables->currentIndex());
    op.Empty();
    // In Qt a list can keep a current row after its selection is cleared, so both are tested;
    // otherwise an operator no longer highlighted would be used.
    if (m_operators->currentRow() >= 0 && !m_operators->selectedItems().isEmpty())
        m_operators->GetText(m_operators->currentRow(), op);
    right = Operand(*m_toColumns, m_toTables->currentIndex());
}

// The text must equal an entry exactly. An operator the source does not offer leaves nothing
// selected, and EnableOK then returns FALSE.
void KvlJoinBuilder::SelectOperator(const CString& text)
{
    m_operators->clearSelection();
    m_operators->setCurrentRow(-1);
    for (int i = 0; i < m_operators->count(); ++i) {
        CString entry;
        m_operators->GetText(i, entry);
        if (entry == text) {
            m_operators->setCurrentRow(i);
            return;
        }
    }
}

// Tests the operator just as GetJoinText does, so an operator that would be read as empty never
// counts as chosen.
BOOL KvlJoinBuilder::EnableOK() const
{
    return m_fromColumns->GetCurSel() >= 0 && m_toColumns->GetCurSel() >= 0 && m_operators->currentRow() >= 0 &&
           !m_operators->selectedItems().isEmpty();
}

// A joinIndex of 0 or more replaces that join in the list; a negative one appends a new join.
// FALSE means the error has already been shown, so the caller need not report it.
BOOL KvlJoinBuilder::AddJoin(int joinList, int joinIndex)
{
    CString left, right, op;
    GetJoinText(left, right, op);
    DulJoin join(left, CString(), op, right, CString());
    KvlSubQuery& query = m_statement->SubQueryAt(0);
    DulSqlError error;
    // The steps run in order and the first failure skips the rest: the join against the FROM
    // clause, the condition within the statement, the presence of the join list, and last the
    // change itself. The list is therefore not touched until both checks have passed.
    if (DulSqlError* found = join.Validate(&query.FromClause()); found != nullptr && found->HasError())
        error = *found;
    else if (DulSqlError* found = m_statement->ValidateJoinCondition(join, joinList, 0);
             found != nullptr && found->HasError())
        error = *found;
    else if (DulJoinList* joins = query.JoinListAt(joinList); joins == nullptr)
        error.SetCurrentStatus(DulError::ErrorStatus);
    else if (DulSqlError* found = joinIndex >= 0 ? joins->ReplaceJoinAt(joinIndex, join) : joins->AddJoin(join);
             found != nullptr && found->HasError())
        error = *found;
    if (!error.HasError())
        return TRUE;
    CString text;
    error.Message(text);
    DulMessageBox(text, MB_OK, m_parent);
    return FALSE;
}

// Blocks until the modal dialog closes; any way out other than OK gives FALSE.
BOOL KvlJoinBuilder::OnEdit(int joinIndex, CWnd* parent)
{
    KvlJoinsDialog dialog(*m_attributes, *m_statement, joinIndex, parent);
    return dialog.DoModal() == IDOK;
}

// Keys, heading and trailing values repeat those in InitDialog and SetColumnHeading; if they
// differed, the widths stored here would not match the columns set up there.
void KvlJoinBuilder::StoreWidths()
{
    ::StoreColumnWidths(*m_fromColumns, "JoinFrom", 5, 1, builder_texts::kDescriptionHeading, 0);
    ::StoreColumnWidths(*m_toColumns, "JoinTo", 5, 1, builder_texts::kDescriptionHeading, 0);
}
