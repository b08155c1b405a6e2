// DulSelectStatement: construction, copies, initialisation and the parse of a
// text into its members, union kinds and trailing clauses.
#include "DulSelectStatement.h"

#include "DulAbstractSyntaxTree.h"
#include "DulGrammarCodes.h"
#include "DulSqlError.h"
#include "KvlSelectItem.h"
#include "KvlSubQuery.h"

// Builds, copies and parses a SELECT statement that owns its select items and members through
// pointer arrays. A parse runs in a fixed order: the text becomes a tree, one walk finds the
// operators and trailing clauses, the members are fitted to the count, the ORDER BY clause is
// bound to member 0, and only then are its keys taken. The copy paths end with the same binding,
// because the clause is given the addresses of member 0's own clauses.
IMPLEMENT_SERIAL(DulSelectStatement, DulSqlStatement, 1)

namespace {

const unsigned kOrderByNotAllowed = 22071;

using Node = DulAbstractSyntaxTree;

} // namespace

// What the statement takes from its parse, found in one walk of the tree.
// The grammar puts UNION, ORDER BY, FETCH ONLY and OPTIMIZE beside the
// members, never inside one, so the walk steps over each member.
struct DulSelectStatement::ParsedParts {
    int unions = 0;
    Node* firstMember = nullptr;
    Node* orderBy = nullptr;
    Node* fetchOnly = nullptr;
    Node* optimize = nullptr;

    explicit ParsedParts(Node* tree)
    {
        const Node* top = tree->GetParent();
        int type = 0;
        // When the step runs, type still holds the kind of the node just visited, so the walk does
        // not go down into a SubQuery. An ORDER BY node inside a member is therefore not taken for
        // the statement's own.
        for (Node* node = tree; node != nullptr; node = node->NextBelow(top, type != DulGrammar::SubQuery)) {
            type = node->GetType();
            unions += type == DulGrammar::UnionLeaf;
            Take(firstMember, node, type == DulGrammar::SubQuery);
            Take(orderBy, node, type == DulGrammar::OrderByClause);
            Take(fetchOnly, node, type == DulGrammar::FetchOnlyClause);
            Take(optimize, node, type == DulGrammar::OptimizeClause);
        }
    }
    // Only the first match is kept; a later node of the same kind leaves the pointer alone.
    static void Take(Node*& first, Node* node, bool matches)
    {
        if (first == nullptr && matches)
            first = node;
    }
};

DulSelectStatement::DulSelectStatement(DulVariableManager* local, DulVariableManager* global,
                                       DulDataSourceManager* sources)
    : DulSqlStatement(nullptr, local, global, sources)
{
    // Member and union kind are added together because the two arrays run in parallel.
    // InitializeClauses needs member 0 to exist, since FromClause(0) throws on an empty array.
    m_subQueries.Add(NewMember());
    m_unionKinds.Add(NoUnion);
    InitializeClauses();
}

DulSelectStatement::DulSelectStatement(const CString& text, DulVariableManager* local, DulVariableManager* global,
                                       DulDataSourceManager* sources)
    : DulSelectStatement(local, global, sources)
{
    // The delegated constructor has already made one member, so a text that fails to parse still
    // leaves the statement with member 0.
    InitializeParse(text);
}

DulSelectStatement::DulSelectStatement(const DulSelectStatement& other) : DulSqlStatement(other)
{
    CopyFields(other);
    CopyItems(other);
    CopySubQueries(other);
    InitializeClauses();
}

DulSelectStatement& DulSelectStatement::operator=(const DulSelectStatement& other)
{
    // Without this test a self-assignment would delete the very items and members it is about to
    // copy.
    if (this == &other)
        return *this;
    DulSqlStatement::operator=(other);
    DeleteSelectItems();
    DeleteSubQueries();
    CopyFields(other);
    CopyItems(other);
    CopySubQueries(other);
    InitializeClauses();
    return *this;
}

DulSelectStatement& DulSelectStatement::CopyForQueryGuide(const DulSelectStatement& other)
{
    if (this == &other)
        return *this;
    DulSqlStatement::operator=(other);
    DeleteSelectItems();
    DeleteSubQueries();
    CopyFields(other);
    DeepCopyItems(other);
    CopySubQueries(other);
    InitializeClauses();
    // This must follow CopySubQueries, since the columns belong to the new members. A member with
    // fewer columns gives null at that position and is passed over; two items and two full members
    // make four associations.
    for (int i = 0; i < m_items.GetSize(); ++i) {
        for (int m = 0; m < m_subQueries.GetSize(); ++m) {
            if (DulResultColumn* column = SelectClause(m).ColumnAt(i))
                SelectItemAt(i)->Associate(*column, 0);
        }
    }
    return *this;
}

// Callers copy the members as well and then call InitializeClauses, so that m_orderBy works on
// this statement's member 0.
void DulSelectStatement::CopyFields(const DulSelectStatement& other)
{
    m_systemText = other.m_systemText;
    m_duplicates.Copy(other.m_duplicates);
    m_orderBy = other.m_orderBy;
    m_fetchOnly = other.m_fetchOnly;
    m_optimize = other.m_optimize;
    m_lastHandle = other.m_lastHandle;
    m_nextColumn = other.m_nextColumn;
    m_nativeSql = other.m_nativeSql;
}

void DulSelectStatement::CopyItems(const DulSelectStatement& other)
{
    for (int i = 0; i < other.m_items.GetSize(); ++i)
        m_items.Add(new KvlSelectItem(other.SelectItemAt(i)));
}

void DulSelectStatement::DeepCopyItems(const DulSelectStatement& other)
{
    for (int i = 0; i < other.m_items.GetSize(); ++i) {
        auto* item = new KvlSelectItem();
        item->DeepCopy(other.SelectItemAt(i));
        m_items.Add(item);
    }
}

void DulSelectStatement::CopySubQueries(const DulSelectStatement& other)
{
    for (int i = 0; i < other.m_subQueries.GetSize(); ++i) {
        auto* member = new KvlSubQuery(other.SubQueryAt(i));
        // The copy gets this statement as its context in place of the one it was copied from.
        member->InitializeContext(this, nullptr);
        m_subQueries.Add(member);
    }
    m_unionKinds.Copy(other.m_unionKinds);
}

DulSelectStatement::~DulSelectStatement()
{
    DeleteSelectItems();
    DeleteSubQueries();
}

void DulSelectStatement::DeleteSubQueries()
{
    // The array does not delete the objects its pointers refer to, so each goes before RemoveAll
    // drops the pointers. The union kinds are emptied too, to keep both arrays the same length.
    for (int i = m_subQueries.GetSize() - 1; i >= 0; --i)
        delete m_subQueries[i];
    m_subQueries.RemoveAll();
    m_unionKinds.RemoveAll();
}

void DulSelectStatement::DeleteSelectItems()
{
    for (int i = m_items.GetSize() - 1; i >= 0; --i)
        delete m_items[i];
    m_items.RemoveAll();
}

KvlSubQuery* DulSelectStatement::NewMember()
{
    return new KvlSubQuery(this, nullptr);
}

// The managers come global first here, but local first in the constructors; both are of one type,
// so the compiler does not notice a swap.
void DulSelectStatement::Initialize(DulVariableManager* global, DulVariableManager* local,
                                    DulDataSourceManager* sources)
{
    DulSqlStatement::Initialize(global, local, sources);
    for (int i = 0; i < m_subQueries.GetSize(); ++i)
        SubQueryAt(i).InitializeContext(this, nullptr);
    InitializeClauses();
}

void DulSelectStatement::InitializeClauses()
{
    // Has to run again whenever member 0 is replaced, or the clause would go on using the deleted
    // member's clauses.
    m_orderBy.Initialize(&FromClause(0), &SelectClause(0));
}

DulSqlError* DulSelectStatement::SetText(const CString& text)
{
    // Clauses of the earlier text are dropped first, so a new text without FETCH ONLY does not
    // keep the old one. An empty text stops after this, with m_systemText unchanged.
    m_orderBy.ResetAll();
    m_fetchOnly.Empty();
    m_optimize.Empty();
    GetSqlError()->ClearError();
    if (!text.IsEmpty())
        InitializeParse(text);
    return GetSqlError();
}

void DulSelectStatement::InitializeParse(const CString& text)
{
    // Stored before the parse, so a text with an error is kept as well. On an error the members
    // stay those of the text before.
    m_systemText = text;
    if (DulSqlObject::SetText(text, kSelectEntry)->HasError())
        return;
    const ParsedParts parts(GetParse());
    // Two UnionLeaf nodes give 2 + 1 = 3 members; none gives 1.
    ParseMembers(parts.unions + 1, parts.firstMember);
    InitializeClauses();
    TakeTrailingClauses(parts);
}

// Members already there take the leading texts, so those who hold a member go
// on referring to it; the rest are made or go.
void DulSelectStatement::ParseMembers(int count, DulAbstractSyntaxTree* first)
{
    // Surplus members go from the end. The count is at least 1, so member 0 survives and pointers
    // to it stay good.
    while (m_subQueries.GetSize() > count) {
        delete m_subQueries[m_subQueries.GetSize() - 1];
        m_subQueries.RemoveAt(m_subQueries.GetSize() - 1);
    }
    m_unionKinds.SetSize(count);
    m_unionKinds[0] = NoUnion;
    int position = 0;
    // The position moves on only at a SubQuery node, so an operator sets the kind of the member
    // after it. For A UNION B, A fills member 0, position becomes 1, Union is stored at 1, and B
    // fills member 1.
    for (DulAbstractSyntaxTree* node = first; node != nullptr && position < count; node = node->GetRightPeer()) {
        if (node->GetType() == DulGrammar::UnionLeaf)
            m_unionKinds[position] = Union;
        else if (node->GetType() == UnionAll)
            m_unionKinds[position] = UnionAll;
        if (node->GetType() != DulGrammar::SubQuery)
            continue;
        if (position == m_subQueries.GetSize())
            m_subQueries.Add(NewMember());
        TakeMember(SubQueryAt(position++), node);
    }
}

// A member the statement's parse holds whole is taken from it; one kept as
// its text (a later UNION member) is parsed from that text.
void DulSelectStatement::TakeMember(KvlSubQuery& member, DulAbstractSyntaxTree* node)
{
    if (node->GetFirstChild() != nullptr) {
        member.SetParsedText(node);
        return;
    }
    CString memberText;
    GetStringFromAst(node, memberText);
    member.SetText(memberText);
}

// The ORDER BY keys are taken as parsed; they are checked when the
// statement is validated.
void DulSelectStatement::TakeTrailingClauses(const ParsedParts& parts)
{
    if (DulAbstractSyntaxTree* node = parts.orderBy) {
        m_orderBy.SetParse(node->GetChildNode(2), 1);
        // The keys are taken either way, and an error already set is not replaced by this one.
        if (OrderByNotAllowed() && !GetSqlError()->HasError()) {
            CString text;
            GetStringFromAst(node, text);
            SetStatementError(*GetSqlError(), kOrderByNotAllowed, text);
        }
    }
    if (DulAbstractSyntaxTree* node = parts.fetchOnly) {
        // FETCH ONLY and OPTIMIZE are kept as upper-case text, not as clause objects.
        GetStringFromAst(node, m_fetchOnly);
        m_fetchOnly.MakeUpper();
    }
    if (DulAbstractSyntaxTree* node = parts.optimize) {
        GetStringFromAst(node, m_optimize);
        m_optimize.MakeUpper();
    }
}
