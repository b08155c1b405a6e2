// The catalog's column rules: a column flagged against DISTINCT may not
// follow DISTINCT, and one flagged against joins may not be compared with a
// column of another table.
#include "ast.h"
#include "sqlnodes.h"
#include "sqlrewrite_internal.h"

namespace sqlrewrite {

namespace {

// The catalog column a resolved reference (E.syscol) names, or none.
const CatalogColumn* columnOf(Ast* reference, const std::vector<BoundTable>& tables, std::string* qualifierOut)
{
    std::string qualifier, name;
    columnParts(reference, qualifier, name);
    if (qualifierOut)
        *qualifierOut = qualifier;
    for (const BoundTable& table : tables)
        if (!qualifier.empty() && sameName(qualifier, table.exposed))
            return table.findSystem(name);
    return nullptr;
}

// The qualifier of the first qualified column reference of a side, or "".
std::string sideQualifier(Ast* side)
{
    std::string qualifier, name;
    for (Ast* reference : ownNodes(side, sqlnode::ColumnReference)) {
        columnParts(reference, qualifier, name);
        if (!qualifier.empty())
            return qualifier;
    }
    if (side->type() == sqlnode::ColumnReference)
        columnParts(side, qualifier, name);
    return qualifier;
}

bool sideMayJoin(Ast* side, const std::vector<BoundTable>& tables)
{
    std::vector<Ast*> references = ownNodes(side, sqlnode::ColumnReference);
    for (Ast* reference : references) {
        const CatalogColumn* column = columnOf(reference, tables, nullptr);
        if (column && !column->mayJoin)
            return false;
    }
    return true;
}

} // namespace

bool checkDistinct(Ast* queryBlock, const std::vector<BoundTable>& tables)
{
    for (Ast* distinct : ownNodes(queryBlock, sqlnode::DistinctWord)) {
        Ast* operand = distinct->peer();
        if (!operand)
            continue;
        std::vector<Ast*> references = ownNodes(operand, sqlnode::ColumnReference);
        if (operand->type() == sqlnode::ColumnReference)
            references.push_back(operand);
        for (Ast* reference : references) {
            const CatalogColumn* column = columnOf(reference, tables, nullptr);
            if (column && !column->mayDistinct)
                return false;
        }
    }
    return true;
}

bool checkJoins(Ast* queryBlock, const std::vector<BoundTable>& tables)
{
    for (Ast* comparison : ownNodes(queryBlock, sqlnode::Comparison)) {
        Ast* left = comparison->getNode(0);
        Ast* right = comparison->getNode(2);
        if (!left || !right)
            continue;
        std::string leftName = sideQualifier(left), rightName = sideQualifier(right);
        if (leftName.empty() || rightName.empty() || sameName(leftName, rightName))
            continue;
        if (!sideMayJoin(left, tables) || !sideMayJoin(right, tables))
            return false;
    }
    return true;
}

} // namespace sqlrewrite
