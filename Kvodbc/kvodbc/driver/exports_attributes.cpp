// Statement attributes as an ODBC 3 application sets them: the Driver
// Manager passes them on unmapped, so each is the option of the same number
// (the ODBC 2 options 0 to 14 keep their numbers as attributes).
#include "exporthelpers.h"
#include "ystmt.h"

namespace {

// The rows a fetch gives have two names; attributes outside the option
// numbers (the negative ones) are no option.
uint16_t OptionOf(SQLINTEGER attribute)
{
    if (attribute == SQL_ATTR_ROW_ARRAY_SIZE)
        return SQL_ROWSET_SIZE;
    return attribute >= 0 && attribute < 0xFFFF ? uint16_t(attribute) : 0xFFFF;
}

// The Driver Manager asks for these descriptor handles at every statement
// allocation; a statement without descriptors declines without a message.
bool IsDescriptorHandle(SQLINTEGER attribute)
{
    return attribute >= SQL_ATTR_APP_ROW_DESC && attribute <= SQL_ATTR_IMP_PARAM_DESC;
}

} // namespace

SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    KV_STATEMENT_CALL(false)
    return statement->SetStmtOption(OptionOf(attribute), reinterpret_cast<SQLULEN>(value));
}

SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER,
                                 SQLINTEGER* length)
{
    KV_STATEMENT_CALL(false)
    if (IsDescriptorHandle(attribute))
        return SQL_ERROR;
    SQLRETURN result = statement->GetStmtOption(OptionOf(attribute), value);
    if (length && SQL_SUCCEEDED(result))
        *length = sizeof(SQLULEN);
    return result;
}

// No attribute of a statement is text: the wide forms are the same calls.
SQLRETURN SQL_API SQLSetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    return SQLSetStmtAttr(hstmt, attribute, value, length);
}

SQLRETURN SQL_API SQLGetStmtAttrW(SQLHSTMT hstmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                  SQLINTEGER* length)
{
    return SQLGetStmtAttr(hstmt, attribute, value, bufferLength, length);
}
