// Diagnostic records, their reading, and the rules for returning values
// into application buffers.
#include "bridge.h"
#include "connstr.h"

#include <cstring>

namespace kvojdbc {

namespace {
constexpr std::size_t kTextArea = 1999;

std::vector<NativeDiag>& envList()
{
    Process& p = proc();
    return p.env ? p.env->diags : p.diags;
}
} // namespace

void postEnvDiag(const char* state, int nativeError, std::string text)
{
    postDiag(nullptr, {SQL_HANDLE_ENV, nullptr}, state, nativeError, kDriverName, std::move(text));
}

void clearEnvDiags() { envList().clear(); }

void postDiag(Call* call, Target t, const char* state, int nativeError, const char* component, std::string text)
{
    if (t.type == SQL_HANDLE_ENV) {
        std::string prefix = component ? formatMessage("[%s]", {component}) : std::string();
        std::string full = formatMessage("[Kestrova Corporation][%s]", {kDriverName}) + prefix + text;
        full.resize(utf8Cut(full, kTextArea));
        trace("buildDiagRec: sqlState = " + std::string(state) + ", msgText = '" + full + "'\n");
        envList().push_back({state, nativeError, std::move(full)});
        return;
    }
    text.resize(utf8Cut(text, kTextArea));
    trace("buildDiagRec: sqlState = " + std::string(state) + ", msgText = '" + text + "'\n");
    if (!call || !call->env || !t.handle)
        return;
    Method id = t.type == SQL_HANDLE_DBC ? M_Con_buildDiagRec : t.type == SQL_HANDLE_STMT ? M_St_buildDiagRec
              : t.type == SQL_HANDLE_DESC ? M_Desc_buildDiagRec : M_Count;
    if (id == M_Count)
        return;
    JNIEnv* env = call->env;
    jstring s = call->str(state);
    jstring m = call->str(text);
    env->CallVoidMethod(static_cast<jobject>(t.handle), call->m(id), s, static_cast<jint>(nativeError), m);
    if (env->ExceptionCheck())
        env->ExceptionClear(); // a handle that is no live peer keeps no record
    env->DeleteLocalRef(s);
    env->DeleteLocalRef(m);
}

namespace {
SQLRETURN missingIndicator(Call& c, Target t, const Pair* missing)
{
    if (!missing)
        return SQL_SUCCESS;
    postDiag(&c, t, missing->state, 0, "OJDBC", missing->message);
    return missing->state[0] == '2' ? SQL_ERROR : SQL_SUCCESS_WITH_INFO;
}
} // namespace

SQLRETURN textOut(Call& c, Target t, std::string_view data, SQLLEN length, void* buf, SQLLEN bufLen, SQLLEN* lenOut,
                  const Pair* truncation, bool lengthZeroIsNull, const Pair* missing, bool cutBetweenCharacters)
{
    SQLRETURN rc = SQL_SUCCESS;
    bool isNull = length < 0 || (lengthZeroIsNull && length == 0);
    if (lenOut)
        *lenOut = isNull ? SQL_NULL_DATA : length;
    else if (isNull)
        rc = missingIndicator(c, t, missing);
    if (rc == SQL_ERROR)
        return rc;
    if (!buf || bufLen <= 0)
        return isNull ? rc : SQL_SUCCESS_WITH_INFO;
    auto room = static_cast<std::size_t>(bufLen - 1);
    std::size_t n = cutBetweenCharacters ? utf8Cut(data, room) : std::min(data.size(), room);
    std::memcpy(buf, data.data(), n);
    static_cast<char*>(buf)[n] = '\0';
    if (length >= bufLen) {
        if (truncation)
            postDiag(&c, t, truncation->state, 0, "OJDBC",
                     formatMessage(truncation->message, {static_cast<long long>(length + 1), static_cast<long long>(bufLen)}));
        rc = joinResults(rc, SQL_SUCCESS_WITH_INFO);
    }
    return rc;
}

SQLRETURN binaryOut(Call& c, Target t, std::string_view data, SQLLEN length, void* buf, SQLLEN bufLen, SQLLEN* lenOut,
                    const Pair* truncation, const Pair* missing, bool wide)
{
    SQLRETURN rc = SQL_SUCCESS;
    bool isNull = length < 0;
    if (lenOut)
        *lenOut = isNull ? SQL_NULL_DATA : length;
    else if (isNull)
        rc = missingIndicator(c, t, missing);
    if (rc == SQL_ERROR || isNull)
        return rc;
    SQLLEN room = wide ? bufLen - 2 : bufLen;
    if (room < 0)
        room = 0;
    std::size_t n = std::min<std::size_t>(data.size(), static_cast<std::size_t>(room));
    if (wide)
        n &= ~std::size_t(1);
    if (buf && n)
        std::memcpy(buf, data.data(), n);
    if (wide && buf && bufLen >= 2) {
        static_cast<char*>(buf)[n] = 0;
        static_cast<char*>(buf)[n + 1] = 0;
    }
    if (length > room) {
        if (truncation)
            postDiag(&c, t, truncation->state, 0, "OJDBC",
                     formatMessage(truncation->message, {static_cast<long long>(length), static_cast<long long>(bufLen)}));
        rc = SQL_SUCCESS_WITH_INFO;
    }
    return rc;
}

SQLRETURN fixedOut(Call& c, Target t, const void* value, SQLLEN size, void* buf, SQLLEN* lenOut, const Pair* missing)
{
    if (lenOut)
        *lenOut = size == 0 ? SQL_NULL_DATA : size;
    else if (size == 0)
        return missingIndicator(c, t, missing);
    if (buf && size)
        std::memcpy(buf, value, static_cast<std::size_t>(size));
    return SQL_SUCCESS;
}

namespace {

struct DiagRead {
    std::string state;
    SQLINTEGER nativeError = 0;
    std::string text;
};

SQLRETURN readRecord(Call& c, SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, DiagRead& out)
{
    if (number < 1)
        return SQL_ERROR;
    jobject peer = nullptr;
    Method id = M_Count;
    SQLSMALLINT javaNumber = number;
    switch (type) {
    case SQL_HANDLE_ENV: {
        Process& p = proc();
        EnvRecord* rec = p.env;
        const std::vector<NativeDiag>& list = rec ? rec->diags : p.diags;
        if (static_cast<std::size_t>(number) <= list.size()) {
            const NativeDiag& d = list[number - 1];
            out = {d.state, d.nativeError, d.text};
            return SQL_SUCCESS;
        }
        if (!rec || !rec->started)
            return SQL_NO_DATA;
        javaNumber = static_cast<SQLSMALLINT>(number - list.size());
        peer = rec->driverPeer;
        id = M_Drv_SQLGetDiagRec;
        break;
    }
    case SQL_HANDLE_DBC: peer = static_cast<jobject>(handle); id = M_Con_SQLGetDiagRec; break;
    case SQL_HANDLE_STMT: peer = static_cast<jobject>(handle); id = M_St_SQLGetDiagRec; break;
    case SQL_HANDLE_DESC:
        trace("Attempting to retrieve diagnostic rec from OJDescriptor (NOT IMPLEMENTED)\n");
        return SQL_NO_DATA;
    default: return SQL_INVALID_HANDLE;
    }
    if (!c.rec || !c.rec->started || !c.ready())
        return SQL_NO_DATA;
    jobjectArray state = c.strings1(), text = c.strings1();
    jintArray nat = c.env->NewIntArray(1);
    if (!state || !text || !nat) {
        c.env->ExceptionClear();
        return SQL_ERROR;
    }
    jshort rc = c.env->CallShortMethod(peer, c.m(id), javaNumber, state, nat, text);
    if (c.env->ExceptionCheck()) {
        // Reading the records must not add one.
        c.env->ExceptionClear();
        return SQL_ERROR;
    }
    if (rc != 0)
        return rc;
    out.state = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(state, 0)));
    jint n = 0;
    c.env->GetIntArrayRegion(nat, 0, 1, &n);
    out.nativeError = n;
    out.text = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(text, 0)));
    out.text.resize(utf8Cut(out.text, kTextArea));
    return SQL_SUCCESS;
}

void copyState(SQLCHAR* dst, const std::string& state)
{
    if (!dst)
        return;
    std::size_t n = std::min<std::size_t>(state.size(), 5);
    std::memcpy(dst, state.data(), n);
    dst[n] = '\0';
}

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

// Diagnostic texts go out whole or cut between characters, with no record of their own.
SQLRETURN plainText(const std::string& text, SQLCHAR* buf, SQLSMALLINT bufLen)
{
    if (!buf || bufLen <= 0)
        return text.empty() ? SQL_SUCCESS : SQL_SUCCESS_WITH_INFO;
    std::size_t n = utf8Cut(text, static_cast<std::size_t>(bufLen - 1));
    std::memcpy(buf, text.data(), n);
    buf[n] = '\0';
    return n < text.size() ? SQL_SUCCESS_WITH_INFO : SQL_SUCCESS;
}

} // namespace

} // namespace kvojdbc

using namespace kvojdbc;

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetDiagRec(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLCHAR* state,
                                               SQLINTEGER* nativeError, SQLCHAR* text, SQLSMALLINT bufLen, SQLSMALLINT* textLen)
{
    Call c;
    DiagRead d;
    SQLRETURN rc = readRecord(c, type, handle, number, d);
    if (rc != SQL_SUCCESS)
        return rc;
    copyState(state, d.state);
    if (nativeError)
        *nativeError = d.nativeError;
    if (textLen)
        *textLen = static_cast<SQLSMALLINT>(d.text.size());
    if (type == SQL_HANDLE_ENV && number <= static_cast<SQLSMALLINT>(envList().size())) {
        // A native record goes whole or not at all.
        if (!text || bufLen < static_cast<SQLSMALLINT>(d.text.size() + 1))
            return SQL_SUCCESS_WITH_INFO;
        std::memcpy(text, d.text.c_str(), d.text.size() + 1);
        return SQL_SUCCESS;
    }
    return plainText(d.text, text, bufLen);
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetDiagField(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT number, SQLSMALLINT id,
                                                 SQLPOINTER info, SQLSMALLINT bufLen, SQLSMALLINT* lenOut)
{
    static const std::map<int, const char*> refused = {
        {SQL_DIAG_RETURNCODE, "SQL_DIAG_RETURNCODE"}, {SQL_DIAG_NUMBER, "SQL_DIAG_NUMBER"},
        {SQL_DIAG_ROW_COUNT, "SQL_DIAG_ROW_COUNT"}, {SQL_DIAG_NATIVE, "SQL_DIAG_NATIVE"},
        {SQL_DIAG_MESSAGE_TEXT, "SQL_DIAG_MESSAGE_TEXT"}, {SQL_DIAG_DYNAMIC_FUNCTION, "SQL_DIAG_DYNAMIC_FUNCTION"},
        {SQL_DIAG_DYNAMIC_FUNCTION_CODE, "SQL_DIAG_DYNAMIC_FUNCTION_CODE"},
        {SQL_DIAG_CURSOR_ROW_COUNT, "SQL_DIAG_CURSOR_ROW_COUNT"}, {SQL_DIAG_ROW_NUMBER, "SQL_DIAG_ROW_NUMBER"},
        {SQL_DIAG_COLUMN_NUMBER, "SQL_DIAG_COLUMN_NUMBER"}};
    Call c;
    DiagRead d;
    SQLRETURN rc = readRecord(c, type, handle, number, d);
    if (rc != SQL_SUCCESS)
        return rc;
    std::string answer;
    switch (id) {
    case SQL_DIAG_SQLSTATE: answer = d.state; break;
    case SQL_DIAG_CLASS_ORIGIN: answer = d.state.rfind("IM", 0) == 0 ? "ODBC 3.0" : "ISO 9075"; break;
    case SQL_DIAG_SUBCLASS_ORIGIN: answer = odbc3Subclass(d.state) ? "ODBC 3.0" : "ISO 9075"; break;
    case SQL_DIAG_CONNECTION_NAME:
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
    if (lenOut)
        *lenOut = static_cast<SQLSMALLINT>(answer.size());
    return plainText(answer, static_cast<SQLCHAR*>(info), bufLen);
}
