// DulOrderByClause: construction, copying, editing of the keys and
// validation against the tree.
#include "DulOrderByClause.h"

#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulResultColumn.h"
#include "DulSelectClause.h"
#include "DulSortColumn.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>

#include <cctype>
#include <cstdlib>
#include <memory>

// Serial creation needs a constructor that can be called without arguments; the tree constructor
// serves, as all its parameters have defaults.
IMPLEMENT_SERIAL(DulOrderByClause, DulSqlObject, 1)

namespace {

const unsigned kOrderBySource = 22176;
const unsigned kNotInSelectList = 22177;

// The column number a text names: only a text that is all digits (blanks
// around it allowed) counts, so "2 + ID" stays an expression.
long ColumnNumber(const CString& text)
{
    CString trimmed = text;
    trimmed.TrimLeft();
    trimmed.TrimRight();
    // Nine digits at most keep the value within a 32-bit long. " 3 " gives 3; ten digits give 0,
    // which callers take as "not a column number".
    if (trimmed.IsEmpty() || trimmed.GetLength() > 9)
        return 0;
    for (int i = 0; i < trimmed.GetLength(); ++i)
        if (!std::isdigit(static_cast<unsigned char>(trimmed[i])))
            return 0;
    return std::strtol(trimmed, nullptr, 10);
}

} // namespace

DulOrderByClause::DulOrderByClause(const DulAbstractSyntaxTree* tree, DulVariableManager* local,
                                   DulVariableManager* global, DulDataSourceManager* sources,
                                   const DulFromClause* from, const DulSelectClause* select)
    : DulSqlObject(tree, local, global, sources), m_from(from), m_select(select)
{
    // Both links are set by now, which matters because DoValidate hands them to each key it makes.
    if (tree != nullptr && from != nullptr)
        DoValidate();
}

DulOrderByClause::DulOrderByClause(const CString& text, DulVariableManager* local, DulVariableManager* global,
                                   DulDataSourceManager* sources, const DulFromClause* from,
                                   const DulSelectClause* select)
    : DulSqlObject(nullptr, local, global, sources), m_from(from), m_select(select)
{
    // An empty text is an empty clause, as SetText has it.
    if (!text.IsEmpty())
        DulSqlObject::SetText(text, kSortListEntry);
    // Only a text that gave a tree is checked; without a FROM clause the keys wait for a later
    // Validate.
    if (GetParse() != nullptr && from != nullptr)
        DoValidate();
}

// A copy of a clause bound to no FROM clause keeps the managers it copied.
DulOrderByClause::DulOrderByClause(const DulOrderByClause& other)
    : DulSqlObject(other), m_from(other.m_from), m_select(other.m_select)
{
    CopyColumns(other);
    // Comes after the copying, since Initialize reaches the keys through the list.
    Initialize(m_from, m_select);
}

DulOrderByClause& DulOrderByClause::operator=(const DulOrderByClause& other)
{
    // Without this test, assigning a clause to itself would delete the keys it is about to copy.
    if (this == &other)
        return *this;
    DulSqlObject::operator=(other);
    DeleteColumns();
    CopyColumns(other);
    Initialize(other.m_from, other.m_select);
    return *this;
}

DulOrderByClause::~DulOrderByClause()
{
    // The array holds bare pointers and does not delete the keys itself.
    DeleteColumns();
}

void DulOrderByClause::Initialize(const DulFromClause* from, const DulSelectClause* select)
{
    m_from = from;
    m_select = select;
    // Without a FROM clause the managers stay as they are, but the keys below still get the new
    // links.
    if (from != nullptr)
        DulSqlObject::Initialize(from->GetGlobalVariableManager(), from->GetLocalVariableManager(),
                                 from->GetDataSourceManager());
    for (int i = 0; i < m_columns.GetSize(); ++i)
        GetColumnAt(i)->Initialize(from, select);
}

int DulOrderByClause::IsInitialized() const
{
    return m_from != nullptr && m_select != nullptr && DulSqlObject::IsInitialized();
}

DulSortColumn* DulOrderByClause::GetColumnAt(int i) const
{
    return i >= 0 && i < m_columns.GetSize() ? static_cast<DulSortColumn*>(m_columns[i]) : nullptr;
}

// Finds the first key whose result column has an equal value, whatever its direction. A null
// column ends the loop at once and gives -1.
int DulOrderByClause::FindColumn(const DulResultColumn* column) const
{
    for (int i = 0; column != nullptr && i < m_columns.GetSize(); ++i) {
        const DulResultColumn* own = GetColumnAt(i)->GetResultColumn();
        if (own != nullptr && *own == *column)
            return i;
    }
    return -1;
}

void DulOrderByClause::DeleteColumns()
{
    for (int i = m_columns.GetSize() - 1; i >= 0; --i)
        delete GetColumnAt(i);
    m_columns.RemoveAll();
}

void DulOrderByClause::CopyColumns(const DulOrderByClause& other)
{
    for (int i = 0; i < other.m_columns.GetSize(); ++i)
        m_columns.Add(new DulSortColumn(*other.GetColumnAt(i)));
}

void DulOrderByClause::ResetAll()
{
    DeleteColumns();
    SetParse(nullptr, 1);
    SqlError().ClearError();
}

// A text that does not parse leaves the keys, and their text, as they were.
DulSqlError* DulOrderByClause::SetText(const CString& text)
{
    if (text.IsEmpty()) {
        ResetAll();
        return GetSqlError();
    }
    if (DulSqlObject::SetText(text, kSortListEntry)->HasError()) {
        // The failed parse is undone by writing the text again from the untouched keys. ResetText
        // puts the current error back afterwards, so the caller still sees why the new text was
        // refused.
        ResetText();
        return GetSqlError();
    }
    // The old keys must go first: DoValidate keeps leading keys up to the tree's count and would
    // take them for keys of the new text.
    DeleteColumns();
    return Validate();
}

DulSqlError* DulOrderByClause::Validate()
{
    if (DulSqlObject::Validate()->HasError())
        return GetSqlError();
    return DoValidate();
}

// Reports a key that the select list does not have, with the offending text attached.
// ReplaceColumnAt also uses it for a bad position, with the index as text.
void DulOrderByClause::SetNotInListError(const CString& text)
{
    SqlError().SetError("", kNotInSelectList, kOrderBySource, DulSqlError::kNoCodeAvailable,
                        DulSqlError::SqlModelError);
    SqlError().SetSqlText(text);
}

void DulOrderByClause::InsertColumn(DulSortColumn* column, int position)
{
    // With two keys, position 1 inserts between them, while 2 or -1 appends.
    if (position < 0 || position >= m_columns.GetSize())
        m_columns.Add(column);
    else
        m_columns.InsertAt(position, column);
    ResetText();
}

DulSqlError* DulOrderByClause::AddColumn(DulSortColumn* column, int position)
{
    if (column == nullptr)
        return GetSqlError();
    // A key that already carries an error is refused before any more work is done on it.
    SqlError() = *column->GetSqlError();
    if (SqlError().HasError())
        return GetSqlError();
    column->ValidateFunctions(OdbcEscapeLiterals, m_from);
    column->Validate();
    // Read again because the two calls above may have given the key a new error.
    SqlError() = *column->GetSqlError();
    if (SqlError().HasError())
        return GetSqlError();
    // The select list's FindColumn gives -1 for a null column, so a key without a result column is
    // refused here too.
    if (m_select == nullptr || m_select->FindColumn(column->GetResultColumn()) < 0) {
        CString text;
        if (column->GetResultColumn() != nullptr)
            const_cast<DulResultColumn*>(column->GetResultColumn())->GetText(text);
        SetNotInListError(text);
        return GetSqlError();
    }
    InsertColumn(column, position);
    return GetSqlError();
}

DulSqlError* DulOrderByClause::AddColumn(const DulResultColumn* column, int descending, int position)
{
    if (column == nullptr)
        return GetSqlError();
    auto sort = std::make_unique<DulSortColumn>(*column, descending, m_from, m_select);
    sort->Initialize(m_from, m_select);
    // The new key is let go only after the call reports no error, because from then on the
    // clause's array owns it.
    if (!AddColumn(sort.get(), position)->HasError())
        sort.release();
    return GetSqlError();
}

DulSqlError* DulOrderByClause::AddColumn(const CString& text, int descending, int position)
{
    const long number = ColumnNumber(text);
    if (number >= 1) {
        // A select-all list reports -1 columns, so every column number is refused for it.
        if (m_select == nullptr || number > m_select->GetNumberOfColumns()) {
            SetNotInListError(text);
            return GetSqlError();
        }
        // Column numbers count from 1 and list indexes from 0, so "2" picks the column at index 1.
        return AddColumn(m_select->GetColumnAt(static_cast<int>(number) - 1), descending, position);
    }
    // Texts that are no column number, "0" among them, are read as an expression.
    DulResultColumn column(text, m_from);
    SqlError() = *column.GetSqlError();
    if (!SqlError().HasError())
        AddColumn(&column, descending, position);
    return GetSqlError();
}

DulSqlError* DulOrderByClause::ReplaceColumnAt(int i, DulSortColumn* column)
{
    if (column == nullptr)
        return GetSqlError();
    // No key stands at this position, so the position itself is reported, for instance "5" for
    // index 5.
    if (GetColumnAt(i) == nullptr) {
        CString position;
        position.Format("%d", i);
        SetNotInListError(position);
        return GetSqlError();
    }
    SqlError() = *column->GetSqlError();
    if (SqlError().HasError())
        return GetSqlError();
    // The old key is deleted before the new one is stored, so the caller must not pass the key
    // that already stands at this position.
    delete GetColumnAt(i);
    m_columns.SetAt(i, column);
    ResetText();
    return GetSqlError();
}

DulSqlError* DulOrderByClause::ReplaceColumnAt(int i, const DulResultColumn* column, int descending)
{
    if (column == nullptr)
        return GetSqlError();
    auto sort = std::make_unique<DulSortColumn>(*column, descending, m_from, m_select);
    sort->Initialize(m_from, m_select);
    if (!ReplaceColumnAt(i, sort.get())->HasError())
        sort.release();
    return GetSqlError();
}

DulSqlError* DulOrderByClause::ReplaceColumnAt(int i, const CString& text, int descending)
{
    DulResultColumn column(text, m_from);
    SqlError() = *column.GetSqlError();
    if (!SqlError().HasError())
        ReplaceColumnAt(i, &column, descending);
    return GetSqlError();
}

// Hands the key over to the caller and writes the text again without it.
DulSortColumn* DulOrderByClause::RemoveColumnAt(int i)
{
    DulSortColumn* column = GetColumnAt(i);
    if (column == nullptr)
        return nullptr;
    m_columns.RemoveAt(i);
    ResetText();
    return column;
}

void DulOrderByClause::DeleteColumnAt(int i)
{
    // Deleting null does nothing, so a position out of range is harmless.
    delete RemoveColumnAt(i);
}

void DulOrderByClause::SetColumnSortAscendingAt(int i)
{
    if (GetColumnAt(i) == nullptr)
        return;
    GetColumnAt(i)->SortAscending();
    // The direction is part of the key's text, so the tree would keep the old one without this.
    ResetText();
}

void DulOrderByClause::SetColumnSortDescendingAt(int i)
{
    if (GetColumnAt(i) == nullptr)
        return;
    GetColumnAt(i)->SortDescending();
    ResetText();
}

void DulOrderByClause::RemoveReferencesToTable(const DulTableAlias* alias)
{
    // Runs from the end so that removals do not shift keys still to be looked at. The keys are
    // removed directly, which leaves one new parse after the loop instead of one for each key.
    for (int i = m_columns.GetSize() - 1; i >= 0; --i) {
        const DulResultColumn* column = GetColumnAt(i)->GetResultColumn();
        if (column != nullptr && column->ReferencesTable(alias)) {
            delete GetColumnAt(i);
            m_columns.RemoveAt(i);
        }
    }
    ResetText();
}

// Keys beyond the tree's go; the leading ones are checked again and go when
// they fail (an expression key whose select-list column went fails; a
// column key outside the select list stands on its own); the rest are made
// from the tree, up to the first that fails.
DulSqlError* DulOrderByClause::DoValidate()
{
    SqlError().ClearError();
    DulAbstractSyntaxTree* tree = GetParse();
    // A clause without a tree has nothing to check against; its keys stay and its error is clear.
    if (tree == nullptr)
        return GetSqlError();
    const int keys = tree->GetNumberOfReferences(DulGrammar::SortSpec);
    while (m_columns.GetSize() > keys) {
        delete GetColumnAt(m_columns.GetSize() - 1);
        m_columns.RemoveAt(m_columns.GetSize() - 1);
    }
    // Fixed before failing keys are removed, because the loop further down starts here in the
    // tree. With three sort specs, two keys held and the first of them failing, the list shrinks
    // to one, and only the third spec is made anew. Starting from the shrunken size would make the
    // second key twice.
    const int kept = m_columns.GetSize();
    for (int k = kept - 1; k >= 0; --k) {
        DulSortColumn* column = GetColumnAt(k);
        if (column->Validate()->HasError()) {
            delete column;
            m_columns.RemoveAt(k);
        }
    }
    for (int k = kept; k < keys; ++k) {
        auto column = std::make_unique<DulSortColumn>(tree->FindReference(DulGrammar::SortSpec, k),
                                                      GetLocalVariableManager(), GetGlobalVariableManager(),
                                                      GetDataSourceManager(), m_from, m_select);
        SqlError() = *column->GetSqlError();
        // The failed key is deleted with its unique_ptr; only good keys are released to the list.
        if (SqlError().HasError())
            return GetSqlError();
        m_columns.Add(column.release());
    }
    // Keys dropped above are still in the tree, so the text is written and parsed again from those
    // that remain.
    ResetText();
    return GetSqlError();
}
