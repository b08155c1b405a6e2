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

const unsigned kColumnNotFound = 22225;

void AddAliasOnce(CObArray& list, const DulTableAlias& alias)
{
    for (int i = 0; i < list.GetSize(); ++i)
        if (*static_cast<DulTableAlias*>(list[i]) == alias)
            return;
    list.Add(const_cast<DulTableAlias*>(&alias));
}

} // namespace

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
    long row = 0;
    if (table->FindColumn(m_column, row, error) && !error.HasError())
        return 1;
    if (error.Message() != kColumnNotFound)
        return 0;
    error.ClearError();
    if (!DataSourceIsKestrovaSource())
        return 0;
    if (table->FindColumn(m_systemName, row, error) && !error.HasError())
        return 1;
    if (error.Message() == kColumnNotFound)
        error.ClearError();
    return 0;
}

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
    if (!recompute && m_qualifierRequired)
        return m_qualifierRequired;
    m_qualifierRequired = 0;
    for (int i = 0; i < aliases.GetSize() && !m_qualifierRequired; ++i) {
        const DulTableAlias& other = *static_cast<DulTableAlias*>(aliases[i]);
        if (other == m_alias)
            continue;
        if (other->TableReference() == m_alias->TableReference() || LookUpInOtherTable(other, error))
            m_qualifierRequired = 1;
    }
    if (!m_qualifierRequired && !DataSourceIsKestrovaSource())
        m_qualifierRequired = NameOfResultColumn();
    return m_qualifierRequired;
}

void DulColumnReferenceCore::AppendQualifier(CString& out, int qualify) const
{
    if (m_qualifierRequired || qualify) {
        out += m_alias->Alias();
        out += DulSqlObject::SqlNameSeparator();
    }
}

void DulColumnReferenceCore::GetQualifiedName(CString& out, int qualify) const
{
    out.Empty();
    AppendQualifier(out, qualify);
    out += CString(m_column);
}

void DulColumnReferenceCore::GetQualifiedSystemName(CString& out, int qualify) const
{
    out.Empty();
    AppendQualifier(out, qualify);
    out += CString(m_systemName);
}

void DulColumnReferenceCore::GetListBoxFormatText(CString& out, int qualify) const
{
    out.Empty();
    if (m_qualifierRequired || qualify) {
        m_alias->GetListBoxFormatText(out);
        out += DulSqlObject::SqlNameSeparator();
    }
    out += CString(m_column);
}

void DulColumnReferenceCore::GetDescriptedText(CString& out, int brackets, int qualify) const
{
    CString description;
    GetDescription(description);
    if (brackets)
        description = "[" + description + "]";
    out.Empty();
    if (m_qualifierRequired || qualify) {
        m_alias->GetListBoxFormatText(out);
        out += DulSqlObject::SqlNameSeparator();
    }
    out += description;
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
    DulSqlObject::UnQuoteKeyWord(out, DataSource());
    if (!QuoteCharacter().IsEmpty() && !IsOneQuotedName(out, '"'))
        QuoteName(out, '"');
}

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
