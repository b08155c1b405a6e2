// DulColumnReferenceCore: a column name split into its parts and resolved to
// a table of the FROM clause, or of the FROM clauses of the SELECTs around
// it, and the comparison of a reference's names with a body's.
#include "DulColumnReference.h"

#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulSelectStatement.h"
#include "DulSqlObject.h"
#include "KvlSubQuery.h"
#include "SqlNames.h"

#include <DulAbstractSyntaxTree.h>
#include <DulDataSource.h>

using namespace DulGrammar;

namespace {

const unsigned kColumnNotFound = 22225;
const unsigned kCatalogSource = 22336;

DulDataSourceReference* StatementSource(const DulFromClause* from)
{
    return from != nullptr ? from->DataSourceReference() : nullptr;
}

bool SameNoCase(const DulString& a, const DulString& b)
{
    return CString(a).CompareNoCase(b) == 0;
}

} // namespace

void DulColumnReferenceCore::SplitColumnName(DulAbstractSyntaxTree* name, const DulFromClause* from,
                                             DulString parts[4])
{
    for (int i = 0; i < 4; ++i)
        parts[i].SetNull(TRUE);
    const DulDataSourceReference* reference = StatementSource(from);
    DulDataSource* source = reference ? (*reference)->DataSource() : nullptr;
    const int host = reference ? (*reference)->DataSourceInfo().IsAS400Source() : 0;
    const int oracle = source ? source->IsOracleOdbcDataSource() : 0;
    int part = 0;
    for (int i = name->GetNumberOfChildNodes() - 1; i >= 0 && part < 4; --i) {
        DulAbstractSyntaxTree* child = name->GetChildNode(i);
        if (child->GetType() == PeriodLeaf || child->GetType() == SlashLeaf) {
            ++part;
        } else if (child->GetType() == ColumnNamePart) {
            CString text;
            child->GetString(text, 0, 0);
            UnquoteName(text, '"', host, oracle);
            if (!text.IsEmpty())
                parts[part] = text;
        }
    }
    CString column = parts[0];
    if (!parts[0].IsNull() && DulSqlObject::QuoteKeyWord(column, source))
        parts[0] = column;
}

void DulColumnReferenceCore::SetNotFound(DulAbstractSyntaxTree* name)
{
    CString text;
    name->GetString(text, 0, 0);
    m_error->SetError(text, kColumnNotFound, kCatalogSource, DulSqlError::kNoCodeAvailable,
                      DulSqlError::SqlModelError);
}

// From the clause outward: a table found by its alias name ends the walk,
// one found otherwise may be replaced by a table further out.
void DulColumnReferenceCore::ResolveOutward(DulAbstractSyntaxTree* name, const DulFromClause* from,
                                            const DulString parts[4])
{
    m_column = parts[0];
    m_systemName = parts[0];
    const KvlSubQuery* subQuery = from->SubQuery();
    for (const DulFromClause* clause = from; clause != nullptr;) {
        if (const DulTableAlias* found = SearchForTable(clause, parts[3], parts[2], parts[1])) {
            m_alias = *found;
            if (parts[1].IsEmpty() || SameNoCase(m_alias->Alias(), parts[1]))
                return;
        }
        subQuery = subQuery ? subQuery->OuterQuery() : nullptr;
        clause = subQuery ? subQuery->GetFromClause() : nullptr;
    }
    if (!m_error->HasError())
        SetNotFound(name);
}

void DulColumnReferenceCore::InitializeFromParse(DulAbstractSyntaxTree* name, const DulFromClause* from)
{
    if (name == nullptr || from == nullptr)
        return;
    DulString parts[4];
    SplitColumnName(name, from, parts);
    m_column = parts[0];
    if (const DulTableAlias* found = SearchForTable(from, parts[3], parts[2], parts[1]))
        m_alias = *found;
    else if (!m_error->HasError())
        SetNotFound(name);
}

const DulTableAlias* DulColumnReferenceCore::SearchForTable(const DulFromClause* from, const DulString& qualifier,
                                                           const DulString& owner, const DulString& table)
{
    const DulTableAlias* found = nullptr;
    for (int i = 0; i < from->GetNumberOfTables(); ++i) {
        const DulTableAlias* candidate = from->GetTableAt(i);
        const DulTableReferenceCore& reference = *(*candidate)->TableReference().Body();
        if (table.IsEmpty()) {
            long row = 0;
            if ((*candidate)->TableReference()->FindColumn(m_column, row, *m_error)) {
                found = candidate;
                break;
            }
        } else if (qualifier.IsEmpty() && owner.IsEmpty()) {
            if (SameNoCase((*candidate)->Alias(), table)) {
                found = candidate;
                break;
            }
            if (SameNoCase(reference.TableName(), table))
                found = candidate;
        } else if (SameNoCase(reference.TableName(), table) && SameNoCase(reference.Qualifier(), qualifier) &&
                   SameNoCase(reference.Owner(), owner)) {
            found = candidate;
            break;
        }
    }
    return found;
}

int DulColumnReferenceCore::CompareNames(const DulString& table, const DulString& column) const
{
    const CString name = column;
    bool same;
    if (name.GetLength() > 0 && name[0] == '"' && DataSourceIsKestrovaSource())
        same = name == CString(m_column) || name == CString(m_systemName);
    else
        same = name.CompareNoCase(m_column) == 0 || name.CompareNoCase(m_systemName) == 0;
    return same && (table.IsEmpty() || SameNoCase(m_alias->Alias(), table));
}
