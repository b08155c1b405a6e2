// DulColumnReferenceCore: a column name split into its parts and resolved to
// a table of the FROM clause, or of the FROM clauses of the SELECTs around
// it, and the comparison of a reference's names with a body's.
#include "DulColumnReference.h"

#include "DulColumnReferenceParts.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulSelectStatement.h"
#include "DulSqlObject.h"
#include "KvlSubQuery.h"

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

bool SameNoCase(const CString& a, const CString& b)
{
    return a.CompareNoCase(b) == 0;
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
            CString text, read;
            child->GetString(text, 0, 0);
            if (DulColumnNameParts::Read(text, part == 0, host, oracle, source, read))
                parts[part] = read;
        }
    }
}

void DulColumnReferenceCore::SetNotFound(DulAbstractSyntaxTree* name)
{
    CString text;
    name->GetString(text, 0, 0);
    m_error->SetError(text, kColumnNotFound, kCatalogSource, DulSqlError::kNoCodeAvailable,
                      DulSqlError::SqlModelError);
}

// From the clause outward: a table found by its alias name ends the walk,
// one found otherwise may be replaced by a table further out; `found` counts
// the tables found on the way.
const DulTableAlias* DulColumnReferenceCore::FindOutward(const DulFromClause* from, const DulString parts[4],
                                                         DulSqlError& error, int& found)
{
    const DulTableAlias* alias = nullptr;
    found = 0;
    const KvlSubQuery* subQuery = from->SubQuery();
    for (const DulFromClause* clause = from; clause != nullptr;) {
        if (const DulTableAlias* table = SearchForTable(clause, parts[3], parts[2], parts[1], parts[0], error)) {
            alias = table;
            ++found;
            if (parts[1].IsEmpty() || SameNoCase((*alias)->Alias(), parts[1]))
                return alias;
        }
        subQuery = subQuery ? subQuery->OuterQuery() : nullptr;
        clause = subQuery ? subQuery->GetFromClause() : nullptr;
    }
    return alias;
}

// Each table found on the way is held by the body in turn, as letting go of
// an alias may let go of the columns only its table's links hold.
void DulColumnReferenceCore::ResolveOutward(DulAbstractSyntaxTree* name, const DulFromClause* from,
                                            const DulString parts[4])
{
    m_column = parts[0];
    m_systemName = parts[0];
    const KvlSubQuery* subQuery = from->SubQuery();
    for (const DulFromClause* clause = from; clause != nullptr;) {
        if (const DulTableAlias* found = SearchForTable(clause, parts[3], parts[2], parts[1], parts[0], *m_error)) {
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

// A body made for the name takes the one table found as it is made, instead
// of an alias of no table given up at once; more than one found on the way
// are held in turn as above.
DulColumnReferenceCore* DulColumnReferenceCore::MakeResolved(DulAbstractSyntaxTree* name, const DulFromClause* from,
                                                             const DulString parts[4])
{
    DulSqlError error;
    int found = 0;
    const DulTableAlias* alias = FindOutward(from, parts, error, found);
    if (found > 1) {
        auto* body = new DulColumnReferenceCore;
        body->ResolveOutward(name, from, parts);
        return body;
    }
    auto* body = alias != nullptr ? new DulColumnReferenceCore(*alias) : new DulColumnReferenceCore;
    body->m_column = parts[0];
    body->m_systemName = parts[0];
    *body->m_error = error;
    if (alias == nullptr && !error.HasError())
        body->SetNotFound(name);
    return body;
}

void DulColumnReferenceCore::InitializeFromParse(DulAbstractSyntaxTree* name, const DulFromClause* from)
{
    if (name == nullptr || from == nullptr)
        return;
    DulString parts[4];
    SplitColumnName(name, from, parts);
    m_column = parts[0];
    if (const DulTableAlias* found = SearchForTable(from, parts[3], parts[2], parts[1], m_column, *m_error))
        m_alias = *found;
    else if (!m_error->HasError())
        SetNotFound(name);
}

const DulTableAlias* DulColumnReferenceCore::SearchForTable(const DulFromClause* from, const DulString& qualifier,
                                                           const DulString& owner, const DulString& table,
                                                           const DulString& column, DulSqlError& error)
{
    const DulTableAlias* found = nullptr;
    for (int i = 0; i < from->GetNumberOfTables(); ++i) {
        const DulTableAlias* candidate = from->GetTableAt(i);
        const DulTableReferenceCore& reference = *(*candidate)->TableReference().Body();
        if (table.IsEmpty()) {
            long row = 0;
            if ((*candidate)->TableReference()->FindColumn(column, row, error)) {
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

// The table first: most bodies a search meets belong to another one.
int DulColumnReferenceCore::CompareNames(const DulString& table, const DulString& column) const
{
    if (!table.IsEmpty() && !SameNoCase(m_alias->Alias(), table))
        return 0;
    const CString& name = column;
    if (name.GetLength() > 0 && name[0] == '"' && DataSourceIsKestrovaSource())
        return name == m_column || name == m_systemName;
    return name.CompareNoCase(m_column) == 0 || name.CompareNoCase(m_systemName) == 0;
}
