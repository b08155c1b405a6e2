// DulFromClause: tables and join lists rebuilt from the parse, an existing
// table list brought into the order of a new parse, and the text parsed
// again after editing.
#include "DulFromClause.h"

#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulJoinList.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSubQuery.h"

#include <DulAbstractSyntaxTree.h>

#include <utility>
#include <vector>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

// Looks at direct children only and accepts a null node, so lookups can be chained without a test.
Node* ChildOfKind(Node* node, int kind)
{
    for (Node* child = node != nullptr ? node->GetFirstChild() : nullptr; child; child = child->GetRightPeer())
        if (child->GetType() == kind)
            return child;
    return nullptr;
}

// An empty result means that the table has no correlation name, which makes Validate and
// MatchAliasesToParse ask for a generated alias.
CString WantedAlias(Node* table)
{
    CString text;
    if (Node* correlation = ChildOfKind(table, G::CorrelationName))
        correlation->GetString(text, 0, 0);
    text.TrimLeft();
    text.TrimRight();
    return text;
}

// A comma between tables counts as an inner join. A null node or another kind of node gives -1,
// which callers must test before casting to a join type.
int JoinTypeOfNode(const Node* node)
{
    switch (node != nullptr ? node->GetType() : 0) {
    case G::CommaLeaf:
    case G::InnerJoin: return DulJoinList::InnerJoin;
    case G::LeftOuterJoin: return DulJoinList::LeftOuterJoin;
    case G::ExceptionJoin: return DulJoinList::ExceptionJoin;
    case G::RightOuterJoin: return DulJoinList::RightOuterJoin;
    case G::FullOuterJoin: return DulJoinList::FullOuterJoin;
    case G::CrossJoin: return DulJoinList::CrossJoin;
    default: return -1;
    }
}

bool IsJoinedTable(const Node* node)
{
    return node != nullptr && (node->GetType() == G::LeftNestedJoin || node->GetType() == G::JoinedTable);
}

const int kOrToken = 193;
const unsigned kJoinSource = 22320;
const unsigned kJoinConditionNotKept = 22323;
const unsigned kNestedJoinNotKept = 22324;

// Exception joins count as outer here along with left, right and full ones. A node that is no join
// operator does not.
bool IsOuterJoin(const Node* node)
{
    const int type = JoinTypeOfNode(node);
    return type >= 0 && type != DulJoinList::InnerJoin && type != DulJoinList::CrossJoin;
}

bool HoldsOuterJoin(Node* top)
{
    for (Node* node = top; node != nullptr; node = node->NextBelow(top))
        if (IsOuterJoin(node))
            return true;
    return false;
}

// A join list holds its conditions as comparisons joined by AND: a
// predicate under an OR or a NOT would change its meaning there.
bool HeldByJoinList(const Node* predicate, const Node* condition)
{
    // The climb runs from the predicate's parent up to and including the condition itself. In A.X
    // = B.X AND NOT (A.Y = B.Y) the first predicate passes, and the second is refused at the
    // factor that starts with NOT.
    for (const Node* node = predicate->GetParent(); node != nullptr && node != condition->GetParent();
         node = node->GetParent()) {
        if (node->GetType() == G::BooleanFactor && node->GetChildType(0) == G::NotLeaf)
            return false;
        if (node->GetType() != G::SearchCondition)
            continue;
        // The operators are children of the search condition beside its operands, so one OR among
        // them refuses each predicate below that node.
        for (const Node* part = node->GetFirstChild(); part != nullptr; part = part->GetRightPeer())
            if (part->GetType() == kOrToken)
                return false;
    }
    return true;
}

// The join lists follow one another: joins in parentheses on the right of
// a join flatten into them, which keeps their meaning only when every join
// concerned is an inner or cross join.
void RefuseNestedOuterJoins(Node* parse, DulSqlError& error)
{
    for (Node* node = parse; node != nullptr; node = node->NextBelow(parse)) {
        // In a joined table, child 1 is the join operator and child 2 its right operand. A LEFT
        // JOIN (B JOIN C) is refused for the outer operator, A JOIN (B LEFT JOIN C) for what the
        // parentheses hold, and A JOIN (B JOIN C) passes. The first refusal ends the walk.
        Node* right = IsJoinedTable(node) ? node->GetChildNode(2) : nullptr;
        if (!IsJoinedTable(right) || (!IsOuterJoin(node->GetChildNode(1)) && !HoldsOuterJoin(right)))
            continue;
        error.SetError(kNestedJoinNotKept, kJoinSource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
        error.SetMessage(DulLiteralNodes::TrimmedText(right), kNestedJoinNotKept);
        return;
    }
}

} // namespace

DulSqlError* DulFromClause::SetText(const CString& text)
{
    return DulSqlObject::SetText(text, kFromClauseEntry);
}

// Counts table references below the first child of the parse. Without a parse the count is 0, so
// loops over the parsed tables do not run.
int DulFromClause::ParsedTableCount() const
{
    Node* first = GetParse() != nullptr ? GetParse()->GetFirstChild() : nullptr;
    return first != nullptr ? first->GetNumberOfReferences(G::TableAlias) : 0;
}

DulAbstractSyntaxTree* DulFromClause::ParsedTable(int index) const
{
    Node* first = GetParse() != nullptr ? GetParse()->GetFirstChild() : nullptr;
    return first != nullptr ? first->FindReference(G::TableAlias, index) : nullptr;
}

// The tables added from the parse go; the earlier ones come back in their
// order under their names (one may have been taken back under another).
void DulFromClause::RestoreTables(const std::vector<std::pair<DulTableAlias*, CString>>& original)
{
    // An earlier table may by now stand in m_tables, if it was taken back, or still in m_pending.
    // Aliases not in `original` are therefore deleted first, and then the arrays are emptied and
    // filled again from `original` alone.
    for (int i = m_tables.GetSize() - 1; i >= 0; --i) {
        auto* alias = TableAt(i);
        bool kept = false;
        for (const auto& entry : original)
            kept = kept || entry.first == alias;
        if (!kept) {
            (*alias)->Initialize(nullptr);
            delete alias;
        }
    }
    m_tables.RemoveAll();
    m_pending.RemoveAll();
    m_added.RemoveAll();
    for (const auto& [alias, name] : original) {
        (*alias)->SetAlias(name);
        InsertOwnedAlias(alias, -1);
        (*alias)->TableReference()->InitializeColumnReferences(alias);
    }
}

// Unlike ExpungeTables, this does not ask the SELECT to drop its references to the tables; it only
// detaches the aliases and deletes them.
void DulFromClause::DeletePendingDeletes()
{
    for (int i = m_pending.GetSize() - 1; i >= 0; --i) {
        auto* alias = static_cast<DulTableAlias*>(m_pending[i]);
        (*alias)->Initialize(nullptr);
        delete alias;
    }
    m_pending.RemoveAll();
}

// With tables but no parse, the text is written from the tables and parsed. Otherwise the tables
// are rebuilt from the parse: the current ones are set aside as pending, and DoAddTable takes back
// those still named, so their alias objects survive. A table that fails to enter restores the
// earlier list.
DulSqlError* DulFromClause::Validate()
{
    if (DulSqlObject::Validate()->HasError())
        return GetSqlError();
    if (m_tables.GetSize() > 0 && GetParse() == nullptr) {
        if (!SqlError().HasError())
            ResetText();
        return GetSqlError();
    }
    // Pointers and names are saved before the removal below, because a table taken back through
    // DoAddTable can be given another alias.
    std::vector<std::pair<DulTableAlias*, CString>> original;
    for (int i = 0; i < m_tables.GetSize(); ++i)
        original.emplace_back(TableAt(i), (*TableAt(i))->Alias());
    // Going from the last table to the first also clears the join lists: three tables with three
    // lists lose the lists at 2, 1 and 0, as the last removal finds a single list.
    for (int i = m_tables.GetSize() - 1; i >= 0; --i)
        RemoveTableAt(i);
    if (GetParse() == nullptr || DataSourceReference() == nullptr)
        return GetSqlError();
    const int count = ParsedTableCount();
    for (int i = 0; i < count; ++i) {
        Node* table = ParsedTable(i);
        const DulTableReference reference(ChildOfKind(table, G::QualifiedTableName), *DataSourceReference());
        const CString wanted = WantedAlias(table);
        CString alias;
        // Position -1 appends, which keeps the order of the parse. A written correlation name is
        // used as the alias; a name is generated only when there is none.
        if (!DoAddTable(reference, wanted, alias, SqlError(), -1, wanted.IsEmpty())) {
            RestoreTables(original);
            return GetSqlError();
        }
    }
    if (CreateJoinsFromParse()->HasError())
        return GetSqlError();
    // Tables still pending here were not named in the parse. They are deleted only after the joins
    // have been built without error.
    DeletePendingDeletes();
    return GetSqlError();
}

// Replaces the parsed join lists with ones built from the parse, in table order, and stops at the
// first error. Lists made before that error remain. The SELECT's live join lists are not touched.
DulSqlError* DulFromClause::CreateJoinsFromParse()
{
    SqlError().ClearError();
    for (int i = m_parsedJoins.GetSize() - 1; i >= 0; --i)
        delete m_parsedJoins[i];
    m_parsedJoins.RemoveAll();
    const int count = ParsedTableCount();
    RefuseNestedOuterJoins(GetParse(), SqlError());
    if (SqlError().HasError())
        return GetSqlError();
    const bool explicitJoins = count > 2 && GetParse()->GetNumberOfReferences(G::LeftNestedJoin) > 0;
    Node* previous = nullptr;
    for (int i = 0; i < count; ++i) {
        Node* table = ParsedTable(i);
        if (CreateJoin(previous, i)->HasError())
            break;
        // The operator for the next table is the right peer of what stands before it. In A JOIN B
        // JOIN C the first JOIN follows A itself, but the second follows the node that joins A and
        // B, so from B on the table's parent is passed. In a comma list the operator follows the
        // table itself.
        previous = i != 0 && explicitJoins ? table->GetParent() : table;
    }
    return GetSqlError();
}

DulSqlError* DulFromClause::CreateJoin(DulAbstractSyntaxTree* previous, int index)
{
    SqlError().ClearError();
    // The first table gets a list without a join or conditions, so that positions in m_parsedJoins
    // line up with table positions.
    if (index <= 0) {
        auto* first = new DulJoinList(m_subQuery);
        first->SetJoinType(DulJoinList::NoJoin);
        m_parsedJoins.Add(first);
        return GetSqlError();
    }
    // `previous` is the node just before the operator. If no join operator follows it, no list is
    // added and no error is set.
    const int type = JoinTypeOfNode(previous != nullptr ? previous->GetRightPeer() : nullptr);
    if (type < 0)
        return GetSqlError();
    auto* list = new DulJoinList(m_subQuery);
    list->SetJoinType(static_cast<DulJoinList::JoinType>(type));
    m_parsedJoins.Add(list);
    Node* joined = previous->GetParent();
    // Tables joined by a comma have no joined-table node above them, and a cross join has no
    // condition, so their list is complete with its type alone.
    if (!IsJoinedTable(joined) || type == DulJoinList::CrossJoin)
        return GetSqlError();
    // Child 4 of the joined table is the search condition; a join without one keeps an empty list.
    Node* condition = joined->GetChildNode(4);
    const int predicates = condition != nullptr ? GetNumberOfPredicates(condition) : 0;
    // All predicates are tested before the first is added, so a refused condition does not leave
    // the list with only some of its comparisons.
    for (int k = 0; k < predicates; ++k) {
        if (!HeldByJoinList(FindConditionPredicate(k, condition), condition)) {
            SqlError().SetError(kJoinConditionNotKept, kJoinSource, DulSqlError::kNoCodeAvailable,
                                DulSqlError::SqlModelError);
            SqlError().SetMessage(DulLiteralNodes::TrimmedText(condition), kJoinConditionNotKept);
            return GetSqlError();
        }
    }
    for (int k = 0; k < predicates; ++k) {
        // `index` must be the position of the list appended above, because AddJoinCondition finds
        // the list by position.
        const DulJoin join(FindConditionPredicate(k, condition), this);
        if (AddJoinCondition(index, join)->HasError())
            break;
    }
    return GetSqlError();
}

// Writes the clause's text from its present tables and joins, then parses it, which replaces the
// parse that the edits had left behind.
void DulFromClause::ResetText()
{
    CString text;
    DulSqlError error;
    if (InnerOnly())
        BuildTableList(text, error, System);
    else
        BuildOuterJoins(text, error, System);
    DulSqlObject::SetText(text, kFromClauseEntry);
}

// Brings the existing tables into the parse's order by alias, creates those that are new and
// deletes those no longer named. References created here are added to `newReferences` and are not
// deleted by this method. Parsed join lists are not rebuilt.
DulSqlError* DulFromClause::MatchAliasesToParse(CObArray& newReferences)
{
    if (GetParse() == nullptr || DataSourceReference() == nullptr)
        return GetSqlError();
    SqlError().ClearError();
    CObArray kept;
    const int count = ParsedTableCount();
    for (int i = 0; i < count; ++i) {
        Node* table = ParsedTable(i);
        const CString wanted = WantedAlias(table);
        // A parsed table without a correlation name is not matched to an existing one, even for
        // the same table; it gets a new alias object.
        const int k = wanted.IsEmpty() ? -1 : MatchAlias(wanted);
        if (k >= 0) {
            // MoveTable counts its target before the table is taken out, so a table coming from
            // before i needs i + 1 to land at i. With A, B, C and a parse naming C, A, the first
            // step gives C, A, B, the second moves nothing, and B is dropped below.
            kept.Add(m_tables[MoveTable(k, k < i ? i + 1 : i)]);
            continue;
        }
        auto* reference = new DulTableReference(ChildOfKind(table, G::QualifiedTableName), *DataSourceReference());
        newReferences.Add(reference);
        (*DataSourceReference())->LinkReference((*reference).Body());
        CString alias;
        MakeAlias(wanted, (*reference)->Member(), alias, wanted.IsEmpty());
        auto* added = new DulTableAlias(alias, *reference, this);
        InsertOwnedAlias(added, i);
        kept.Add(added);
    }
    // Tables the parse did not name are deleted at once and do not become pending, so Undelete
    // cannot bring them back. Running backwards keeps the indexes still to be visited valid.
    for (int i = m_tables.GetSize() - 1; i >= 0; --i) {
        bool found = false;
        for (int k = 0; k < kept.GetSize() && !found; ++k)
            found = kept[k] == m_tables[i];
        if (!found) {
            auto* alias = TableAt(i);
            m_tables.RemoveAt(i);
            for (int a = m_added.GetSize() - 1; a >= 0; --a)
                if (m_added[a] == alias)
                    m_added.RemoveAt(a);
            (*alias)->Initialize(nullptr);
            delete alias;
        }
    }
    return GetSqlError();
}
