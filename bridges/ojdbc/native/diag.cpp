// Diagnostic records, their posting, and the rules for returning values
// into application buffers.
#include "bridge.h"
#include "connstr.h"

#include <cstring>

namespace kvojdbc {

// The list is chosen anew on each call: the process's own until an environment exists, then that
// environment's. Don't hold the reference across the creation or release of the environment, as it
// would point at the other list.
std::vector<NativeDiag>& envDiags()
{
    Process& p = proc();
    return p.env ? p.env->diags : p.diags;
}

void postEnvDiag(const char* state, int nativeError, std::string text)
{
    postDiag(nullptr, {SQL_HANDLE_ENV, nullptr}, state, nativeError, kDriverName, std::move(text));
}

void clearEnvDiags() { envDiags().clear(); }

// Environment records are kept natively and need no VM; those of other handles go to the Java
// peer. The text is traced before the handle and VM are checked, so a record that cannot be stored
// still shows up in the trace.
void postDiag(Call* call, Target t, const char* state, int nativeError, const char* component, std::string text)
{
    if (t.type == SQL_HANDLE_ENV) {
        std::string prefix = component ? formatMessage("[%s]", {component}) : std::string();
        std::string full = formatMessage("[Kestrova Corporation][%s]", {kDriverName}) + prefix + text;
        // The cut comes after the prefixes are added, so they count towards the limit, and utf8Cut
        // picks its place so that no character is split.
        full.resize(utf8Cut(full, kDiagTextArea));
        trace("buildDiagRec: sqlState = " + std::string(state) + ", msgText = '" + full + "'\n");
        envDiags().push_back({state, nativeError, std::move(full)});
        return;
    }
    text.resize(utf8Cut(text, kDiagTextArea));
    trace("buildDiagRec: sqlState = " + std::string(state) + ", msgText = '" + text + "'\n");
    if (!call || !t.handle || (!call->env && !call->ready()))
        return;
    Method id = t.type == SQL_HANDLE_DBC ? M_Con_buildDiagRec : t.type == SQL_HANDLE_STMT ? M_St_buildDiagRec
              : t.type == SQL_HANDLE_DESC ? M_Desc_buildDiagRec : M_Count;
    // The first record of a statement call goes through freshDiagRec and lowers the flag, so later
    // records of the same call take the ordinary method and join it.
    if (call->fresh && t.type == SQL_HANDLE_STMT) {
        id = M_St_freshDiagRec;
        call->fresh = false;
    }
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

void dropStmtRecords(Call& c, Target t)
{
    if (!c.env && !c.ready())
        return;
    // The same Java method without a state brings no new record. Lowering fresh afterwards makes
    // the next postDiag use the ordinary method.
    c.env->CallVoidMethod(static_cast<jobject>(t.handle), c.m(M_St_freshDiagRec), nullptr, 0, nullptr);
    if (c.env->ExceptionCheck())
        c.env->ExceptionClear();
    c.fresh = false;
}

namespace {
SQLRETURN missingIndicator(Call& c, Target t, const Pair* missing)
{
    // A caller that passes no pair accepts a NULL without an indicator: no record, plain success.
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
    // The length reported is the whole one, even when the buffer takes less, so the application
    // can learn the size it needs.
    if (lenOut)
        *lenOut = isNull ? SQL_NULL_DATA : length;
    else if (isNull)
        rc = missingIndicator(c, t, missing);
    if (rc == SQL_ERROR)
        return rc;
    // Without a usable buffer a non-NULL value gives SQL_SUCCESS_WITH_INFO but posts no record,
    // even when its length is 0.
    if (!buf || bufLen <= 0)
        return isNull ? rc : SQL_SUCCESS_WITH_INFO;
    auto room = static_cast<std::size_t>(bufLen - 1);
    std::size_t n = cutBetweenCharacters ? utf8Cut(data, room) : std::min(data.size(), room);
    if (n)
        std::memcpy(buf, data.data(), n);
    static_cast<char*>(buf)[n] = '\0';
    // A length equal to bufLen is already too long because of the terminator: 5 bytes into a
    // buffer of 5 write at most 4. The message arguments count the terminator too, here 6 needed
    // and 5 given.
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
    // Unlike textOut, a NULL returns before the buffer is touched, so not even a terminator is
    // written.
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
    // length is compared and not data.size(), since putWide and putBinary pass data already cut to
    // fit together with the length before the cut. Testing the data would never show a truncation
    // for them.
    if (length > room) {
        if (truncation)
            postDiag(&c, t, truncation->state, 0, "OJDBC",
                     formatMessage(truncation->message, {static_cast<long long>(length), static_cast<long long>(bufLen)}));
        rc = SQL_SUCCESS_WITH_INFO;
    }
    return rc;
}

// A size of 0 stands for NULL, so no real value may have it. No buffer length is taken, as ODBC
// ignores it for fixed-size C types; buf must have room for size bytes.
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

} // namespace kvojdbc
