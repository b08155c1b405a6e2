// DulSelectComboBox: a statement clause's items as entries.
#include "DulSelectComboBox.h"

#include "DulConditionClause.h"
#include "DulFromClause.h"
#include "DulOrderByClause.h"
#include "DulPredicate.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSelectStatement.h"
#include "DulSortColumn.h"
#include "DulTableAlias.h"
#include "DulTableReference.h"
#include "KvlSubQuery.h"

// Fills a combo box with empty entries, one per item of the chosen clause, and works out an
// entry's text from the statement when ItemText is asked for it. Initialize stores the statement,
// the clause and the text form that the other methods switch on, so it has to run first: without a
// statement the count is 0, texts are left alone and no item is returned. The statement is held by
// a plain pointer and is not deleted here, so it must outlive its use by the box. Sort columns
// come from the statement itself, the rest from its subquery 0.
DulSelectComboBox::DulSelectComboBox(QWidget* parent) : DulOwnerDrawComboBox(parent) {}

DulSelectComboBox::~DulSelectComboBox() = default;

// Counts in the statement on each call, so the result can differ from the number of entries once
// the clause has changed. For Conditions, 3 WHERE and 2 HAVING predicates give 5.
int DulSelectComboBox::ItemCount() const
{
    if (m_statement == nullptr)
        return 0;
    KvlSubQuery& main = m_statement->SubQueryAt(0);
    switch (m_clause) {
    case ResultColumns: return main.SelectClause().GetNumberOfColumns();
    case Tables: return main.GetFromClause()->GetNumberOfTables();
    case Where: return main.GetWhereClause()->GetNumberOfPredicates();
    case Having: return main.GetHavingClause()->GetNumberOfPredicates();
    case SortColumns: return m_statement->GetOrderByClause()->GetNumberOfColumns();
    case Conditions:
        return main.GetWhereClause()->GetNumberOfPredicates() + main.GetHavingClause()->GetNumberOfPredicates();
    }
    return 0;
}

void DulSelectComboBox::Initialize(DulSelectStatement* statement, DrawClause clause, int described)
{
    m_statement = statement;
    m_clause = clause;
    m_described = described;
    // ItemCount reads the statement and clause just stored, so this must follow the assignments.
    const int items = ItemCount();
    for (int i = 0; i < items; ++i)
        AddItem();
}

int DulSelectComboBox::AddItem()
{
    // The entry carries neither text nor data: its position alone ties it to a clause item.
    return AddEntry(QString(), QVariant());
}

int DulSelectComboBox::InsertItem(int index)
{
    // With 4 entries, -1 and 9 both become 4, which appends.
    const int at = index < 0 || index > count() ? count() : index;
    insertItem(at, QString());
    CString text;
    ItemText(at, text);
    setItemText(at, QString::fromUtf8(static_cast<const char*>(text)));
    return at;
}

// WHERE's conditions, then HAVING's.
const DulConditionClause* DulSelectComboBox::ConditionOf(int index, int& predicate) const
{
    KvlSubQuery& main = m_statement->SubQueryAt(0);
    predicate = index;
    if (m_clause == Where)
        return main.GetWhereClause();
    if (m_clause == Having)
        return main.GetHavingClause();
    // With 3 WHERE predicates, index 2 stays WHERE predicate 2 and index 4 becomes HAVING
    // predicate 1. The index is not checked here; both callers test it against ItemCount first.
    const int where = main.GetWhereClause()->GetNumberOfPredicates();
    if (index < where)
        return main.GetWhereClause();
    predicate = index - where;
    return main.GetHavingClause();
}

void DulSelectComboBox::ItemText(int index, CString& text) const
{
    // A bad index leaves text as the caller passed it, not emptied.
    if (m_statement == nullptr || index < 0 || index >= ItemCount())
        return;
    KvlSubQuery& main = m_statement->SubQueryAt(0);
    switch (m_clause) {
    case ResultColumns: {
        DulResultColumn* column = main.SelectClause().ColumnAt(index);
        if (m_described)
            column->GetDescriptedText(text, 1, 0);
        else
            column->GetText(text);
        break;
    }
    case Tables: {
        const DulTableAlias* alias = main.GetFromClause()->GetTableAt(index);
        CString listed;
        (*alias)->GetListBoxFormatText(listed);
        // Two fields parted by a tab; m_described has no effect on tables.
        text = CString((*alias)->TableReference()->Description()) + "\t" + listed;
        break;
    }
    case Where:
    case Having:
    case Conditions: {
        int predicate = 0;
        const DulConditionClause* clause = ConditionOf(index, predicate);
        if (m_described)
            clause->GetDescriptedElementAt(predicate, text, 1);
        else
            clause->GetDisplayElementAt(predicate, text, 0, 1);
        break;
    }
    case SortColumns: {
        DulSortColumn* column = m_statement->GetOrderByClause()->GetColumnAt(index);
        if (m_described)
            column->GetDescriptedText(text);
        else
            column->GetText(text);
        break;
    }
    }
}

// The result is untyped, so the caller must cast it to the clause's item type before deleting it;
// deleting a void pointer would run no destructor.
void* DulSelectComboBox::GetClauseItemAt(int index) const
{
    if (m_statement == nullptr || index < 0 || index >= ItemCount())
        return nullptr;
    KvlSubQuery& main = m_statement->SubQueryAt(0);
    switch (m_clause) {
    case ResultColumns: return new DulResultColumn(*main.SelectClause().GetColumnAt(index));
    case Tables: return new DulTableAlias(*main.GetFromClause()->GetTableAt(index));
    case Where:
    case Having:
    case Conditions: {
        int predicate = 0;
        const DulConditionClause* clause = ConditionOf(index, predicate);
        auto* copy = new DulPredicate;
        clause->GetPredicateAt(predicate, *copy);
        return copy;
    }
    case SortColumns: return new DulSortColumn(*m_statement->GetOrderByClause()->GetColumnAt(index));
    }
    return nullptr;
}
