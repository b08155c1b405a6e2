// Host strings of the variables and the grouping of SQL types.
#include "VariableTexts.h"

#include <mfc/KvHooks.h>

namespace variable_texts {

CString HostText(unsigned id, const char* fallback)
{
    CString text;
    // A resource that is found but empty counts as missing, so it also gives the fallback.
    if (!KvLoadStringResource(id, text) || text.IsEmpty())
        text = fallback;
    return text;
}

CString ProgramText(unsigned id, const char* fallback)
{
    CString text;
    if (!KvLoadHostStringResource(id, text) || text.IsEmpty())
        text = fallback;
    return text;
}

bool IsNullAnswer(const CString& text)
{
    // An empty answer is null without a look at the host string. The text is compared untrimmed
    // but in any case, so with the fallback "NULL" the answer "null" is null.
    return text.IsEmpty() || text.CompareNoCase(NullText()) == 0;
}

TypeGroup GroupOf(SqlDataType type)
{
    switch (type) {
    case SqlBigInt:
        return TypeGroup::BigInteger;
    case SqlBit: case SqlInteger: case SqlSmallInt: case SqlTinyInt:
        return TypeGroup::Integer;
    // Doubles, floats and reals share this group with the exact numbers, so a caller that needs
    // the difference must look at the type itself.
    case SqlDecimal: case SqlNumeric: case SqlDouble: case SqlFloat: case SqlReal:
        return TypeGroup::Decimal;
    case SqlChar: case SqlLongVarChar: case SqlVarChar: case SqlWLongVarChar: case SqlWVarChar: case SqlWChar:
        return TypeGroup::Character;
    case SqlDate:
        return TypeGroup::Date;
    case SqlTime:
        return TypeGroup::Time;
    case SqlTimeStamp:
        return TypeGroup::TimeStamp;
    // A type without a case above, such as SqlBinary, is neither character nor date or time.
    default:
        return TypeGroup::Other;
    }
}

bool IsCharacter(SqlDataType type)
{
    return GroupOf(type) == TypeGroup::Character;
}

bool IsDateOrTime(SqlDataType type)
{
    const TypeGroup group = GroupOf(type);
    return group == TypeGroup::Date || group == TypeGroup::Time || group == TypeGroup::TimeStamp;
}

} // namespace variable_texts
