// DulResultColumn: where an associative-join column may stand: as the whole
// select item, or right inside a set function where the ERP profile's
// UDCSummary setting allows it.
#include "DulResultColumn.h"

#include "DulColumnReference.h"
#include "DulDataSourceReference.h"
#include "DulFromClause.h"
#include "DulGrammarCodes.h"
#include "DulProfileName.h"
#include "DulSqlError.h"

#include <DulAbstractSyntaxTree.h>
#include <DulDataSource.h>
#include <KvProfile.h>

namespace G = DulGrammar;

namespace {

using Node = DulAbstractSyntaxTree;

const unsigned kAssociativeJoinPlace = 22227;
const unsigned kResultColumnSource = 22240;

// The nearest expression around the column name.
const Node* ExpressionAround(const Node* name)
{
    const Node* up = name->GetParent();
    while (up != nullptr && up->GetType() != G::Expression)
        up = up->GetParent();
    return up;
}

} // namespace

// "YES" (any case) in the Options section of the Global profile allows the
// columns of an ERP source's associative joins inside a set function.
int DulResultColumn::SummaryOfJoinColumnsAllowed() const
{
    const DulDataSourceReference* reference = m_from != nullptr ? m_from->DataSourceReference() : nullptr;
    DulDataSource* source = reference != nullptr ? (*reference)->DataSource() : nullptr;
    if (source == nullptr || !source->IsErpDataSource())
        return 0;
    const CString previous = ChangeProfile("Global");
    const QString setting = KvProfile::GetString("Options", "UDCSummary", "No");
    RestoreProfile(previous);
    return setting.compare("YES", Qt::CaseInsensitive) == 0;
}

int DulResultColumn::JoinColumnPlaceAllowed(const DulAbstractSyntaxTree* name, const DulColumnReference& column)
{
    if (!column->HasAssociativeJoin())
        return 1;
    const Node* expression = ExpressionAround(name);
    // The whole item: the join's text later takes the place of the item, so
    // nothing else may stand beside the column.
    if (expression != nullptr && expression == GetParse()->GetChildNode(0) &&
        expression->GetNumberOfReferences(G::Primary) == 1)
        return 1;
    if (expression != nullptr && expression->GetParent() != nullptr &&
        expression->GetParent()->GetType() == G::ColumnFunction && SummaryOfJoinColumnsAllowed())
        return 1;
    SqlError().SetError(CString(column->ColumnName()), kAssociativeJoinPlace, kResultColumnSource,
                        DulSqlError::kNoCodeAvailable, DulSqlError::SqlModelError);
    return 0;
}
