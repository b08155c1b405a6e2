// DulGroupByClause: construction, editing, validation and the archive form.
#include "DulGroupByClause.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulLiteralNodes.h"
#include "DulOdbcDataSource.h"
#include "DulSqlError.h"
#include "KvlSqlFormat.h"

#include <DulAbstractSyntaxTree.h>

#include <mfc/CArchive.h>

#include <memory>
#include <vector>

IMPLEMENT_SERIAL(DulGroupByClause, DulSqlObject, 1)

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kGroupBySource = 22192;
const unsigned kAssociativeJoin = 22227;
const unsigned kGroupByPosition = 22193;

// The column names within one item, in tree order (without recursion).
std::vector<Node*> ColumnNames(Node* item)
{
    std::vector<Node*> names, stack{item};
    while (!stack.empty()) {
        Node* node = stack.back();
        stack.pop_back();
        if (node->GetType() == G::ColumnRef) {
            names.push_back(node);
            // The search does not go below a column reference, so its inner nodes are not listed
            // again.
            continue;
        }
        std::vector<Node*> children;
        for (Node* child = node->GetFirstChild(); child != nullptr; child = child->GetRightPeer())
            children.push_back(child);
        // Pushed in reverse so that the leftmost child is popped first: for A + B the result is A,
        // then B.
        stack.insert(stack.end(), children.rbegin(), children.rend());
    }
    return names;
}

// The items of the list: its children but the commas.
std::vector<Node*> ListItems(Node* tree)
{
    // Takes the tree itself if it is the series, else the series found inside it, else the direct
    // children of the tree.
    Node* list = tree->GetType() == G::ColumnSeries ? tree : tree->FindReference(G::ColumnSeries, 0);
    if (list == nullptr)
        list = tree;
    std::vector<Node*> items;
    for (Node* child = list->GetFirstChild(); child != nullptr; child = child->GetRightPeer())
        if (child->GetType() != G::CommaLeaf && child->GetType() != G::TokenComma)
            items.push_back(child);
    return items;
}

// A number alone: a position in the select list on some sources, a
// constant on others.
bool IsPosition(const CString& item)
{
    // "12" is a position; "1.5", "-1" and "A1" are not. The test for empty is needed because the
    // span of an empty text equals the text.
    return !item.IsEmpty() && item.SpanIncluding("0123456789") == item;
}

} // namespace

int DulGroupColumn::Compare(const DulGroupColumn& other) const
{
    // Nonzero means equal here, the opposite of CompareNoCase. Flags 1 and 2 also count as equal,
    // since only zero against nonzero matters.
    if (this == &other)
        return 1;
    return m_column == other.m_column && (m_expression != 0) == (other.m_expression != 0);
}

DulGroupByClause::DulGroupByClause(const DulAbstractSyntaxTree* tree, DulVariableManager* local,
                                   DulVariableManager* global, DulDataSourceManager* sources,
                                   const DulFromClause* from)
    : DulSqlObject(tree, local, global, sources), m_from(from)
{
    // Calls DoValidate directly, so the base class validation is not run here. Without a tree or a
    // FROM clause the items stay empty until a later validation.
    if (tree != nullptr && from != nullptr)
        DoValidate();
}

DulGroupByClause::DulGroupByClause(const DulGroupByClause& other)
    : DulSqlObject(other), m_from(other.m_from), m_select(other.m_select), m_having(other.m_having)
{
    // The columns are duplicated because each clause deletes its own; the FROM, select and HAVING
    // pointers are shared.
    CopyColumns(other);
}

DulGroupByClause& DulGroupByClause::operator=(const DulGroupByClause& other)
{
    // Without this test, DeleteColumns would empty the source before CopyColumns reads it.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    DeleteColumns();
    CopyColumns(other);
    m_from = other.m_from;
    return *this;
}

DulGroupByClause::~DulGroupByClause()
{
    DeleteColumns();
}

void DulGroupByClause::Initialize(const DulFromClause* from)
{
    m_from = from;
    // With a null FROM clause the managers are left as they were, but the columns are still told
    // of it.
    if (from != nullptr)
        DulSqlObject::Initialize(from->GetGlobalVariableManager(), from->GetLocalVariableManager(),
                                 from->GetDataSourceManager());
    for (int i = 0; i < m_columns.GetSize(); ++i)
        ColumnAt(i)->Initialize(from);
}

int DulGroupByClause::IsInitialized() const
{
    return m_from != nullptr && DulSqlObject::IsInitialized();
}

void DulGroupByClause::SetClauses(const DulSelectClause* select, const DulConditionClause* having)
{
    // Only the pointers are kept, and this class never deletes the clauses behind them.
    m_select = select;
    m_having = having;
}

// The range check on which the other methods rely: they pass an index on unchecked and test for
// null.
DulGroupColumn* DulGroupByClause::ColumnAt(int i) const
{
    return i >= 0 && i < m_columns.GetSize() ? static_cast<DulGroupColumn*>(m_columns[i]) : nullptr;
}

const DulGroupColumn* DulGroupByClause::GetGroupColumnAt(int i) const
{
    return ColumnAt(i);
}

const DulResultColumn* DulGroupByClause::GetColumnAt(int i) const
{
    const DulGroupColumn* column = ColumnAt(i);
    return column != nullptr ? &column->Column() : nullptr;
}

void DulGroupByClause::DeleteColumns()
{
    for (int i = m_columns.GetSize() - 1; i >= 0; --i)
        delete ColumnAt(i);
    // The array holds plain pointers and does not delete them, so the columns are deleted first
    // and the entries dropped afterwards.
    m_columns.RemoveAll();
}

void DulGroupByClause::CopyColumns(const DulGroupByClause& other)
{
    for (int i = 0; i < other.m_columns.GetSize(); ++i)
        m_columns.Add(new DulGroupColumn(*other.ColumnAt(i)));
}

void DulGroupByClause::ResetAll()
{
    DeleteColumns();
    SetParse(nullptr, 1);
    SqlError().ClearError();
}

DulSqlError* DulGroupByClause::SetText(const CString& text)
{
    if (text.IsEmpty()) {
        ResetAll();
        return GetSqlError();
    }
    // The items are rebuilt only after the text has parsed without an error.
    if (!DulSqlObject::SetText(text, kColumnSeriesEntry)->HasError())
        Validate();
    return GetSqlError();
}

DulSqlError* DulGroupByClause::Validate()
{
    if (DulSqlObject::Validate()->HasError())
        return GetSqlError();
    return DoValidate();
}

// The column's own error, or 22227 for an associative join column; 1 when
// the column may be added.
int DulGroupByClause::CheckColumn(const DulResultColumn& column)
{
    // Replaces the clause's error with the column's, so a column without an error also clears an
    // earlier one.
    SqlError() = *column.GetSqlError();
    if (SqlError().HasError())
        return 0;
    // Only the first column reference is examined, and a column without any is accepted.
    const DulColumnReference* first = column.GetColumnReferenceAt(0);
    if (first == nullptr || !(*first)->HasAssociativeJoin())
        return 1;
    CString text;
    // An error while writing the message text is kept apart and does not replace the one reported.
    DulSqlError ignored;
    column.GetSqlText(KvlSqlFormat(OrvelEditTextFormat), text, ignored);
    SqlError().SetError(kAssociativeJoin, kGroupBySource, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    SqlError().SetMessage(text, kAssociativeJoin);
    return 0;
}

DulSqlError* DulGroupByClause::AddColumn(DulGroupColumn* column, int position)
{
    if (column == nullptr || !CheckColumn(column->Column()))
        return GetSqlError();
    // With three columns, positions -1 and 7 append; 0 to 3 insert, where 3 also means the end.
    if (position < 0 || position > m_columns.GetSize())
        m_columns.Add(column);
    else
        m_columns.InsertAt(position, column);
    ResetText();
    return GetSqlError();
}

DulSqlError* DulGroupByClause::ReplaceColumnAt(int i, const DulResultColumn& column)
{
    // The new column is checked before the old one is deleted, so a rejected column leaves the
    // list as it was.
    if (ColumnAt(i) == nullptr || !CheckColumn(column))
        return GetSqlError();
    delete ColumnAt(i);
    // The replacement gets flag 0, whatever flag the old column had.
    m_columns.SetAt(i, new DulGroupColumn(column, 0));
    ResetText();
    return GetSqlError();
}

DulGroupColumn* DulGroupByClause::RemoveColumnAt(int i)
{
    DulGroupColumn* column = ColumnAt(i);
    if (column == nullptr)
        return nullptr;
    m_columns.RemoveAt(i);
    ResetText();
    return column;
}

int DulGroupByClause::DeleteColumnAt(int i)
{
    DulGroupColumn* column = RemoveColumnAt(i);
    delete column;
    return column != nullptr;
}

// Searches by value through Compare, so the argument need not be a member of this clause. The
// first equal column wins; null gives -1.
int DulGroupByClause::FindColumn(const DulGroupColumn* column) const
{
    for (int i = 0; column != nullptr && i < m_columns.GetSize(); ++i)
        if (ColumnAt(i)->Compare(*column))
            return i;
    return -1;
}

// Before a source is bound (a statement just loaded) nothing says that the
// items must be narrowed to their columns: they stay whole until it is.
int DulGroupByClause::ExpressionsAccepted() const
{
    DulDataSourceReference* reference = m_from != nullptr ? m_from->DataSourceReference() : nullptr;
    DulDataSource* bound = reference != nullptr ? (*reference)->DataSource() : nullptr;
    if (bound == nullptr)
        return 1;
    // A bound source that is not an ODBC source accepts no expressions; an ODBC source answers for
    // itself.
    auto* source = dynamic_cast<DulOdbcDataSource*>(bound);
    return source != nullptr ? source->ExpressionsInGroupBy() : 0;
}

// Items from the list; expression flags survive position by position.
DulSqlError* DulGroupByClause::DoValidate()
{
    // The flags must be saved before DeleteColumns, because the columns that hold them are about
    // to go.
    std::vector<int> flags;
    for (int i = 0; i < m_columns.GetSize(); ++i)
        flags.push_back(ColumnAt(i)->IsExpression());
    DeleteColumns();
    SqlError().ClearError();
    // Without a parse tree the clause ends up empty and without an error.
    if (GetParse() == nullptr)
        return GetSqlError();
    const int expressions = ExpressionsAccepted();
    std::vector<Node*> items;
    for (Node* item : ListItems(GetParse())) {
        // Dropped, or read as a constant, a position would group other rows.
        if (const CString text = DulLiteralNodes::TrimmedText(item); IsPosition(text)) {
            SqlError().SetError(kGroupByPosition, kGroupBySource, DulSqlError::kNoCodeAvailable,
                                DulSqlError::SqlModelError);
            SqlError().SetMessage(text, kGroupByPosition);
            // The old items are already gone here, so a rejected position leaves the clause
            // without columns.
            return GetSqlError();
        }
        // With expressions accepted, A + B stays one item; otherwise it becomes the two items A
        // and B, and an item without columns disappears.
        if (expressions)
            items.push_back(item);
        else
            for (Node* name : ColumnNames(item))
                items.push_back(name);
    }
    for (size_t k = 0; k < items.size(); ++k) {
        bool named = false;
        // An item without a column name is kept only if a later item has one: of 'x', A, 'y' the
        // first two stay and 'y' is dropped. Since only trailing items are dropped, k is also the
        // position of the new column in m_columns.
        for (size_t later = k; later < items.size() && !named; ++later)
            named = !ColumnNames(items[later]).empty();
        if (!named)
            continue;
        // An old flag is reused at the same position, and positions beyond the old list take the
        // source's answer. One old flag of 0 and two items with an answer of 1 give 0 and 1.
        const int flag = !expressions ? 0 : k < flags.size() ? flags[k] : expressions;
        auto group = std::make_unique<DulGroupColumn>(items[k], m_from, flag);
        // On failure the unique pointer frees this column, while those added before it stay in the
        // list.
        if (!CheckColumn(group->Column()))
            return GetSqlError();
        // Comes after CheckColumn, whose error message still uses the text with the AS name.
        group->Column().UseAliasesInText(0);
        m_columns.Add(group.release());
    }
    ResetText();
    return GetSqlError();
}

void DulGroupByClause::Serialize(CArchive& ar)
{
    DulSqlObject::Serialize(ar);
    if (ar.IsStoring()) {
        ar.WriteCount(0);
        // The items as they were validated; the kept text is the edit form.
        CString text;
        if (m_columns.GetSize() > 0)
            GetSystemText(text);
        else
            GetText(text);
        text.TrimLeft();
        ar << text;
        return;
    }
    CObArray read;
    // Deletes the objects read on every way out, including an exception thrown by the archive.
    struct Owner {
        CObArray& items;
        ~Owner()
        {
            for (int i = items.GetSize() - 1; i >= 0; --i)
                delete items[i];
        }
    } owner{read};
    const DWORD count = ar.ReadCount();
    // These objects are not used; they must be read so that the archive stands at the text that
    // follows.
    for (DWORD i = 0; i < count; ++i)
        read.Add(ar.ReadOwnedObject(nullptr));
    CString text;
    ar >> text;
    ResetAll();
    // Calls the base version because the override would validate at once. The items stay empty
    // until Validate runs.
    if (!text.IsEmpty())
        DulSqlObject::SetText(text, kColumnSeriesEntry);
}
