// DulConditionClause: construction, copying, text in and the archive form.
#include "DulConditionClause.h"

#include "DulColumnReference.h"
#include "DulSqlError.h"
#include "KvlSubQuery.h"
#include "SyntaxTreeCompare.h"

#include <DulAbstractSyntaxTree.h>
#include <KvlOrvel30Mgr.h>

#include <mfc/CArchive.h>
#include <mfc/CException.h>

#include <memory>

// Holds a search condition as a syntax tree together with the column references found in it. Text
// enters through ParseCondition, which sets m_parsed, and SetText then has Validate empty the
// column list and run DoValidate. The clause owns the objects in m_columns and deletes them
// itself, while the FROM, SELECT, sub-query and join-list pointers are only borrowed. Replacing
// the tree through SetParse clears m_parsed; SetParsedTree and ParseCondition are the ways to set
// it here.
IMPLEMENT_SERIAL(DulConditionClause, DulSqlObject, 1)

DulConditionClause::DulConditionClause(const DulAbstractSyntaxTree* tree, DulVariableManager* local,
                                       DulVariableManager* global, DulDataSourceManager* sources,
                                       const DulFromClause* from, const DulSelectClause* select,
                                       const KvlSubQuery* subQuery)
    : DulSqlObject(tree, local, global, sources), m_from(from), m_select(select), m_subQuery(subQuery)
{
    // A given tree is validated even without a FROM clause, whereas the text constructor below
    // validates only when it has one.
    if (tree != nullptr)
        DoValidate();
}

DulConditionClause::DulConditionClause(const CString& text, DulVariableManager* local, DulVariableManager* global,
                                       DulDataSourceManager* sources, const DulFromClause* from,
                                       const DulSelectClause* select, const KvlSubQuery* subQuery)
    : DulSqlObject(nullptr, local, global, sources), m_from(from), m_select(select), m_subQuery(subQuery)
{
    ParseCondition(text);
    // Without a FROM clause the parsed tree is kept unvalidated, and a later Validate can resolve
    // it.
    if (GetParse() != nullptr && from != nullptr)
        DoValidate();
}

DulConditionClause::DulConditionClause(const DulConditionClause& other)
    : DulSqlObject(other), m_from(other.m_from), m_select(other.m_select), m_joinLists(other.m_joinLists),
      m_subQuery(other.m_subQuery), m_parsed(other.m_parsed)
{
    // The columns are cloned, since both clauses delete their own; the other pointers are shared.
    CopyColumns(other);
}

DulConditionClause& DulConditionClause::operator=(const DulConditionClause& other)
{
    // Self-assignment must stop here: DeleteColumns would destroy the very columns that
    // CopyColumns reads next.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    DeleteColumns();
    CopyColumns(other);
    m_from = other.m_from;
    m_select = other.m_select;
    m_subQuery = other.m_subQuery;
    m_parsed = other.m_parsed;
    return *this;
}

DulSqlObject& DulConditionClause::operator=(const DulSqlObject& other)
{
    DulSqlObject::operator=(other);
    m_parsed = 0;
    return *this;
}

DulConditionClause::~DulConditionClause()
{
    DeleteColumns();
}

void DulConditionClause::Initialize(const DulFromClause* from, const DulSelectClause* select,
                                    const KvlSubQuery* subQuery)
{
    m_from = from;
    m_select = select;
    m_subQuery = subQuery;
    // Without a sub-query, the variable and data source managers stay as they were.
    if (subQuery != nullptr)
        DulSqlObject::Initialize(subQuery->GetGlobalVariableManager(), subQuery->GetLocalVariableManager(),
                                 subQuery->GetDataSourceManager());
}

void DulConditionClause::SetParsedTree(const DulAbstractSyntaxTree* tree)
{
    // An equal tree is left in place, so its nodes stay where they are. The flag below is set in
    // both cases, because the caller vouches for the tree; a null tree empties the clause and
    // clears the flag.
    if (tree == nullptr || !SameSyntaxTree(GetParse(), tree))
        DulSqlObject::SetParse(tree, 1);
    m_parsed = tree != nullptr;
}

void DulConditionClause::SetParse(const DulAbstractSyntaxTree* tree, int deep)
{
    DulSqlObject::SetParse(tree, deep);
    m_parsed = 0;
}

DulSqlError* DulConditionClause::ParseCondition(const CString& text)
{
    DulSqlObject::SetText(text, kSearchConditionEntry);
    // A tree alone is not enough: one that came with an error still counts as not parsed.
    m_parsed = GetParse() != nullptr && !SqlError().HasError();
    return GetSqlError();
}

int DulConditionClause::IsInitialized() const
{
    return m_from != nullptr && m_select != nullptr && DulSqlObject::IsInitialized() && m_subQuery != nullptr;
}

void DulConditionClause::ResetAll()
{
    DeleteColumns();
    SetParse(nullptr, 1);
    SqlError().ClearError();
}

int DulConditionClause::operator==(const DulConditionClause& other) const
{
    if (this == &other)
        return 1;
    // Only the texts count, so two clauses on different FROM clauses are equal when they read the
    // same.
    CString mine, theirs;
    const_cast<DulConditionClause*>(this)->GetText(mine);
    const_cast<DulConditionClause&>(other).GetText(theirs);
    return mine == theirs;
}

DulSqlError* DulConditionClause::SetText(const CString& text)
{
    if (text.IsEmpty()) {
        ResetAll();
        return GetSqlError();
    }
    // The old columns belong to the condition being replaced. If the new text yields no tree, the
    // list stays empty and the parse error is returned.
    DeleteColumns();
    ParseCondition(text);
    if (GetParse() != nullptr)
        Validate();
    return GetSqlError();
}

DulSqlError* DulConditionClause::Validate()
{
    // When the base check fails, the columns of the previous validation are kept.
    if (DulSqlObject::Validate()->HasError())
        return GetSqlError();
    DeleteColumns();
    return DoValidate();
}

const DulColumnReference* DulConditionClause::GetColumnAt(int i) const
{
    if (i < 0 || i >= m_columns.GetSize())
        return nullptr;
    return static_cast<const DulColumnReference*>(m_columns[i]);
}

const DulColumnReference* DulConditionClause::FindColumn(const DulAbstractSyntaxTree* name) const
{
    if (name == nullptr || m_from == nullptr)
        return nullptr;
    // The name is resolved against the FROM clause in a temporary reference and compared by value.
    // The pointer returned belongs to this clause and ends with the next DeleteColumns.
    const DulColumnReference column(const_cast<DulAbstractSyntaxTree*>(name), m_from);
    const int i = FindColumnReference(column, 0);
    return i >= 0 ? GetColumnAt(i) : nullptr;
}

int DulConditionClause::FindColumnReference(const DulColumnReference& column, int start) const
{
    // A negative start searches from 0. To find the next match, pass the last index plus one.
    for (int i = start < 0 ? 0 : start; i < m_columns.GetSize(); ++i)
        if (*GetColumnAt(i) == column)
            return i;
    return -1;
}

void DulConditionClause::CopyColumns(const DulConditionClause& other)
{
    // Columns are appended, so the list must be empty beforehand.
    for (int i = 0; i < other.m_columns.GetSize(); ++i)
        m_columns.Add(new DulColumnReference(*other.GetColumnAt(i)));
}

void DulConditionClause::DeleteColumns()
{
    // CObArray does not own what its pointers refer to; RemoveAll alone would leak the columns.
    for (int i = m_columns.GetSize() - 1; i >= 0; --i)
        delete m_columns[i];
    m_columns.RemoveAll();
}

// Marker word (not checked on loading), the object part, the columns as
// an object array, the text. The stored columns are taken only when all
// were read; loading parses the text and does not validate.
void DulConditionClause::Serialize(CArchive& ar)
{
    if (ar.IsStoring()) {
        ar << static_cast<WORD>(0xFFFF);
        DulSqlObject::Serialize(ar);
        ar.WriteCount(m_columns.GetSize());
        for (int i = 0; i < m_columns.GetSize(); ++i)
            ar.WriteObject(m_columns[i]);
        CString text;
        GetText(text);
        ar << text;
        return;
    }
    if (IsOrvel30(&ar) == 0) {
        WORD marker = 0;
        ar >> marker;
    }
    DulSqlObject::Serialize(ar);
    CObArray read;
    // Frees the columns read so far if a later read throws. If the second of three has the wrong
    // class, this guard deletes the first, the unique_ptr deletes the second, and m_columns is
    // unchanged. Being declared after read, the guard is destroyed while the array still exists.
    struct Owner {
        CObArray& items;
        ~Owner()
        {
            for (int i = items.GetSize() - 1; i >= 0; --i)
                delete items[i];
        }
    } owner{read};
    const DWORD count = ar.ReadCount();
    for (DWORD i = 0; i < count; ++i) {
        std::unique_ptr<CObject> column(ar.ReadOwnedObject(RUNTIME_CLASS(DulColumnReference)));
        if (!column || column->GetRuntimeClass() != RUNTIME_CLASS(DulColumnReference))
            AfxThrowArchiveException(CArchiveException::badClass, ar.m_strFileName);
        read.Add(column.release());
    }
    CString text;
    ar >> text;
    DeleteColumns();
    m_columns.Append(read);
    // m_columns now holds the same pointers; emptying read keeps the guard from deleting them too.
    read.RemoveAll();
    SetParse(nullptr, 1);
    SqlError().ClearError();
    if (!text.IsEmpty())
        ParseCondition(text);
}
