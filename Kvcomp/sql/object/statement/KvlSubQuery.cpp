// KvlSubQuery: construction, copying, the links of the clauses, comparison
// and the queries over the whole SELECT.
#include "KvlSubQuery.h"

#include "DulGrammarCodes.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

// Sets up one SELECT block, ties its clauses to one another and answers questions about the block
// as a whole. Constructors store the statement and outer SELECT first, then link the clauses, and
// only then read a tree or text into them. Copying and assignment duplicate the clauses and must
// relink them afterwards, because clauses and join lists refer back to the SELECT that holds them.
// The variable queries and the outer-join test read the parse tree and first call ResetText when
// there is none.
IMPLEMENT_SERIAL(KvlSubQuery, DulSqlObject, 1)

namespace {

// Two lists hold the same joins in the same order under the same join type.
int SameJoins(const DulJoinList& a, const DulJoinList& b)
{
    // Equal counts are settled first, so the index below fits both lists.
    if (a.GetJoinType() != b.GetJoinType() || a.GetNumberOfJoins() != b.GetNumberOfJoins())
        return 0;
    for (int j = 0; j < a.GetNumberOfJoins(); ++j)
        if (*a.GetJoinAt(j) != *b.GetJoinAt(j))
            return 0;
    return 1;
}

} // namespace

// Statement, outer SELECT and tree stay null, which is part of what Serialize tests before it
// loads an archive in place.
KvlSubQuery::KvlSubQuery() = default;

KvlSubQuery::KvlSubQuery(DulSelectStatement* statement, const KvlSubQuery* outer)
{
    InitializeContext(statement, outer);
}

KvlSubQuery::KvlSubQuery(const DulAbstractSyntaxTree* tree, const char* label, DulSelectStatement* statement,
                         const KvlSubQuery* outer)
    : DulSqlObject(tree), m_label(label != nullptr ? label : "")
{
    InitializeContext(statement, outer);
    InitializeFromParse();
}

KvlSubQuery::KvlSubQuery(const char* text, const char* label, DulSelectStatement* statement,
                         const KvlSubQuery* outer)
    : m_label(label != nullptr ? label : "")
{
    // The context comes before the text, so that parsing finds the clauses already linked. A null
    // text is handled as an empty one.
    InitializeContext(statement, outer);
    SetText(CString(text != nullptr ? text : ""));
}

KvlSubQuery::KvlSubQuery(const KvlSubQuery& other) : DulSqlObject(other), m_joinList(this)
{
    DoCopy(other);
    // Passes the members just copied back in, which takes the managers from the shared statement
    // and points the clauses at this SELECT.
    InitializeContext(m_statement, m_outer);
}

KvlSubQuery& KvlSubQuery::operator=(const KvlSubQuery& other)
{
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    DoCopy(other);
    InitializeClauses();
    return *this;
}

KvlSubQuery::~KvlSubQuery()
{
    ClearJoinLists();
}

// The copied clauses still point at the other's; the caller links them here.
void KvlSubQuery::DoCopy(const KvlSubQuery& other)
{
    m_outer = other.m_outer;
    m_statement = other.m_statement;
    m_distinct = other.m_distinct;
    m_from = other.m_from;
    m_select = other.m_select;
    m_where = other.m_where;
    m_groupBy = other.m_groupBy;
    m_having = other.m_having;
    m_joinList = other.m_joinList;
    ClearJoinLists();
    // Each list is cloned because every SELECT deletes its own; shared pointers would be freed
    // twice.
    for (int i = 0; i < other.m_joinLists.GetSize(); ++i)
        m_joinLists.Add(new DulJoinList(*other.JoinListAt(i)));
    m_label = other.m_label;
    m_summaryGroup = other.m_summaryGroup;
}

int KvlSubQuery::operator==(const KvlSubQuery& other) const
{
    if (this == &other)
        return 1;
    // Equal sizes keep the index valid for both arrays in the loop below.
    if (m_joinLists.GetSize() != other.m_joinLists.GetSize() || m_distinct != other.m_distinct)
        return 0;
    for (int i = 0; i < m_joinLists.GetSize(); ++i)
        if (!SameJoins(*JoinListAt(i), *other.JoinListAt(i)))
            return 0;
    // Label, statement, outer SELECT and the summary flag take no part, so equal SELECTs may
    // belong to different statements.
    return m_from == other.m_from && m_select == other.m_select && m_where == other.m_where &&
           m_groupBy.DulSqlObject::operator==(other.m_groupBy) && m_having == other.m_having &&
           SameJoins(m_joinList, other.m_joinList);
}

void KvlSubQuery::Initialize(DulVariableManager* global, DulVariableManager* local, DulDataSourceManager* sources)
{
    DulSqlObject::Initialize(global, local, sources);
    InitializeClauses();
}

void KvlSubQuery::InitializeContext(DulSelectStatement* statement, const KvlSubQuery* outer)
{
    // Both members are set before Initialize, since InitializeClauses reads m_statement. Without a
    // statement the managers stay as they were and only the clauses are linked.
    m_statement = statement;
    m_outer = outer;
    if (statement != nullptr)
        Initialize(statement->GetGlobalVariableManager(), statement->GetLocalVariableManager(),
                   statement->GetDataSourceManager());
    else
        InitializeClauses();
}

void KvlSubQuery::InitializeClauses()
{
    m_from.Initialize(m_statement, this, 0);
    m_select.Initialize(&m_from, this);
    m_where.Initialize(&m_from, &m_select, this);
    m_having.Initialize(&m_from, &m_select, this);
    m_groupBy.Initialize(&m_from);
    m_joinList.Initialize(this, &m_from);
    // Starts at 1 because list 0 belongs to the first table, which joins to nothing before it:
    // with three lists, 1 and 2 are initialized.
    for (int i = 1; i < m_joinLists.GetSize(); ++i)
        JoinListAt(i)->Initialize(this, &m_from);
    Link();
}

// The links the clauses read while writing text.
void KvlSubQuery::Link() const
{
    auto* self = const_cast<KvlSubQuery*>(this);
    self->m_select.SetDistinctSelectScope(m_distinct);
    // WHERE gets the address of this object's own array, so a copied clause has to be linked
    // again; HAVING works without join lists.
    self->m_where.SetJoinList(&m_joinLists);
    self->m_having.ClearJoinList();
    self->m_groupBy.SetClauses(&m_select, &m_having);
}

void KvlSubQuery::AllowVariables(int allow)
{
    DulSqlObject::AllowVariables(allow);
    m_from.AllowVariables(allow);
    m_select.AllowVariables(allow);
    m_where.AllowVariables(allow);
    m_groupBy.AllowVariables(allow);
    m_having.AllowVariables(allow);
}

int KvlSubQuery::HasVariable() const
{
    if (GetParse() == nullptr)
        const_cast<KvlSubQuery*>(this)->ResetText();
    return GetParse() != nullptr && GetParse()->GetNumberOfReferences(DulGrammar::Variable) > 0;
}

int KvlSubQuery::HasOuterJoin() const
{
    if (GetParse() == nullptr)
        const_cast<KvlSubQuery*>(this)->ResetText();
    if (GetParse() == nullptr)
        return 0;
    // The sum is taken before the comparison: no left outer joins and one exception join give 1 >
    // 0, hence 1.
    return GetParse()->GetNumberOfReferences(DulGrammar::LeftOuterJoin) +
               GetParse()->GetNumberOfReferences(DulGrammar::ExceptionJoin) >
           0;
}

int KvlSubQuery::HasAssociativeJoin() const
{
    // Starts at 0, the answer unless the select clause changes it; no tree is needed here.
    int found = 0;
    m_select.HasAssociativeJoin(found);
    return found;
}

int KvlSubQuery::GetGlobalVariables(CObArray& variables) const
{
    if (GetParse() == nullptr)
        const_cast<KvlSubQuery*>(this)->ResetText();
    return DulSqlObject::GetGlobalVariables(variables);
}

int KvlSubQuery::GetLocalVariables(CObArray& variables) const
{
    if (GetParse() == nullptr)
        const_cast<KvlSubQuery*>(this)->ResetText();
    return DulSqlObject::GetLocalVariables(variables);
}
