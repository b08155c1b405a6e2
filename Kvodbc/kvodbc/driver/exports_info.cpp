// Entry points of a connection's options and information: SQLSetConnectOption,
// SQLGetConnectOption, their ODBC 3 forms SQLSetConnectAttr and
// SQLGetConnectAttr, and SQLGetInfo.
#include "exporthelpers.h"
#include "connectoptions.h"
#include "yconnect.h"

#include <cstring>
#include <string>

namespace {

SQLRETURN ReturnOf(int result)
{
    return result == 0 ? SQL_SUCCESS : result == 1 ? SQL_SUCCESS_WITH_INFO : SQL_ERROR;
}

// The options whose value is a text: the translation library, the current
// qualifier, the log file and the default collection.
bool TextOption(SQLINTEGER attribute)
{
    return attribute == SQL_ATTR_TRANSLATE_LIB || attribute == SQL_ATTR_CURRENT_CATALOG || attribute == 1145 ||
           attribute == 1607;
}

} // namespace

SQLRETURN SQL_API SQLSetConnectOption(SQLHDBC hdbc, SQLUSMALLINT option, SQLULEN value)
{
    YConnect* connection = ConnectionFor(hdbc, false);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    return ReturnOf(connection->SetConnectOption(option, static_cast<uintptr_t>(value)));
}

// ODBC 2 gives no buffer length: a text answer is bounded by the ODBC
// maximum option string length.
SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC hdbc, SQLUSMALLINT option, SQLPOINTER value)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    return ReturnOf(connection->GetConnectOption(option, value, kOptionTextSize));
}

// The Driver Manager maps an ODBC 3 application's attribute calls to the
// option calls only for the attributes ODBC 2 knew; these take every one
// (the connection timeout too). A text given with its length is passed on
// terminated.
SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    if (attribute < 0 || attribute > 0xFFFF)
        return SQLSetConnectOption(hdbc, 0xFFFF, 0);  // refused as an unknown option
    if (!TextOption(attribute) || !value || length == SQL_NTS || length < 0)
        return SQLSetConnectOption(hdbc, static_cast<SQLUSMALLINT>(attribute), reinterpret_cast<SQLULEN>(value));
    std::string text(static_cast<const char*>(value), static_cast<size_t>(length));
    text.resize(std::strlen(text.c_str()));
    return SQLSetConnectOption(hdbc, static_cast<SQLUSMALLINT>(attribute), reinterpret_cast<SQLULEN>(text.c_str()));
}

SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC hdbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufferLength,
                                    SQLINTEGER* length)
{
    YConnect* connection = ConnectionFor(hdbc, true);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    const bool text = TextOption(attribute);
    const SQLUSMALLINT option = attribute < 0 || attribute > 0xFFFF ? 0xFFFF : static_cast<SQLUSMALLINT>(attribute);
    SQLRETURN result = ReturnOf(connection->GetConnectOption(option, value, text ? bufferLength : kOptionTextSize));
    if (length && SQL_SUCCEEDED(result))
        *length = text && value ? static_cast<SQLINTEGER>(std::strlen(static_cast<const char*>(value)))
                                : static_cast<SQLINTEGER>(sizeof(SQLUINTEGER));
    return result;
}

SQLRETURN SQL_API SQLGetInfo(SQLHDBC hdbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufferLength,
                             SQLSMALLINT* outputLength)
{
    YConnect* connection = ConnectionFor(hdbc, false);
    if (!connection)
        return SQL_INVALID_HANDLE;
    ConnectionTurn turn(connection);
    return ReturnOf(connection->GetInfo(type, value, bufferLength, outputLength));
}
