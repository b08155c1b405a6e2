/*
 * Wraps ODBC diagnostics, connect strings and column reads so that callers deal in CString and
 * plain numbers. The getters read from the row the statement is on and report failure through
 * their result, while the error text is built separately from the return code and the handles. No
 * state is kept between calls.
 */
#include "KvlExportOdbc.h"

#include <cstring>
#include <vector>

namespace {

CString FirstMessage(SQLSMALLINT type, SQLHANDLE handle)
{
    if (handle == SQL_NULL_HANDLE)
        return CString();
    SQLCHAR state[6] = {};
    SQLINTEGER native = 0;
    SQLCHAR message[512] = {};
    SQLSMALLINT length = 0;
    // A message longer than the buffer still counts as success here (SQL_SUCCESS_WITH_INFO), so
    // its first 511 bytes are used.
    if (!SQL_SUCCEEDED(SQLGetDiagRec(type, handle, 1, state, &native, message, sizeof message, &length)))
        return CString();
    return CString("  ") + reinterpret_cast<const char*>(message);
}

} // namespace

CString KvlOdbcErrorText(SQLRETURN rc, SQLHSTMT stmt, SQLHDBC dbc, SQLHENV env)
{
    if (rc != SQL_ERROR)
        return CString();
    return FirstMessage(SQL_HANDLE_STMT, stmt) + FirstMessage(SQL_HANDLE_DBC, dbc) +
           FirstMessage(SQL_HANDLE_ENV, env);
}

CString KvlAttributeValue(const CString& value)
{
    if (value.FindOneOf(";={}") < 0)
        return value;
    CString braced = value;
    // Doubling must come before the outer braces are added, or the closing one would be doubled
    // too: "p;w}1" becomes "{p;w}}1}".
    braced.Replace("}", "}}");
    return "{" + braced + "}";
}

CString KvlConnectString(const CString& dataSource, const CString& user, const CString& password)
{
    return "DSN=" + KvlAttributeValue(dataSource) + ";UID=" + KvlAttributeValue(user) +
           ";PWD=" + KvlAttributeValue(password) + ";APP=FERRANT;APPVERSION=3.5";
}

int KvlCharacterBoundary(const char* text, int length)
{
    // Back over continuation bytes to the lead byte of the last character.
    int start = length;
    while (start > 0 && (static_cast<unsigned char>(text[start - 1]) & 0xC0) == 0x80)
        --start;
    // Nothing but continuation bytes, or no bytes at all: there is no lead byte to judge by, so
    // the length stays.
    if (start == 0)
        return length;
    // The lead byte tells how many bytes the UTF-8 character needs. For "a" E2 82 with length 3,
    // start stops at 2, E2 needs 3 bytes but only 2 are there, so the result is 1.
    const unsigned char lead = static_cast<unsigned char>(text[start - 1]);
    const int needed = lead >= 0xF0 ? 4 : lead >= 0xE0 ? 3 : lead >= 0xC0 ? 2 : 1;
    return length - (start - 1) >= needed ? length : start - 1;
}

bool KvlGetText(SQLHSTMT stmt, SQLUSMALLINT column, int size, CString& value)
{
    // One zeroed byte more than the driver is told about, so strlen below finds an end in any
    // case.
    std::vector<char> buffer(static_cast<size_t>(size) + 1, 0);
    SQLLEN indicator = 0;
    const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer.data(), size, &indicator);
    value.Empty();
    // SQL_NO_DATA means this column was already read to its end; that counts as an empty text, not
    // as an error.
    if (!SQL_SUCCEEDED(rc))
        return rc == SQL_NO_DATA;
    if (indicator == SQL_NULL_DATA)
        return true;
    int length = static_cast<int>(std::strlen(buffer.data()));
    // The indicator gives the full length before any cut, so a value above what arrived, or an
    // unknown total, means the last character may be split.
    if (indicator == SQL_NO_TOTAL || indicator > length)
        length = KvlCharacterBoundary(buffer.data(), length);
    value = CString(buffer.data(), length);
    return true;
}

bool KvlGetShort(SQLHSTMT stmt, SQLUSMALLINT column, short& value)
{
    SQLSMALLINT number = 0;
    SQLLEN indicator = 0;
    const bool ok = SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_SSHORT, &number, 0, &indicator));
    // A null column gives 0 and still returns true; a failed read also gives 0 but returns false.
    value = ok && indicator != SQL_NULL_DATA ? number : 0;
    return ok;
}

bool KvlGetLong(SQLHSTMT stmt, SQLUSMALLINT column, long& value)
{
    SQLINTEGER number = 0;
    SQLLEN indicator = 0;
    const bool ok = SQL_SUCCEEDED(SQLGetData(stmt, column, SQL_C_SLONG, &number, 0, &indicator));
    value = ok && indicator != SQL_NULL_DATA ? number : 0;
    return ok;
}

CString KvlNameCase(const CString& name)
{
    // A quoted SQL identifier is case-sensitive, so changing its case could name another object.
    if (!name.IsEmpty() && name[0] == '"')
        return name;
    CString upper = name;
    upper.MakeUpper();
    return upper;
}
