// Host strings the variables read, and the grouping of SQL types they
// format, store and check by.
#pragma once

#include "SqlDataType.h"

#include <mfc/CString.h>

namespace variable_texts {

const unsigned kNullText = 23003;

// The host string, or the fallback when the program has none.
CString HostText(unsigned id, const char* fallback);
// The program's own text (a name prefix, a default length), or the fallback;
// never the language library's, which uses these numbers for its messages.
CString ProgramText(unsigned id, const char* fallback);
inline CString NullText() { return HostText(kNullText, "NULL"); }
bool IsNullAnswer(const CString& text);

enum class TypeGroup { BigInteger, Integer, Decimal, Character, Date, Time, TimeStamp, Other };
TypeGroup GroupOf(SqlDataType type);
bool IsCharacter(SqlDataType type);
bool IsDateOrTime(SqlDataType type);

} // namespace variable_texts
