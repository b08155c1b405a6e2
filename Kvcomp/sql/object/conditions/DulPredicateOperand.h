// DulPredicate::Operand: one side of a predicate as the literal check and
// the join tests see it, typed or resolved no further than they ask.
#pragma once

#include "DulColumnReference.h"
#include "DulPredicate.h"
#include "DulResultColumn.h"

#include <optional>

// The column a lone name on one side of a predicate names: `operand` is an
// expression of one primary holding one column name of name parts, as the
// parser makes it, and the name resolves in `from`. Empty otherwise.
std::optional<DulColumnReference> NamedColumn(DulAbstractSyntaxTree* operand, const DulFromClause* from);

// The result type of an operand: a lone name's column's type, as a result
// column of the name alone gives it, else the type of a result column of
// the operand.
SqlDataType ResultType(DulAbstractSyntaxTree* operand, const DulFromClause* from);

// An operand as the literal check sees it: a plain literal takes no column;
// a lone name that names a column is typed by that column, as a result
// column of that name alone would be; another operand is typed as a result
// column as far as the check asks, and only once.
class DulPredicate::Operand {
public:
    Operand(DulAbstractSyntaxTree* node, const DulFromClause* from);
    DulAbstractSyntaxTree* Node() const { return m_node; }
    int IsLiteral() const { return m_plain || (!m_name.has_value() && m_column->IsLiteral()); }
    // The operand's type, scale and precision; only an operand that is no
    // plain literal has them.
    SqlDataType Typed(short& scale, long& precision);

private:
    DulAbstractSyntaxTree* m_node;
    bool m_plain = false;
    bool m_typed = false;
    std::optional<DulColumnReference> m_name;
    std::optional<DulResultColumn> m_column;
};
