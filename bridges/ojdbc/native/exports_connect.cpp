// Connections, connection attributes and driver information.
#include "bridge.h"
#include "connstr.h"
#include "wideout.h"

#include <odbcinst.h>

#include <unistd.h>

#include <climits>
#include <cstring>

using namespace kvojdbc;

namespace {

// State and message that textOut takes for a string that does not fit; the %d places stand for the
// full length and the buffer size. SQLDriverConnect first asks connectStringFits, which refuses a
// string too long for a positive outMax.
const Pair kDriverConnectTrunc {"01004",
    "SQLDriverConnect: complete connection string (%d chars, including NULL termination) was too long for receiving buffer (%d bytes)."};
const Pair kInfoTrunc {"01004", "SQLGetInfo() tried to return a string value that was too large for the supplied destination buffer."};
const Pair kAttrTrunc {"01004", "SQLGetConnectAttr: returned string value was truncated due to insufficient buffer space."};

std::string ownProgram()
{
    // readlink does not write a terminating zero and returns the number of bytes it stored, so the
    // string is built from that count. A failure returns -1 and gives an empty string.
    char buf[PATH_MAX] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    return n > 0 ? std::string(buf, static_cast<std::size_t>(n)) : std::string();
}

// The data source's URL with the program name the suite's JDBC driver takes off again.
std::string dsnUrl(const std::string& dsn)
{
    // The suffix is appended whatever the setting holds, so the result is never empty. A data
    // source without a URL can therefore not be told by testing this string for emptiness.
    return dsnSetting(dsn, "URL") + ";kestrovacorp.appname=" + programName(ownProgram());
}

// The last step of both SQLConnect and driverConnect. The connection handle is itself the
// reference to the Java connection object, so it serves as the diagnostic target and as the object
// called. The driver name in v is not sent.
SQLRETURN connectPeer(Call& c, SQLHDBC dbc, const ConnValues& v)
{
    // All five arguments are Java strings, so a swapped pair would still compile. Their order in
    // the call has to stay data source, URL, user, password, driver class.
    jstring dsn = c.str(v.dsn), url = c.str(v.url), user = c.str(v.user), pwd = c.str(v.password), cls = c.str(v.jdbcDriver);
    return c.callS({SQL_HANDLE_DBC, dbc}, static_cast<jobject>(dbc), M_Con_SQLConnect, dsn, url, user, pwd, cls);
}

// Stores a length in the caller's narrower type and caps it at that type's maximum instead of
// letting it wrap: 40000 into an SQLSMALLINT becomes 32767. A null pointer means the application
// did not ask for the length.
template <class Len>
void storeLength(Len* out, SQLLEN n)
{
    if (out)
        *out = static_cast<Len>(n > std::numeric_limits<Len>::max() ? std::numeric_limits<Len>::max() : n);
}

} // namespace

namespace kvojdbc {
// Remembers the user of a data source, which driverConnect reads back when a connection string
// names none. Returns false when a name is refused or the write fails. The callers here ignore
// that, so a read-only odbc.ini does not spoil a connection that is already open.
bool writeLastUser(const std::string& dsn, const std::string& user)
{
    // A line break would start a key of its own in odbc.ini.
    if (!iniSafeSectionName(dsn) || !iniSafeValue(user))
        return false;
    return SQLWritePrivateProfileString(dsn.c_str(), "LastUser", user.c_str(), "ODBC.INI");
}
} // namespace kvojdbc

// Connects from a data source name, user and password. The URL comes from the data source's
// settings and the driver class is the built-in one, so nothing has to be completed by the Java
// setup object as in driverConnect.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLConnect(SQLHDBC dbc, SQLCHAR* server, SQLSMALLINT l1, SQLCHAR* user, SQLSMALLINT l2,
                                            SQLCHAR* auth, SQLSMALLINT l3)
{
    Call c;
    if (!c.ready())
        return SQL_ERROR;
    ConnValues v;
    v.dsn = inText(server, l1);
    v.user = inText(user, l2);
    v.password = inText(auth, l3);
    v.jdbcDriver = kJdbcDriverClass;
    v.url = dsnUrl(v.dsn);
    SQLRETURN rc = connectPeer(c, dbc, v);
    // Only a plain SQL_SUCCESS stores the user, so a refused login does not replace the name that
    // worked before.
    if (rc == SQL_SUCCESS)
        writeLastUser(v.dsn, v.user);
    return rc;
}

namespace kvojdbc {

// Parses the application's string, lets the Java setup object complete it, parses the answer and
// connects with that. On success, complete holds the string to hand back and v the values used.
// The size of the application's buffer is not looked at here: the caller has to run
// connectStringFits afterwards, which also stores the last user.
SQLRETURN driverConnect(Call& c, SQLHDBC dbc, const std::string& input, SQLUSMALLINT completion, std::string& complete,
                        ConnValues& v)
{
    Target t {SQL_HANDLE_DBC, dbc};
    std::string why;
    // An unreadable string gives no pairs and leaves the reason in why, which goes into the
    // diagnostic record. Nothing has been sent to Java at that point.
    auto pairs = parseConnectionString(input, &why);
    if (!pairs) {
        postDiag(&c, t, "HY000", 0, kDriverName, "The connection string cannot be read: " + why + ".");
        return SQL_ERROR;
    }
    v.dsn = pairValue(*pairs, "DSN");
    v.user = pairValue(*pairs, "UID");
    v.password = pairValue(*pairs, "PWD");
    v.driver = kDriverName;
    v.jdbcDriver = kJdbcDriverClass;
    // Without a DSN the application's string goes to Java as it came. With one, it is rebuilt from
    // v, so of the input only DSN, UID and PWD count, and the URL is the data source's own.
    std::string request = input;
    if (!v.dsn.empty()) {
        v.url = dsnUrl(v.dsn);
        // A single blank counts as no user, just like an empty UID. Both fall back to the name
        // that writeLastUser stored for this data source.
        if (v.user.empty() || v.user == " ")
            v.user = dsnSetting(v.dsn, "LastUser");
        request = completedString(v);
    }
    // A one-element array is the way Java hands a string back: the callee fills element 0, which
    // is read once the call has succeeded.
    jobjectArray result = c.strings1();
    if (!result)
        return c.failed(t), SQL_ERROR;
    jstring jreq = c.str(request);
    // Any result but SQL_SUCCESS goes back to the application unchanged and no connection is
    // tried. The completion argument is passed on uninterpreted, so how to ask for absent values
    // is decided in Java.
    jshort rc = c.callS(t, c.rec->setupPeer, M_getMissingConnectionInfo, jreq, static_cast<jshort>(completion), result);
    if (rc != SQL_SUCCESS)
        return rc;
    complete = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(result, 0)));
    // The completed string is parsed afresh and replaces the values gathered above, because Java
    // may have changed any of them. A user or URL that its answer leaves out is therefore empty
    // for the connect, even if the request had one.
    auto done = parseConnectionString(complete, &why);
    if (!done) {
        postDiag(&c, t, "HY000", 0, kDriverName, "The completed connection string cannot be read: " + why + ".");
        return SQL_ERROR;
    }
    v.dsn = pairValue(*done, "DSN");
    v.url = pairValue(*done, "URL");
    v.jdbcDriver = pairValue(*done, "JDBCDRIVER");
    v.user = pairValue(*done, "UID");
    v.password = pairValue(*done, "PWD");
    // A completed string without a JDBCDRIVER entry uses the same class as SQLConnect.
    if (v.jdbcDriver.empty())
        v.jdbcDriver = kJdbcDriverClass;
    return connectPeer(c, dbc, v);
}

// Runs after the connection is open, because the completed string is known only then. The string
// needs room for its terminator: a length of 50 fits an outMax of 51 but not of 50. An outMax of
// zero or less is not checked and counts as fitting.
bool connectStringFits(Call& c, SQLHDBC dbc, const ConnValues& v, SQLLEN length, SQLSMALLINT outMax)
{
    if (outMax <= 0 || std::min<SQLLEN>(length, SHRT_MAX) < outMax) {
        // The user is stored here and not in driverConnect, so that a connection undone below
        // leaves the remembered name alone.
        writeLastUser(v.dsn, v.user);
        return true;
    }
    // The application cannot hold the string: nothing stays connected.
    Target t {SQL_HANDLE_DBC, dbc};
    // The result of the disconnect is not looked at; the caller returns SQL_ERROR either way, with
    // the record posted next as the reason.
    c.callS(t, static_cast<jobject>(dbc), M_Con_SQLDisconnect);
    // The message gives outMax - 1 as the expected size, since one place goes to the terminator: a
    // buffer of 50 is reported as 49 characters.
    postDiag(&c, t, "HY000", 0, kDriverName,
             formatMessage("The ODBC connection-string resulting from the parameters you've specified is %d characters long. "
                           "This is longer than the %d characters expected by your application program. "
                           "You will need to find some way to specify your database more compactly.",
                           {static_cast<long long>(length), static_cast<long long>(outMax - 1)}));
    return false;
}

} // namespace kvojdbc

// Runs driverConnect, then the size check, then the copy to the application. The window handle is
// unnamed because it is not used.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLDriverConnect(SQLHDBC dbc, SQLHWND, SQLCHAR* in, SQLSMALLINT inLen, SQLCHAR* out,
                                                  SQLSMALLINT outMax, SQLSMALLINT* outLen, SQLUSMALLINT completion)
{
    Call c;
    if (!c.ready())
        return SQL_ERROR;
    std::string complete;
    ConnValues v;
    SQLRETURN rc = driverConnect(c, dbc, inText(in, inLen), completion, complete, v);
    // An early return leaves out and outLen as the application passed them.
    if (rc != SQL_SUCCESS)
        return rc;
    auto length = static_cast<SQLLEN>(complete.size());
    if (!connectStringFits(c, dbc, v, length, outMax))
        return SQL_ERROR;
    // textOut reports the length as an SQLLEN, and storeLength narrows it to the caller's
    // SQLSMALLINT.
    SQLLEN n = 0;
    rc = textOut(c, {SQL_HANDLE_DBC, dbc}, complete, length, out, outMax, &n, &kDriverConnectTrunc);
    storeLength(outLen, n);
    return rc;
}

// Closes the Java connection but keeps the handle: the global reference lives on until
// SQLFreeHandle, so the same handle can be connected again.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLDisconnect(SQLHDBC dbc)
{
    Call c;
    if (!c.ready())
        return SQL_ERROR;
    return c.callS({SQL_HANDLE_DBC, dbc}, static_cast<jobject>(dbc), M_Con_SQLDisconnect);
}

// Sorts attributes into three groups: integers that go to Java, strings that are only traced, and
// unknown ones that are traced by number. Only the first group needs ready(), so the other two are
// answered without touching Java.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER length)
{
    Call c;
    switch (attribute) {
    case SQL_ATTR_ASYNC_ENABLE: case SQL_ATTR_ACCESS_MODE: case SQL_ATTR_AUTOCOMMIT: case SQL_ATTR_LOGIN_TIMEOUT:
    case SQL_ATTR_TRACE: case SQL_ATTR_TRANSLATE_OPTION: case SQL_ATTR_TXN_ISOLATION: case SQL_ATTR_ODBC_CURSORS:
    case SQL_ATTR_QUIET_MODE: case SQL_ATTR_PACKET_SIZE: case SQL_ATTR_CONNECTION_TIMEOUT: case SQL_ATTR_AUTO_IPD:
    case SQL_ATTR_METADATA_ID:
        if (!c.ready())
            return SQL_ERROR;
        // For these attributes ODBC passes the integer in the pointer argument itself, so the
        // pointer is converted and not dereferenced. Only its low 32 bits reach Java.
        return c.callS({SQL_HANDLE_DBC, dbc}, static_cast<jobject>(dbc), M_Con_SQLSetConnectAttr, static_cast<jint>(attribute),
                       static_cast<jint>(reinterpret_cast<std::intptr_t>(value)));
    // These string attributes end in the trace. No Java call is made for them, and the application
    // still gets SQL_SUCCESS.
    case SQL_ATTR_TRACEFILE: case SQL_ATTR_TRANSLATE_LIB: case SQL_ATTR_CURRENT_CATALOG: {
        const char* name = attribute == SQL_ATTR_TRACEFILE ? "SQL_ATTR_TRACEFILE"
                         : attribute == SQL_ATTR_TRANSLATE_LIB ? "SQL_ATTR_TRANSLATE_LIB" : "SQL_ATTR_CURRENT_CATALOG";
        trace(std::string("SQLSetConnectAttr: attr = ") + name + ", val = '" +
              inText(static_cast<SQLCHAR*>(value), length) + "'\n");
        return SQL_SUCCESS;
    }
    default:
        trace("SQLSetConnectAttr: attr = UNRECOGNIZED (" + std::to_string(attribute) + ")\n");
        return SQL_SUCCESS;
    }
}

// Java answers with two one-element arrays: the value as an object, and a number telling what sort
// of object it is. That number decides how the value is written. lenOut is written for text only;
// for the other kinds it keeps what the caller had in it.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetConnectAttr(SQLHDBC dbc, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER bufLen,
                                                   SQLINTEGER* lenOut)
{
    Call c;
    Target t {SQL_HANDLE_DBC, dbc};
    if (!c.ready())
        return SQL_ERROR;
    jobjectArray obj = c.objects1();
    jintArray kind = c.env->NewIntArray(1);
    if (!obj || !kind)
        return c.failed(t), SQL_ERROR;
    SQLRETURN rc = c.callS(t, static_cast<jobject>(dbc), M_Con_SQLGetConnectAttr, static_cast<jint>(attribute), obj, kind);
    jint k = -1;
    // A new Java int array is filled with zeros, so if the call leaves it alone the kind read here
    // is 0, not the -1 set above.
    c.env->GetIntArrayRegion(kind, 0, 1, &k);
    jobject element = c.env->GetObjectArrayElement(obj, 0);
    switch (k) {
    case 0:
        // A Java reference never goes into application memory.
        if (value)
            *static_cast<SQLUINTEGER*>(value) = 0;
        break;
    // Kind 1 is a boxed integer, written as 32 bits. Without a buffer or without an object nothing
    // is written.
    case 1:
        if (value && element) {
            bool ok = false;
            jint v = c.callI(t, element, M_intValue, &ok);
            if (ok)
                *static_cast<SQLUINTEGER*>(value) = static_cast<SQLUINTEGER>(v);
        }
        break;
    case 2: {
        std::string s = c.text(static_cast<jstring>(element));
        SQLLEN n = 0;
        // For text the result of the copy replaces that of the Java call, so a truncated value is
        // reported as such.
        rc = textOut(c, t, s, static_cast<SQLLEN>(s.size()), value, bufLen, &n, &kAttrTrunc);
        storeLength(lenOut, n);
        break;
    }
    default: break;
    }
    return rc;
}

// This older call has no length argument. ODBC has the application provide
// SQL_MAX_OPTION_STRING_LENGTH bytes for string options, so that is the limit passed on. The null
// length pointer is accepted by storeLength.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetConnectOption(SQLHDBC dbc, SQLUSMALLINT option, SQLPOINTER value)
{
    return SQLGetConnectAttr(dbc, option, value, SQL_MAX_OPTION_STRING_LENGTH, nullptr);
}

namespace {
bool inList(int v, std::initializer_list<int> list)
{
    for (int x : list)
        if (x == v)
            return true;
    return false;
}
// The information types the Java side answers with text.
bool javaTextInfo(int info)
{
    // These numbers have to agree with what the Java method for strings answers. A type belongs in
    // one of the lists only, because SQLGetInfo tests the short list first, then the integers,
    // then this one.
    return inList(info, {2, 6, 13, 14, 17, 18, 19, 20, 21, 25, 27, 29, 36, 38, 39, 40, 41, 42, 45, 47, 73, 87, 90, 94, 103, 111, 113});
}
} // namespace

namespace kvojdbc {
// Adds to the Java texts the three that SQLGetInfo answers as text by other means: two fixed
// version strings and the database name. A new text answer there needs an entry here too.
bool textInfo(int info)
{
    return javaTextInfo(info) || info == SQL_DRIVER_VER || info == SQL_DRIVER_ODBC_VER || info == SQL_DATABASE_NAME;
}
} // namespace kvojdbc

// The type of the information decides the width of the answer: 16 bits, 32 bits or text. Each
// width has its own Java method. Types outside the lists fall through to the switch at the end,
// which answers or refuses them without those methods.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetInfo(SQLHDBC dbc, SQLUSMALLINT type, SQLPOINTER value, SQLSMALLINT bufLen,
                                            SQLSMALLINT* lenOut)
{
    Call c;
    Target t {SQL_HANDLE_DBC, dbc};
    if (!c.ready())
        return SQL_ERROR;
    auto peer = static_cast<jobject>(dbc);
    int info = type;
    if (inList(info, {0, 1, 9, 15, 22, 23, 24, 28, 30, 31, 32, 34, 35, 46, 74, 75, 84, 85, 88, 93, 97, 98, 99, 100, 101, 106, 107, 114})) {
        jshortArray a = c.env->NewShortArray(1);
        if (!a)
            return c.failed(t), SQL_ERROR;
        jshort rc = c.callS(t, peer, M_Con_SQLGetInfoShort, static_cast<jshort>(type), a);
        // value and lenOut are written only on success. The bytes are copied with memcpy, so value
        // need not be aligned, and bufLen plays no part because the size is fixed.
        if (rc == SQL_SUCCESS) {
            jshort v = 0;
            c.env->GetShortArrayRegion(a, 0, 1, &v);
            if (value)
                std::memcpy(value, &v, 2);
            storeLength(lenOut, 2);
        }
        return rc;
    }
    // Both bounds matter: 46 is in the 16-bit list, and 47 and 73 are texts.
    bool intRange = info >= 48 && info <= 72;
    if (intRange || inList(info, {8, 26, 43, 44, 81, 91, 92, 95, 102, 104, 109, 110, 115, 146, 147, 161, 167})) {
        jintArray a = c.env->NewIntArray(1);
        if (!a)
            return c.failed(t), SQL_ERROR;
        jshort rc = c.callS(t, peer, M_Con_SQLGetInfoInt, static_cast<jshort>(type), a);
        if (rc == SQL_SUCCESS) {
            jint v = 0;
            c.env->GetIntArrayRegion(a, 0, 1, &v);
            if (value)
                std::memcpy(value, &v, 4);
            storeLength(lenOut, 4);
        }
        return rc;
    }
    // Shared ending for the text answers. A truncation or failure while copying outranks the
    // result passed in, which is returned only when the copy succeeded.
    auto text = [&](const std::string& s, SQLRETURN javaRc) {
        SQLLEN n = 0;
        SQLRETURN rc = textOut(c, t, s, static_cast<SQLLEN>(s.size()), value, bufLen, &n, &kInfoTrunc);
        storeLength(lenOut, n);
        return rc == SQL_SUCCESS ? javaRc : rc;
    };
    if (javaTextInfo(info)) {
        jobjectArray a = c.strings1();
        if (!a)
            return c.failed(t), SQL_ERROR;
        jshort rc = c.callS(t, peer, M_Con_SQLGetInfoString, static_cast<jshort>(type), a);
        if (rc != SQL_SUCCESS)
            return rc;
        return text(c.text(static_cast<jstring>(c.env->GetObjectArrayElement(a, 0))), rc);
    }
    switch (info) {
    case SQL_DRIVER_VER: return text("01.00.0000", SQL_SUCCESS);
    case SQL_DRIVER_ODBC_VER: return text("03.00", SQL_SUCCESS);
    // The database name is the current catalog, so this goes through SQLGetConnectAttr. That call
    // stores a length only for text; otherwise n stays 0 and 0 is what the caller gets.
    case SQL_DATABASE_NAME: {
        SQLINTEGER n = 0;
        SQLRETURN rc = SQLGetConnectAttr(dbc, SQL_ATTR_CURRENT_CATALOG, value, bufLen, &n);
        storeLength(lenOut, n);
        return rc;
    }
    // These are bit masks, and zero tells the application that none of the features is offered.
    // lenOut is not written here.
    case SQL_LOCK_TYPES: case SQL_POS_OPERATIONS: case SQL_BOOKMARK_PERSISTENCE: case SQL_STATIC_SENSITIVITY:
    case SQL_DYNAMIC_CURSOR_ATTRIBUTES1: case SQL_KEYSET_CURSOR_ATTRIBUTES1: {
        SQLUINTEGER zero = 0;
        if (value)
            std::memcpy(value, &zero, 4);
        return SQL_SUCCESS;
    }
    case SQL_KEYSET_CURSOR_ATTRIBUTES2: case SQL_STATIC_CURSOR_ATTRIBUTES2:
        postDiag(&c, t, "S1096", 0, kDriverName, formatMessage("SQLGetInfo does not yet handle InfoType %d.", {static_cast<long long>(info)}));
        return SQL_ERROR;
    default:
        trace("SQLGetInfo called with InfoType " + std::to_string(info) + " (NOT IMPLEMENTED)\n");
        postDiag(&c, t, "HY000", 0, kDriverName, formatMessage("SQLGetInfo does not yet handle InfoType %d.", {static_cast<long long>(info)}));
        return SQL_ERROR;
    }
}

// Asks Java for the statement text as the database would get it, without running it. The answer
// comes back in a one-element array like the other strings, and outLen gets the length that
// textOut reports.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLNativeSql(SQLHDBC dbc, SQLCHAR* in, SQLINTEGER inLen, SQLCHAR* out, SQLINTEGER outMax,
                                              SQLINTEGER* outLen)
{
    Call c;
    Target t {SQL_HANDLE_DBC, dbc};
    if (!c.ready())
        return SQL_ERROR;
    jobjectArray a = c.strings1();
    if (!a)
        return c.failed(t), SQL_ERROR;
    jshort rc = c.callS(t, static_cast<jobject>(dbc), M_Con_SQLNativeSQL, c.str(inText(in, inLen)), a);
    if (rc != SQL_SUCCESS)
        return rc;
    std::string s = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(a, 0)));
    SQLLEN n = 0;
    SQLRETURN r = textOut(c, t, s, static_cast<SQLLEN>(s.size()), out, outMax, &n, &kInfoTrunc);
    storeLength(outLen, n);
    return r;
}
