// Sub-selects of a condition validated as nested SELECTs.
#include "DulSubSelect.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulGrammarCodes.h"
#include "DulSelectStatement.h"
#include "DulSqlError.h"
#include "DulTableAlias.h"
#include "KvlSubQuery.h"
#include "SubSelectWork.h"

#include <DulAbstractSyntaxTree.h>

#include <mfc/Arrays.h>

namespace {

const unsigned kNestedTooDeep = 22114;
const unsigned kConditionSource = 22112;

// The most resolutions one sub-select of a statement's own SELECT may take
// (nine SELECTs nested in one another take 9841); one that needs more is
// refused as nested too deeply rather than keep its caller for hours.
const long kMostResolutions = 10000;

int Depth(const KvlSubQuery* parent)
{
    int depth = 0;
    for (; parent != nullptr; parent = parent->OuterQuery())
        ++depth;
    return depth;
}

// A name the sub-select shares with the SELECT around it must be qualified
// from now on, in both.
void RequireQualifiers(DulSelectStatement* statement, DulSqlError& error)
{
    DulDataSourceReference* reference = statement != nullptr ? statement->GetDataSourceAt(0) : nullptr;
    if (reference == nullptr)
        return;
    CObArray columns;
    (*reference)->ColumnReferences(columns, 0);
    // The columns of one FROM clause are told apart from the same aliases,
    // listed once for each run of them.
    const DulFromClause* listed = nullptr;
    CObArray aliases;
    for (int i = 0; i < columns.GetSize(); ++i) {
        DulColumnReferenceCore& column = *static_cast<DulColumnReference*>(columns[i])->Body();
        const DulFromClause* from = column.TableAlias()->FromClause();
        if (!error.HasError() && from != nullptr) {
            if (from != listed) {
                aliases.RemoveAll();
                DulColumnReferenceCore::QualifierAliases(*from, aliases);
                listed = from;
            }
            if (aliases.GetSize() > 0)
                column.SetQualifierRequired(aliases, error, 1);
        }
        delete columns[i];
    }
}

void RelinkMembers(DulSelectStatement* statement)
{
    for (int i = 0; statement != nullptr && i < statement->NumberOfSubQueries(); ++i)
        statement->GetSubQueryAt(i)->ReinitializeFromClause();
}

int ResolveOne(DulAbstractSyntaxTree* node, DulSelectStatement* statement, const KvlSubQuery* parent,
               DulSqlError& error, const SubSelectText& write)
{
    KvlSubQuery subSelect(statement, parent);
    subSelect.SetText(node->GetSymbol());
    error = *subSelect.ValidateAsSet(0);
    if (!error.HasError())
        RequireQualifiers(statement, error);
    CString text;
    if (!error.HasError())
        write(subSelect, text, error);
    if (!error.HasError() && !text.IsEmpty())
        node->SetSymbol(text, DulGrammar::SubQuery, 1);
    RelinkMembers(statement);
    return !error.HasError();
}

} // namespace

bool HasCollapsedSubSelect(DulAbstractSyntaxTree* tree)
{
    for (DulAbstractSyntaxTree* node = tree != nullptr ? tree->FindReference(DulGrammar::SubQuery, 0) : nullptr;
         node != nullptr; node = tree->FindNextReference(DulGrammar::SubQuery, node)) {
        if (node->GetFirstChild() == nullptr)
            return true;
    }
    return false;
}

int ResolveSubSelects(DulAbstractSyntaxTree* tree, DulSelectStatement* statement, const KvlSubQuery* parent,
                      DulSqlError& error, const SubSelectText& write)
{
    // Without a statement there is no data source to validate against. A
    // resolved node keeps its place, so the walk goes on after it.
    if (tree == nullptr || statement == nullptr)
        return !error.HasError();
    for (DulAbstractSyntaxTree* node = tree->FindReference(DulGrammar::SubQuery, 0);
         node != nullptr && !error.HasError(); node = tree->FindNextReference(DulGrammar::SubQuery, node)) {
        if (node->GetFirstChild() != nullptr)
            continue;
        const int depth = Depth(parent);
        const CString& text = node->GetSymbol();
        if (depth >= kMaxSubSelectDepth ||
            (depth <= 1 && SubSelectWork(text, text.GetLength(), kMostResolutions) > kMostResolutions)) {
            error.SetError(kNestedTooDeep, kConditionSource, DulSqlError::kNoCodeAvailable,
                           DulSqlError::SqlModelError);
            error.SetSqlText(node->GetSymbol());
            break;
        }
        ResolveOne(node, statement, parent, error, write);
    }
    return !error.HasError();
}
