// DulColumnReferenceCore: when a column must be written with its table's
// alias, and the text forms of a column: qualified, system, list-box,
// described, quoted and run-time (associative joins made explicit).
#include "DulColumnReference.h"

#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulResultColumn.h"
#include "DulSelectStatement.h"
#include "DulSqlObject.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

#include <cstring>

namespace {

// Decides whether a column must carry its table's alias and builds the text forms that depend on
// that answer. SetQualifierRequired gathers the aliases in reach, asks their tables for a column
// of the same name and keeps the result in m_qualifierRequired. Qualified and the list-box and
// descripted forms read that flag, so it has to be worked out before they are called, unless the
// caller forces the alias with `qualify`. The quoted, join and extended-attribute methods do not
// consult it.
const unsigned kColumnNotFound = 22225;

int PieceLength(const CString& piece)
{
    return piece.GetLength();
}

int PieceLength(char)
{
    return 1;
}

char* PutPiece(char* at, const CString& piece)
{
    std::memcpy(at, static_cast<const char*>(piece), static_cast<std::size_t>(piece.GetLength()));
    return at + piece.GetLength();
}

char* PutPiece(char* at, char piece)
{
    *at = piece;
    return at + 1;
}

// The separator is the same for every name written: made once.
const CString& NameSeparator()
{
    static const CString separator = DulSqlObject::SqlNameSeparator();
    return separator;
}

// The pieces written into one buffer of their joint length: names are
// written for every text form, and appending piece by piece grows the
// buffer more than once.
template <class... Pieces>
CString Joined(const Pieces&... pieces)
{
    // PieceLength and PutPiece must agree for each kind of piece, as the buffer is asked for with
    // just this length: '[', "Qty" and ']' give 1 + 3 + 1 = 5 characters, and 5 are written.
    const int length = (0 + ... + PieceLength(pieces));
    CString out;
    if (length == 0)
        return out;
    char* at = out.GetBuffer(length);
    ((at = PutPiece(at, pieces)), ...);
    // The length is passed because no piece writes a terminating null that could be searched for.
    out.ReleaseBuffer(length);
    return out;
}

// The list keeps the caller's pointer, not a copy, so the aliases must outlive it. An equal alias
// at another address counts as already listed.
void AddAliasOnce(CObArray& list, const DulTableAlias& alias)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (*static_cast<DulTableAlias*>(list[i]) == alias)
            return;
    list.Add(const_cast<DulTableAlias*>(&alias));
}

} // namespace

// The result tells success, not whether the alias is needed: 1 when `error` is clear at the end.
// Without a FROM clause, or with no aliases gathered, m_qualifierRequired stays as it was.
int DulColumnReferenceCore::SetQualifierRequired(DulSqlError& error)
{
    const DulFromClause* from = m_alias->FromClause();
    if (from == nullptr)
        return 1;
    CObArray aliases;
    QualifierAliases(*from, aliases);
    if (aliases.GetSize() > 0)
        SetQualifierRequired(aliases, error, 1);
    return !error.HasError();
}

// The aliases as their clauses and columns hold them: only read.
void DulColumnReferenceCore::QualifierAliases(const DulFromClause& from, CObArray& aliases)
{
    if (const DulDataSourceReference* source = from.DataSourceReference())
        (*source)->TableAliases(aliases, 1);
    // The walk goes from the clause's own subquery outward, as an inner SELECT can also name
    // columns of the SELECTs around it.
    for (const KvlSubQuery* subQuery = from.SubQuery(); subQuery != nullptr; subQuery = subQuery->OuterQuery()) {
        const DulFromClause* clause = subQuery->GetFromClause();
        for (int i = 0; i < clause->GetNumberOfTables(); ++i)
            AddAliasOnce(aliases, *clause->GetTableAt(i));
    }
}

// 1 when the other table has a column of this name (by its system name too
// on the host); a missing column is no error here.
int DulColumnReferenceCore::LookUpInOtherTable(const DulTableAlias& other, DulSqlError& error) const
{
    DulTableReferenceCore* table = other->TableReference().Body();
    const int held = table->HoldsColumn(m_column, error);
    if (held > 0)
        return 1;
    // A negative answer with any other error than the missing column is a real failure: the error
    // is left for the caller and the answer is 0. Otherwise the error is cleared before the second
    // lookup.
    if (held < 0 && error.Message() != kColumnNotFound)
        return 0;
    error.ClearError();
    if (!DataSourceIsKestrovaSource())
        return 0;
    if (table->HoldsColumn(m_systemName, error) > 0)
        return 1;
    if (error.Message() == kColumnNotFound)
        error.ClearError();
    return 0;
}

// A result column aliased like this column, in any SELECT of the statement, would make the bare
// name ambiguous. The answer is 0 when there is no clause or statement to look in.
int DulColumnReferenceCore::NameOfResultColumn() const
{
    const DulFromClause* from = m_alias->FromClause();
    const DulSelectStatement* statement = from ? from->GetSelectStatement() : nullptr;
    for (int s = 0; statement != nullptr && s < statement->NumberOfSubQueries(); ++s) {
        const DulSelectClause* select = statement->GetSubQueryAt(s)->GetSelectClause();
        for (int c = 0; c < select->GetNumberOfColumns(); ++c) {
            const DulResultColumn* column = select->GetColumnAt(c);
            if (column->IsAliasedAs(m_column))
                return 1;
        }
    }
    return 0;
}

int DulColumnReferenceCore::SetQualifierRequired(const CObArray& aliases, DulSqlError& error, int recompute)
{
    // Only a stored 1 is reused; a stored 0 is worked out again even without `recompute`.
    if (!recompute && m_qualifierRequired)
        return m_qualifierRequired;
    m_qualifierRequired = 0;
    for (int i = 0; i < aliases.GetSize() && !m_qualifierRequired; ++i) {
        const DulTableAlias& other = *static_cast<DulTableAlias*>(aliases[i]);
        // The column's own table holds the name by nature, so looking there would make every
        // column need its alias.
        if (other == m_alias)
            continue;
        // Two aliases of one table, as in a self-join of ORDERS A and ORDERS B, share all their
        // columns, so no lookup is needed. The first clash ends the loop.
        if (other->TableReference() == m_alias->TableReference() || LookUpInOtherTable(other, error))
            m_qualifierRequired = 1;
    }
    if (!m_qualifierRequired && !DataSourceIsKestrovaSource())
        m_qualifierRequired = NameOfResultColumn();
    return m_qualifierRequired;
}

// An unqualified name is the name itself, shared rather than copied.
CString DulColumnReferenceCore::Qualified(const CString& name, int qualify) const
{
    // Either the stored flag or the caller's wish is enough to add the alias.
    if (!m_qualifierRequired && !qualify)
        return name;
    return Joined(m_alias->Alias(), NameSeparator(), name);
}

void DulColumnReferenceCore::GetQualifiedName(CString& out, int qualify) const
{
    out = Qualified(m_column, qualify);
}

void DulColumnReferenceCore::GetQualifiedSystemName(CString& out, int qualify) const
{
    out = Qualified(m_systemName, qualify);
}

void DulColumnReferenceCore::GetListBoxFormatText(CString& out, int qualify) const
{
    // The same test as in Qualified, but the table part is the alias's list-box text instead of
    // its name.
    if (!m_qualifierRequired && !qualify) {
        out = m_column;
        return;
    }
    CString table;
    m_alias->GetListBoxFormatText(table);
    out = Joined(table, NameSeparator(), m_column);
}

void DulColumnReferenceCore::GetDescriptedText(CString& out, int brackets, int qualify) const
{
    // A column without a description is shown by its name.
    const CString& description = m_description.IsEmpty() ? static_cast<const CString&>(m_column) : m_description;
    if (!m_qualifierRequired && !qualify) {
        out = brackets ? Joined('[', description, ']') : description;
        return;
    }
    CString table;
    m_alias->GetListBoxFormatText(table);
    if (brackets)
        out = Joined(table, NameSeparator(), '[', description, ']');
    else
        out = Joined(table, NameSeparator(), description);
}

CString DulColumnReferenceCore::QuoteCharacter() const
{
    return m_alias->TableReference()->DataSourceIdentifierQuoteCharacter();
}

// Between double quotes when the source quotes names at all; a name that
// already is one quoted name is written once.
void DulColumnReferenceCore::GetQuotedColumnName(CString& out) const
{
    out = m_column;
    // A keyword column can be held with quotes already; they come off first, so that the test
    // below treats it like any other name.
    DulSqlObject::UnQuoteKeyWord(out, DataSource());
    if (!QuoteCharacter().IsEmpty() && !IsOneQuotedName(out, '"'))
        QuoteName(out, '"');
}

// Takes what stands between the first two concatenation operators: in 'X' || T.C || 'Y' they are
// found at 4 and 11, so the 5 characters from 6 are cut out and trimmed to T.C. With fewer than
// two operators `out` stays empty, which is how the caller sees that there is no join column. The
// returned error is the body's own and is not set here.
DulSqlError* DulColumnReferenceCore::AssociativeJoinColumnReference(CString& out) const
{
    out.Empty();
    const CString literal = m_joinLiteral;
    if (literal.IsEmpty())
        return m_error;
    const char* op = literal.Find("CONCAT") >= 0 ? "CONCAT" : "||";
    const int first = literal.Find(op);
    const int second = literal.Find(op, first + static_cast<int>(strlen(op)));
    if (second < 0)
        return m_error;
    const int start = first + static_cast<int>(strlen(op));
    out = literal.Mid(start, second - start);
    out.TrimLeft(' ');
    out.TrimRight(' ');
    return m_error;
}

int DulColumnReferenceCore::HasExtendedAttributes(Descriptor& out, ExternalCatalogType kind) const
{
    if (kind != HostExtendedCatalog)
        return 0;
    // One descriptor is given at most, and the first match wins: a join column that also has
    // display decimals or an edit routine is reported as a join.
    Descriptor::DescriptorType type;
    if (!m_joinLiteral.IsEmpty())
        type = Descriptor::AssociativeJoinDescriptor;
    else if (!m_displayDecimalsNull && m_displayDecimals > 0)
        type = Descriptor::DisplayDecimalDescriptor;
    else if (!m_editRoutine.IsEmpty())
        type = Descriptor::RazRabDescriptor;
    else
        return 0;
    out.Name(m_alias->Alias() + "." + CString(m_column));
    out.Type(type);
    return 1;
}
