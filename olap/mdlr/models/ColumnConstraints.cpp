#include "ColumnConstraints.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

namespace mdlr {

namespace {

enum class ValueKind { Text, Date, Number };

ValueKind KindOf(SqlDataType type)
{
    switch (type) {
    case SqlChar:
    case SqlLongVarChar:
    case SqlTime:
    case SqlVarChar:
    case SqlWLongVarChar:
    case SqlWVarChar:
    case SqlWChar:
        return ValueKind::Text;
    case SqlDate:
    case SqlTimeStamp:
        return ValueKind::Date;
    default:
        return ValueKind::Number;
    }
}

CString Quoted(const CString& value)
{
    CString inner = value;
    inner.Replace("'", "''");
    return "'" + inner + "'";
}

// Digits, one sign, one point and one exponent as strtod reads them, and
// nothing else: no blanks, names, hexadecimal or infinities.
bool IsOneNumber(const CString& value)
{
    const char* text = value;
    if (*text == '\0' || std::strspn(text, "0123456789+-.eE") != std::strlen(text))
        return false;
    char* end = nullptr;
    const double number = std::strtod(text, &end);
    return end != text && *end == '\0' && std::isfinite(number);
}

// A range "from to" split at its first blank; one date is the range of itself.
void AddDate(const CString& value, CStringArray& texts)
{
    const int blank = value.Find(' ');
    if (blank < 0) {
        texts.Add(">= " + Quoted(value));
        texts.Add("<= " + Quoted(value));
        return;
    }
    texts.Add(">= " + Quoted(value.Left(blank)));
    texts.Add("< " + Quoted(value.Mid(blank + 1)));
}

} // namespace

bool MakeConstraints(SqlDataType type, const CStringArray& values, CStringArray& texts)
{
    texts.RemoveAll();
    const ValueKind kind = KindOf(type);
    for (int i = 0; i < values.GetSize(); ++i) {
        const CString& value = values[i];
        if (value.GetLength() > kMemberValueLimit || (kind == ValueKind::Number && !IsOneNumber(value))) {
            texts.RemoveAll();
            return false;
        }
        if (kind == ValueKind::Date)
            AddDate(value, texts);
        else
            texts.Add("= " + (kind == ValueKind::Text ? Quoted(value) : value));
    }
    return true;
}

} // namespace mdlr
