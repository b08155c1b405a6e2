// Reading diagnostic records: SQLGetDiagRec, SQLGetDiagField and SQLError
// in their narrow forms, and the reading they share with the wide ones.
#include "diagread.h"
#include "connstr.h"

#include <cstring>

namespace kvojdbc {

namespace {

// The environment's own records come first, then its Java peer's.
bool nativeEnvRecord(SQLSMALLINT number, DiagRead& out, bool take)
{
    std::vector<NativeDiag>& list = envDiags();
    // readRecord has already turned away numbers below 1, so number - 1 is a valid index after
    // this test.
    if (static_cast<std::size_t>(number) > list.size())
        return false;
    const NativeDiag& d = list[number - 1];
    // out is filled before the erase below, which would leave d referring to a removed element.
    // The final true marks the record as native, and recordOut treats its text differently for
    // that.
    out = {d.state, d.nativeError, d.text, true};
    if (take)
        list.erase(list.begin());
    return true;
}

SQLRETURN javaRecord(Call& c, jobject peer, Method id, SQLSMALLINT number, DiagRead& out, bool take)
{
    // Without a started environment there is no Java peer to ask, so the answer is "no record" and
    // not an error.
    if (!c.rec || !c.rec->started || !c.ready())
        return SQL_NO_DATA;
    // Java has no output parameters, so one-element arrays carry the state, the native code and
    // the text back.
    jobjectArray state = c.strings1(), text = c.strings1();
    jintArray nat = c.env->NewIntArray(1);
    if (!state || !text || !nat) {
        c.env->ExceptionClear();
        return SQL_ERROR;
    }
    // The taking methods have no number parameter, as they work on the front record; the argument
    // list has to match the method the caller chose.
    jshort rc = take ? c.env->CallShortMethod(peer, c.m(id), state, nat, text)
                     : c.env->CallShortMethod(peer, c.m(id), number, state, nat, text);
    if (c.env->ExceptionCheck()) {
        // Reading the records must not add one.
        c.env->ExceptionClear();
        return SQL_ERROR;
    }
    // The Java side's own code, such as the one for no more records, goes to the application
    // unchanged, and out is left alone.
    if (rc != 0)
        return rc;
    out.state = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(state, 0)));
    jint n = 0;
    c.env->GetIntArrayRegion(nat, 0, 1, &n);
    out.nativeError = n;
    out.text = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(text, 0)));
    out.text.resize(utf8Cut(out.text, kDiagTextArea));
    return SQL_SUCCESS;
}

// The whole state is compared, not its class: "42S02" is listed and counts as ODBC 3.0, while
// "42000" falls to ISO 9075.
bool odbc3Subclass(const std::string& s)
{
    static const char* const list[] = {"01S00", "01S01", "01S02", "01S06", "01S07", "07S01", "08S01", "21S01", "21S02",
        "25S01", "25S02", "25S03", "42S01", "42S02", "42S11", "42S12", "42S21", "42S22", "HY095", "HY097", "HY098",
        "HY099", "HY100", "HY101", "HY105", "HY107", "HY109", "HY110", "HY111", "HYT00", "HYT01", "IM001", "IM002",
        "IM003", "IM004", "IM005", "IM006", "IM007", "IM008", "IM010", "IM011", "IM012"};
    for (const char* x : list)
        if (s == x)
            return true;
    return false;
}

} // namespace

SQLRETURN readRecord(Call& c, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, DiagRead& out, bool take)
{
    // Taking works on the front record only, so the number asked for is replaced.
    if (take)
        number = 1;
    if (number < 1)
        return SQL_ERROR;
    switch (type) {
    case SQL_HANDLE_ENV: {
        if (nativeEnvRecord(number, out, take))
            return SQL_SUCCESS;
        EnvRecord* rec = proc().env;
        if (!rec || !rec->started)
            return SQL_NO_DATA;
        // Numbering runs on from the native list into the Java one: with 2 native records, number
        // 3 asks Java for its record 1. When taking, this point is reached only with an empty
        // native list, so the number stays 1.
        auto javaNumber = static_cast<SQLSMALLINT>(number - envDiags().size());
        return javaRecord(c, rec->driverPeer, take ? M_Drv_SQLError : M_Drv_SQLGetDiagRec, javaNumber, out, take);
    }
    case SQL_HANDLE_DBC:
        return javaRecord(c, static_cast<jobject>(handle), take ? M_Con_SQLError : M_Con_SQLGetDiagRec, number, out, take);
    case SQL_HANDLE_STMT:
        return javaRecord(c, static_cast<jobject>(handle), take ? M_St_SQLError : M_St_SQLGetDiagRec, number, out, take);
    case SQL_HANDLE_DESC:
        trace("Attempting to retrieve diagnostic rec from OJDescriptor (NOT IMPLEMENTED)\n");
        return SQL_NO_DATA;
    default: return SQL_INVALID_HANDLE;
    }
}

// The most specific handle given wins: statement, then connection, then environment. With all
// three set, only the statement's records are read.
Target errorTarget(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt)
{
    if (stmt)
        return {SQL_HANDLE_STMT, stmt};
    if (dbc)
        return {SQL_HANDLE_DBC, dbc};
    return {SQL_HANDLE_ENV, env};
}

SQLRETURN diagFieldText(Call& c, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT id, std::string& answer)
{
    // This table only supplies names for the trace; an identifier in it is refused with SQL_ERROR
    // just like an unknown one.
    static const std::map<int, const char*> refused = {
        {SQL_DIAG_RETURNCODE, "SQL_DIAG_RETURNCODE"}, {SQL_DIAG_NUMBER, "SQL_DIAG_NUMBER"},
        {SQL_DIAG_ROW_COUNT, "SQL_DIAG_ROW_COUNT"}, {SQL_DIAG_NATIVE, "SQL_DIAG_NATIVE"},
        {SQL_DIAG_MESSAGE_TEXT, "SQL_DIAG_MESSAGE_TEXT"}, {SQL_DIAG_DYNAMIC_FUNCTION, "SQL_DIAG_DYNAMIC_FUNCTION"},
        {SQL_DIAG_DYNAMIC_FUNCTION_CODE, "SQL_DIAG_DYNAMIC_FUNCTION_CODE"},
        {SQL_DIAG_CURSOR_ROW_COUNT, "SQL_DIAG_CURSOR_ROW_COUNT"}, {SQL_DIAG_ROW_NUMBER, "SQL_DIAG_ROW_NUMBER"},
        {SQL_DIAG_COLUMN_NUMBER, "SQL_DIAG_COLUMN_NUMBER"}};
    DiagRead d;
    // The record is read before id is looked at, so a number past the last record gives
    // SQL_NO_DATA even for a refused identifier. Nothing is taken, and several fields of one
    // record can be asked for in turn.
    SQLRETURN rc = readRecord(c, type, handle, number, d);
    if (rc != SQL_SUCCESS)
        return rc;
    switch (id) {
    case SQL_DIAG_SQLSTATE: answer = d.state; break;
    // rfind with position 0 can match only at the start, so this tests for the prefix "IM" without
    // searching the rest.
    case SQL_DIAG_CLASS_ORIGIN: answer = d.state.rfind("IM", 0) == 0 ? "ODBC 3.0" : "ISO 9075"; break;
    case SQL_DIAG_SUBCLASS_ORIGIN: answer = odbc3Subclass(d.state) ? "ODBC 3.0" : "ISO 9075"; break;
    case SQL_DIAG_CONNECTION_NAME:
        // Other handle types leave answer empty and still succeed, so the application gets an
        // empty string. For a connection the name is "conn" and the handle's value in decimal.
        if (type == SQL_HANDLE_DBC)
            answer = "conn" + std::to_string(reinterpret_cast<std::uintptr_t>(handle));
        break;
    case SQL_DIAG_SERVER_NAME:
        if (type == SQL_HANDLE_DBC && c.ready()) {
            auto s = static_cast<jstring>(c.callO({type, handle}, static_cast<jobject>(handle), M_Con_getDSN));
            answer = c.text(s);
        }
        break;
    default: {
        auto it = refused.find(id);
        trace(std::string("SQLGetDiagField: requesting ") + (it != refused.end() ? it->second : "unrecognized DiagIdentifier") +
              " (NOT IMPLEMENTED)\n");
        return SQL_ERROR;
    }
    }
    return SQL_SUCCESS;
}

} // namespace kvojdbc

using namespace kvojdbc;

namespace {

void copyState(SQLCHAR* dst, const std::string& state)
{
    if (!dst)
        return;
    // At most 5 characters and a terminator are written, so dst needs 6 bytes; ODBC passes no
    // length for it.
    std::size_t n = std::min<std::size_t>(state.size(), 5);
    std::memcpy(dst, state.data(), n);
    dst[n] = '\0';
}

// Diagnostic texts go out whole or cut between characters, with no record of their own.
SQLRETURN plainText(const std::string& text, SQLCHAR* buf, SQLSMALLINT bufLen)
{
    // An empty text loses nothing without a buffer and succeeds; any other text reports that it
    // did not arrive.
    if (!buf || bufLen <= 0)
        return text.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    // One byte is kept for the terminator. With a bufLen of 6, "abcdefgh" gives "abcde" and
    // SQL_SUCCESS_WITH_INFO.
    std::size_t n = utf8Cut(text, static_cast<std::size_t>(bufLen - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return n < text.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

SQLRETURN recordOut(const DiagRead& d, SQLCHAR* state, SQLINTEGER* nativeError, SQLCHAR* text, SQLSMALLINT bufLen,
                    SQLSMALLINT* textLen)
{
    copyState(state, d.state);
    if (nativeError)
        *nativeError = d.nativeError;
    // The length is that of the full text without its terminator, and it is set before any cut, so
    // a caller can size a second attempt by it.
    if (textLen)
        *textLen = static_cast<SQLSMALLINT>(d.text.size());
    if (d.native) {
        // A native record goes whole or not at all.
        if (!text || bufLen < static_cast<SQLSMALLINT>(d.text.size() + 1))
            return SQL_SUCCESS_WITH_INFO;
        std::memcpy(text, d.text.c_str(), d.text.size() + 1);
        return SQL_SUCCESS;
    }
    return plainText(d.text, text, bufLen);
}

} // namespace

// Reading by number leaves the records in place, so a call with too small a buffer can be
// repeated. The outputs are written only when a record was found.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLCHAR* state,
                                               SQLINTEGER* nativeError, SQLCHAR* text, SQLSMALLINT bufLen, SQLSMALLINT* textLen)
{
    Call c;
    DiagRead d;
    SQLRETURN rc = readRecord(c, type, handle, number, d);
    return rc == SQL_SUCCESS ? recordOut(d, state, nativeError, text, bufLen, textLen) : rc;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLError(SQLHENV env, SQLHDBC dbc, SQLHSTMT stmt, SQLCHAR* state, SQLINTEGER* nativeError,
                                          SQLCHAR* text, SQLSMALLINT bufLen, SQLSMALLINT* textLen)
{
    Call c;
    DiagRead d;
    Target t = errorTarget(env, dbc, stmt);
    // The true takes the record away, so repeated calls walk through the records until
    // SQL_NO_DATA. A text cut by a short buffer cannot be fetched again, as its record is already
    // gone.
    SQLRETURN rc = readRecord(c, t.type, t.handle, 1, d, true);
    return rc == SQL_SUCCESS ? recordOut(d, state, nativeError, text, bufLen, textLen) : rc;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT id,
                                                 SQLPOINTER info, SQLSMALLINT bufLen, SQLSMALLINT* lenOut)
{
    Call c;
    std::string answer;
    SQLRETURN rc = diagFieldText(c, type, handle, number, id, answer);
    if (rc != SQL_SUCCESS)
        return rc;
    // This is the size of the whole answer in bytes, without the terminator, even when plainText
    // cuts it; info is treated as a narrow text buffer for each identifier answered here.
    if (lenOut)
        *lenOut = static_cast<SQLSMALLINT>(answer.size());
    return plainText(answer, static_cast<SQLCHAR*>(info), bufLen);
}
