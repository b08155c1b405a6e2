// DulSortColumn: construction, copying, direction and validation of a key.
#include "DulSortColumn.h"

#include "DulColumnReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

#include <cstdlib>

// Holds one sort key: a result column of its own, a direction, and pointers to the from and select
// clauses it refers to but does not delete. Text or a tree goes through DoValidate, which makes a
// column from a name or a select-list number if none exists yet, refuses associative joins and
// reads the direction. A column that is an expression is written back as its position in the
// select list. That step and numbered keys need a select clause.
IMPLEMENT_SERIAL(DulSortColumn, DulSqlObject, 1)

namespace {

const unsigned kSortColumnSource = 22256;
const unsigned kNotInSelectList = 22177;
const unsigned kAssociativeJoin = 22227;

} // namespace

DulSortColumn::DulSortColumn(const DulAbstractSyntaxTree* tree, DulVariableManager* local,
                             DulVariableManager* global, DulDataSourceManager* sources, const DulFromClause* from,
                             const DulSelectClause* select)
    : DulSqlObject(tree, local, global, sources), m_from(from), m_select(select)
{
    // Without a from clause the tree is kept but no column is made; validation has to follow once
    // the clauses are known.
    if (tree != nullptr && from != nullptr)
        DoValidate();
}

DulSortColumn::DulSortColumn(const CString& text, DulVariableManager* local, DulVariableManager* global,
                             DulDataSourceManager* sources, const DulFromClause* from, const DulSelectClause* select)
    : DulSqlObject(nullptr, local, global, sources), m_from(from), m_select(select)
{
    // The base version only sets the text; this class's own SetText would go on to Validate even
    // without a from clause.
    DulSqlObject::SetText(text, kSortSpecEntry);
    if (GetParse() != nullptr && from != nullptr)
        DoValidate();
}

DulSortColumn::DulSortColumn(const DulResultColumn& column, int descending, const DulFromClause* from,
                             const DulSelectClause* select)
    : m_column(new DulResultColumn(column)), m_descending(descending != 0), m_from(from), m_select(select)
{
    // The parts of the key are given here and the text follows from them, the reverse of the two
    // constructors above. The managers come later through Initialize.
    ResetText();
}

DulSortColumn::DulSortColumn(const DulSortColumn& other)
    : DulSqlObject(other), m_column(other.m_column ? new DulResultColumn(*other.m_column) : nullptr),
      m_descending(other.m_descending), m_from(other.m_from), m_select(other.m_select)
{
}

DulSortColumn& DulSortColumn::operator=(const DulSortColumn& other)
{
    // Without this check a self-assignment would delete the column and then copy from it.
    if (this == &other)
        return *this;
    delete m_column;
    m_column = other.m_column ? new DulResultColumn(*other.m_column) : nullptr;
    m_descending = other.m_descending;
    m_from = other.m_from;
    m_select = other.m_select;
    return *this;
}

DulSortColumn::~DulSortColumn()
{
    delete m_column;
}

int DulSortColumn::operator==(const DulSortColumn& other) const
{
    if (this == &other)
        return 1;
    // Without a column on both sides, two keys are equal only if both lack one and the directions
    // agree. The clause pointers are not compared.
    if (m_column == nullptr || other.m_column == nullptr)
        return m_column == other.m_column && m_descending == other.m_descending;
    return *m_column == *other.m_column && m_descending == other.m_descending;
}

void DulSortColumn::Initialize(const DulFromClause* from, const DulSelectClause* select)
{
    m_from = from;
    m_select = select;
    // A null from clause leaves the base object's managers as they are, but is still stored and
    // passed to the column.
    if (from != nullptr)
        DulSqlObject::Initialize(from->GetGlobalVariableManager(), from->GetLocalVariableManager(),
                                 from->GetDataSourceManager());
    if (m_column != nullptr)
        m_column->Initialize(from);
}

int DulSortColumn::IsInitialized() const
{
    return m_from != nullptr && m_select != nullptr && DulSqlObject::IsInitialized();
}

DulSqlError* DulSortColumn::SetText(const CString& text)
{
    // An empty parse or a syntax error ends here, before the column and direction are touched.
    if (DulSqlObject::SetText(text, kSortSpecEntry)->HasError() || GetParse() == nullptr)
        return GetSqlError();
    return Validate();
}

DulSqlError* DulSortColumn::Validate()
{
    if (DulSqlObject::Validate()->HasError())
        return GetSqlError();
    return DoValidate();
}

void DulSortColumn::SortAscending()
{
    m_descending = 0;
    ResetText();
}

void DulSortColumn::SortDescending()
{
    m_descending = 1;
    ResetText();
}

// 0-based position of the column in the select list, -1 when it is not there.
int DulSortColumn::SelectPosition() const
{
    return m_select != nullptr && m_column != nullptr ? m_select->FindColumn(m_column) : -1;
}

void DulSortColumn::SetNotInListError(unsigned source, const CString& text)
{
    SqlError().SetError("", kNotInSelectList, source, DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    SqlError().SetSqlText(text);
}

// The key without a column yet: a name becomes a new result column (no
// literal fallback), a number a copy of that select-list column.
int DulSortColumn::MakeColumnFromKey(DulAbstractSyntaxTree* key)
{
    CString text;
    if (key != nullptr)
        GetStringFromAst(key, text);
    if (key != nullptr && key->GetType() == DulGrammar::ColumnRef) {
        m_column = new DulResultColumn(key, m_from, 0);
        // The error is copied before the column is deleted. Setting the pointer back to null lets
        // a later validation try again from the key.
        SqlError() = *m_column->GetSqlError();
        if (!SqlError().HasError())
            return 1;
        delete m_column;
        m_column = nullptr;
        return 0;
    }
    const bool numbered = key != nullptr && key->GetType() == DulGrammar::TokenInteger;
    // A key that is neither a name nor an integer counts as 0 and so fails the range test. With
    // three columns, 1 to 3 are accepted, while 0 and 4 give the not-in-list error.
    const long number = numbered ? std::strtol(text, nullptr, 10) : 0;
    const int count = m_select != nullptr ? m_select->GetNumberOfColumns() : 0;
    if (number < 1 || number > count) {
        SetNotInListError(kSortColumnSource, text);
        return 0;
    }
    // Sort numbers start at 1 and list indexes at 0, so key 2 copies the column at index 1. The
    // copy belongs to this object.
    m_column = new DulResultColumn(*m_select->GetColumnAt(static_cast<int>(number) - 1));
    return 1;
}

int DulSortColumn::CheckAssociativeJoin()
{
    // The caller must have a column in place, as the pointer is not tested. Only its first
    // reference is looked at.
    const DulColumnReference* first = m_column->GetColumnReferenceAt(0);
    if (first == nullptr || !(*first)->HasAssociativeJoin())
        return 1;
    SqlError().SetError(CString((*first)->ColumnName()), kAssociativeJoin, kSortColumnSource,
                        DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    return 0;
}

// An expression is kept by its number in the select list; the direction
// word stays as it was written.
int DulSortColumn::WriteKeyAsNumber()
{
    // An expression at index 1 that was written with DESC becomes "2 DESC". One that is not in the
    // select list cannot be numbered and gives an error.
    const int position = SelectPosition();
    if (position < 0) {
        CString text;
        m_column->GetText(text);
        SetNotInListError(kSortColumnSource, text);
        return 0;
    }
    // The direction is read first, because setting the new text below replaces the parse it comes
    // from.
    CString direction;
    if (GetParse()->GetNumberOfChildNodes() > 1)
        GetStringFromAst(GetParse()->GetChildNode(1), direction);
    CString text;
    text.Format("%d", position + 1);
    if (!direction.IsEmpty())
        text += " " + direction;
    // Setting the text may overwrite the error object, so the earlier state is put back on
    // success. On failure the new error stays.
    const DulSqlError kept = SqlError();
    if (DulSqlObject::SetText(text, kSortSpecEntry)->HasError())
        return 0;
    SqlError() = kept;
    return 1;
}

DulSqlError* DulSortColumn::DoValidate()
{
    DulAbstractSyntaxTree* tree = GetParse();
    if (tree == nullptr)
        return GetSqlError();
    // This must be noted before a column is made. A column just made from the key already matches
    // a written name or number, so only one that was there before may need rewriting.
    const bool existed = m_column != nullptr;
    if (!existed && !MakeColumnFromKey(tree->GetChildNode(0)))
        return GetSqlError();
    if (!CheckAssociativeJoin())
        return GetSqlError();
    if (existed && !m_column->IsSimpleColumn() && !WriteKeyAsNumber())
        return GetSqlError();
    SqlError() = *m_column->GetSqlError();
    // The parse is fetched again because WriteKeyAsNumber may have replaced the one in tree. A key
    // without a direction word counts as ascending.
    m_descending = GetParse()->GetChildType(1) == DulGrammar::DescLeaf;
    return GetSqlError();
}
