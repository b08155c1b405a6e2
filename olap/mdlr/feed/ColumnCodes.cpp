/*
 * Maps a column's role to its type code, and its SQL type together with that code to the class its
 * cells are read as.
 */
#include "ColumnCodes.h"

namespace mdlr {

unsigned short TypeCodeOfRole(int role)
{
    return role == 1 || role == 3 || role == 4 ? static_cast<unsigned short>(role) : 0;
}

unsigned short DataClassOf(SqlDataType type, unsigned short typeCode)
{
    // Indexed by the numeric value of SqlDataType, so the entries must follow that enum's order;
    // values outside the table become text.
    static const DataClass kClasses[] = {
        TextClass,    FloatClass, TextClass,    TextClass,  TextClass,    DateClass,    FloatClass,
        FloatClass,   FloatClass, IntegerClass, TextClass,  TextClass,    FloatClass,   FloatClass,
        IntegerClass, TextClass,  DateClass,    IntegerClass, TextClass,  TextClass,
    };
    const int index = static_cast<int>(type);
    const DataClass found = index >= 0 && index < static_cast<int>(sizeof kClasses / sizeof kClasses[0])
                                ? kClasses[index] : TextClass;
    // An IntegerClass type with code 0 becomes TextClass, with code 3 it stays; dates stay with
    // either.
    return (typeCode == 0 || typeCode == 1) && found != DateClass ? TextClass : found;
}

} // namespace mdlr
