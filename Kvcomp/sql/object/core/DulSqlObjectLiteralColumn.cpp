// DulSqlObject: a literal checked against a result column.
#include "DulSqlObject.h"

#include "DulResultColumn.h"

// Takes type, scale and precision from the result column and leaves the checking and rewriting of
// the literal to the overload for those values.
int DulSqlObject::ValidateLiteral(LiteralFormat format, DulAbstractSyntaxTree* node, DulResultColumn& column,
                                  DulSqlError& error) const
{
    short scale = 0;
    long precision = 0;
    column.GetScalePrecision(scale, precision);
    return ValidateLiteral(format, node, column.GetResultType(), scale, precision, error);
}
