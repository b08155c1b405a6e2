// Statements: prepare and execute with parameters, description, attributes
// and catalog calls.
#include "connstr.h"
#include "stmtcommon.h"

#include <cstring>

using namespace kvojdbc;

namespace kvojdbc {
// Carries the ODBC statement calls over to a Java peer object and brings results back into the
// application's buffers. Application pointers stay on the native side in a StmtPointers record,
// and Java is given integer positions in its list instead. SQLBindParameter stores the pointers,
// and at execution transferParams asks Java for the positions, reads the values behind them and
// sends them before the peer's SQLExecute runs. Calls that replace or move the result first drop
// the values kept for SQLGetData. Most entry points open with one of two frame macros, which
// supply the call context c and the diagnostic target t.
StmtPointers* pointersOf(SQLHSTMT stmt)
{
    // Fetch loops ask for one statement again and again.
    Process& p = proc();
    if (stmt && stmt == p.lastStmt.first)
        return p.lastStmt.second;
    auto it = p.stmts.find(stmt);
    StmtPointers* sp = it != p.stmts.end() ? it->second : nullptr;
    // A failed lookup is remembered too, as a null record. Code that adds or removes an entry in
    // stmts therefore has to reset lastStmt, or the next call gets a stale answer.
    p.lastStmt = {stmt, sp};
    return sp;
}
} // namespace kvojdbc

namespace {

// SQLSTATE 01004 reports right-truncated text; it is a warning, so the shortened text is still
// delivered.
const Pair kDescribeTrunc {"01004",
    "SQLDescribeCol: column name (%d chars, including NULL termination) was too long for receiving buffer (%d bytes)."};
const Pair kColAttrTrunc {"01004",
    "SQLColAttribute: attribute value (%d chars, including NULL termination) was too long for receiving buffer (%d bytes)."};

// Declares c and t in the caller's own scope, so it can stand only once in a function, and that
// function must return SQLRETURN. A null handle is turned away before c.ready() is asked.
#define STMT_FRAME(stmt)                 \
    Call c;                              \
    Target t {SQL_HANDLE_STMT, stmt};    \
    if (!stmt)                           \
        return SQL_INVALID_HANDLE;       \
    if (!c.ready())                     \
        return SQL_ERROR;

// The frame of a call that moves the cursor: the values kept for SQLGetData go.
#define CURSOR_FRAME(stmt)                         \
    STMT_FRAME(stmt)                               \
    if (StmtPointers* moved = pointersOf(stmt))    \
        moved->newRow();

// Copies bytes instead of dereferencing, because an application's buffer need not be aligned for
// T. A null pointer gives a zeroed value, which lets sendParam go on to pass the length for a
// parameter without a buffer.
template <class T>
T readAt(const void* p)
{
    T v {};
    if (p)
        std::memcpy(&v, p, sizeof v);
    return v;
}

// Sends one bound parameter's value by its C type.
SQLRETURN sendParam(Call& c, Target t, jobject peer, jint n, jshort cType, const char* value, const SQLLEN* lenPtr)
{
    // The application's indicator wins over the fallback and is passed on as it is. A bound
    // SQL_C_LONG without an indicator sends 4; with SQL_NULL_DATA it sends -1, and that number is
    // what tells Java of the NULL.
    auto length = [&](SQLLEN fallback) { return static_cast<jint>(lenPtr ? *lenPtr : fallback); };
    switch (cType) {
    case SQL_C_CHAR: {
        std::string s;
        // No indicator means NUL-terminated text. "abc" without one sends "abc" and 3; with
        // SQL_NTS in the indicator the same text goes out, but the length passed on is SQL_NTS
        // itself. A length of 0 or SQL_NULL_DATA leaves the text empty.
        SQLLEN len = lenPtr ? *lenPtr : SQL_NTS;
        if (value && len == SQL_NTS)
            s = value;
        else if (value && len > 0)
            s.assign(value, static_cast<std::size_t>(len));
        return c.callS(t, peer, M_St_setParamString, n, c.str(s), length(static_cast<SQLLEN>(s.size())));
    }
    // The 16 value bytes travel in the struct's own order, least significant first. The fallback
    // of 19 is the struct's size: one byte each for precision, scale and sign, plus those 16.
    case SQL_C_NUMERIC: {
        SQL_NUMERIC_STRUCT num = readAt<SQL_NUMERIC_STRUCT>(value);
        jbyteArray bytes = c.env->NewByteArray(SQL_MAX_NUMERIC_LEN);
        if (!bytes)
            return c.failed(t), SQL_ERROR;
        c.env->SetByteArrayRegion(bytes, 0, SQL_MAX_NUMERIC_LEN, reinterpret_cast<const jbyte*>(num.val));
        return c.callS(t, peer, M_St_setParamNumeric, n, static_cast<jbyte>(num.precision), static_cast<jbyte>(num.scale),
                       static_cast<jbyte>(num.sign), bytes, length(19));
    }
    // Signed and unsigned share one Java method, as Java has no unsigned int. 4294967295 arrives
    // as -1 with the flag true, and Java needs the flag to tell the two apart. The short, byte and
    // long cases work the same way.
    case SQL_C_LONG: case SQL_C_SLONG: case SQL_C_ULONG:
        return c.callS(t, peer, M_St_setParamInt, n, readAt<jint>(value), static_cast<jboolean>(cType == SQL_C_ULONG), length(4));
    case SQL_C_SHORT: case SQL_C_SSHORT: case SQL_C_USHORT:
        return c.callS(t, peer, M_St_setParamShort, n, readAt<jshort>(value), static_cast<jboolean>(cType == SQL_C_USHORT), length(2));
    // The value is widened to double for the call, but the length stays that of the C type, 4.
    case SQL_C_FLOAT: return c.callS(t, peer, M_St_setParamFloat, n, static_cast<double>(readAt<float>(value)), length(4));
    case SQL_C_DOUBLE: return c.callS(t, peer, M_St_setParamDouble, n, readAt<double>(value), length(8));
    // The fallback is the size of the C struct: three 2-byte fields make 6, as they do for a time.
    case SQL_C_TYPE_DATE: {
        auto d = readAt<SQL_DATE_STRUCT>(value);
        return c.callS(t, peer, M_St_setParamDate, n, static_cast<jshort>(d.year), static_cast<jshort>(d.month),
                       static_cast<jshort>(d.day), length(6));
    }
    case SQL_C_TYPE_TIME: {
        auto d = readAt<SQL_TIME_STRUCT>(value);
        return c.callS(t, peer, M_St_setParamTime, n, static_cast<jshort>(d.hour), static_cast<jshort>(d.minute),
                       static_cast<jshort>(d.second), length(6));
    }
    // Six 2-byte fields and the 4-byte fraction give the fallback of 16. The fraction counts
    // billionths of a second and is passed on unscaled.
    case SQL_C_TYPE_TIMESTAMP: {
        auto d = readAt<SQL_TIMESTAMP_STRUCT>(value);
        return c.callS(t, peer, M_St_setParamTimestamp, n, static_cast<jshort>(d.year), static_cast<jshort>(d.month),
                       static_cast<jshort>(d.day), static_cast<jshort>(d.hour), static_cast<jshort>(d.minute),
                       static_cast<jshort>(d.second), static_cast<jint>(d.fraction), length(16));
    }
    case SQL_C_UTINYINT: case SQL_C_STINYINT:
        return c.callS(t, peer, M_St_setParamByte, n, readAt<jbyte>(value), static_cast<jboolean>(cType == SQL_C_UTINYINT), length(1));
    case SQL_C_UBIGINT: case SQL_C_SBIGINT:
        return c.callS(t, peer, M_St_setParamLong, n, readAt<jlong>(value), static_cast<jboolean>(cType == SQL_C_UBIGINT), length(8));
    // A nonzero byte of whatever value counts as true.
    case SQL_C_BIT: return c.callS(t, peer, M_St_setParamBit, n, static_cast<jboolean>(readAt<unsigned char>(value) != 0), length(1));
    case SQL_C_BINARY: {
        // A negative indicator such as SQL_NULL_DATA must not reach NewByteArray as a size, so it
        // becomes an empty array; the indicator itself still goes to Java as the length.
        SQLLEN len = lenPtr && *lenPtr > 0 ? *lenPtr : 0;
        if (!value)
            len = 0;
        jbyteArray bytes = c.env->NewByteArray(static_cast<jsize>(len));
        if (!bytes)
            return c.failed(t), SQL_ERROR;
        if (len)
            c.env->SetByteArrayRegion(bytes, 0, static_cast<jsize>(len), reinterpret_cast<const jbyte*>(value));
        SQLLEN fallback = value ? static_cast<SQLLEN>(std::strlen(value)) : 0;
        return c.callS(t, peer, M_St_setParamBinary, n, bytes, length(fallback));
    }
    // An unknown C type fails the whole execution, since transferParams stops at the first result
    // other than SQL_SUCCESS.
    default: {
        std::string text = formatMessage("Unsupported Bind Type. Attempted to bind param #%d, type %s (%d).\n",
                                         {static_cast<long long>(n), "UNKNOWN (NOT IMPLEMENTED)", static_cast<long long>(cType)});
        trace(text);
        postDiag(&c, t, "HY000", 0, "OJDBC", text);
        return SQL_ERROR;
    }
    }
}

// Buffers are read here, at execution, not when they were bound. An application may thus change a
// value between two executions without binding again, but its buffers must stay valid until then.
SQLRETURN transferParams(Call& c, Target t, SQLHSTMT stmt)
{
    jobject peer = peerOf(stmt);
    bool ok = false;
    jint count = c.callI(t, peer, M_St_getPreparedStmtParamCount, &ok);
    // The flag is needed because a count of 0 is a valid answer for a statement without
    // parameters.
    if (!ok)
        return SQL_ERROR;
    // The pointer record matters only when there is something to look up, so a statement without
    // parameters does not need one.
    StmtPointers* sp = count > 0 ? pointersOf(stmt) : nullptr;
    if (count > 0 && !sp)
        return SQL_ERROR;
    for (jint n = 1; n <= count; ++n) {
        // One-element arrays serve as the out parameters of the Java call. Only the type, the
        // value position and the indicator position are read back.
        jshortArray type = c.env->NewShortArray(1);
        jintArray valuePos = c.env->NewIntArray(1), unused = c.env->NewIntArray(1), lenPos = c.env->NewIntArray(1),
                  indPos = c.env->NewIntArray(1);
        if (!type || !valuePos || !unused || !lenPos || !indPos)
            return c.failed(t), SQL_ERROR;
        jshort rc = c.callS(t, peer, M_St_getPreparedStmtParamBindInfo, n, type, valuePos, unused, lenPos, indPos);
        if (rc != SQL_SUCCESS)
            return rc;
        jshort cType = 0;
        jint vp = 0, ip = 0;
        c.env->GetShortArrayRegion(type, 0, 1, &cType);
        c.env->GetIntArrayRegion(valuePos, 0, 1, &vp);
        c.env->GetIntArrayRegion(indPos, 0, 1, &ip);
        // The positions are the ones SQLBindParameter handed to Java, with 0 standing for a null
        // pointer.
        auto* value = static_cast<const char*>(sp->list.GetAt(vp));
        auto* ind = static_cast<const SQLLEN*>(sp->list.GetAt(ip));
        rc = sendParam(c, t, peer, n, cType, value, ind);
        // Five local references are made for each parameter. Without these deletes a statement
        // with 100 parameters would hold 500 of them by the end of the loop.
        c.env->DeleteLocalRef(type);
        c.env->DeleteLocalRef(valuePos);
        c.env->DeleteLocalRef(unused);
        c.env->DeleteLocalRef(lenPos);
        c.env->DeleteLocalRef(indPos);
        if (rc != SQL_SUCCESS)
            return rc;
    }
    return SQL_SUCCESS;
}

// Runs a prepared statement: the parameters go first, and the peer's SQLExecute is skipped if one
// of them could not be sent.
SQLRETURN execute(Call& c, Target t, SQLHSTMT stmt)
{
    SQLRETURN rc = transferParams(c, t, stmt);
    if (rc == SQL_SUCCESS)
        rc = c.callS(t, peerOf(stmt), M_St_SQLExecute);
    // Written after failures too, including a failed transfer. The count is at most 1 because
    // SQLSetStmtAttr accepts no parameter set size other than 1.
    if (StmtPointers* sp = pointersOf(stmt); sp && sp->paramsProcessed)
        *sp->paramsProcessed = (rc == SQL_SUCCESS || rc == SQL_SUCCESS_WITH_INFO) ? 1 : 0;
    return rc;
}

std::string nameText(SQLCHAR* s, SQLSMALLINT len) { return inText(s, len); }

} // namespace

KVOJDBC_EXPORT SQLRETURN SQL_API SQLPrepare(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER len)
{
    CURSOR_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLPrepare, c.str(inText(text, len)));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLExecute(SQLHSTMT stmt)
{
    CURSOR_FRAME(stmt)
    return execute(c, t, stmt);
}

// Prepares and executes in one call. A prepare that ends with a warning still goes on to execute,
// and both codes are handed to joinResults so that the warning can count in the result.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLExecDirect(SQLHSTMT stmt, SQLCHAR* text, SQLINTEGER len)
{
    CURSOR_FRAME(stmt)
    SQLRETURN prepared = c.callS(t, peerOf(stmt), M_St_SQLPrepare, c.str(inText(text, len)));
    if (prepared != SQL_SUCCESS && prepared != SQL_SUCCESS_WITH_INFO)
        return prepared;
    return joinResults(prepared, execute(c, t, stmt));
}

// Reads nothing from the value buffer; it records where the buffer and the indicator are and tells
// Java the positions. The statement's pointer record must exist, or the call fails before Java is
// reached.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLBindParameter(SQLHSTMT stmt, SQLUSMALLINT number, SQLSMALLINT io, SQLSMALLINT cType,
                                                  SQLSMALLINT sqlType, SQLULEN size, SQLSMALLINT digits, SQLPOINTER value,
                                                  SQLLEN bufLen, SQLLEN* ind)
{
    STMT_FRAME(stmt)
    StmtPointers* sp = pointersOf(stmt);
    if (!sp)
        return SQL_ERROR;
    // Value and indicator each have a slot under the parameter number, and keep is given that slot
    // together with the new pointer.
    auto& slots = sp->params[number];
    int indPos = sp->keep(slots.second, ind);
    int valuePos = sp->keep(slots.first, value);
    // Java takes 32-bit sizes, so larger ones are clamped: a plain cast would turn a size of
    // 4294967296 into 0, whereas this sends 2147483647. A null pointer is sent as position 0
    // whatever keep returned.
    return c.callS(t, peerOf(stmt), M_St_SQLBindParameter, static_cast<jshort>(number), static_cast<jshort>(io),
                   static_cast<jshort>(cType), static_cast<jshort>(sqlType), static_cast<jint>(std::min<SQLULEN>(size, INT32_MAX)),
                   static_cast<jshort>(digits), static_cast<jint>(value ? valuePos : 0),
                   static_cast<jint>(std::clamp<SQLLEN>(bufLen, INT32_MIN, INT32_MAX)), static_cast<jint>(ind ? indPos : 0));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLNumResultCols(SQLHSTMT stmt, SQLSMALLINT* count)
{
    STMT_FRAME(stmt)
    jshortArray a = c.env->NewShortArray(1);
    if (!a)
        return c.failed(t), SQL_ERROR;
    jshort rc = c.callS(t, peerOf(stmt), M_St_SQLNumResultCols, a);
    // The application's variable is left untouched unless the call ends in plain SQL_SUCCESS.
    if (rc == SQL_SUCCESS && count)
        c.env->GetShortArrayRegion(a, 0, 1, count);
    return rc;
}

// Java fills five one-element arrays, and each is copied out only if the application passed a
// pointer for it. The name comes last because its copy decides the return code; with a shortened
// name the other outputs are already in place.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLDescribeCol(SQLHSTMT stmt, SQLUSMALLINT col, SQLCHAR* name, SQLSMALLINT bufLen,
                                                SQLSMALLINT* nameLen, SQLSMALLINT* type, SQLULEN* size, SQLSMALLINT* digits,
                                                SQLSMALLINT* nullable)
{
    STMT_FRAME(stmt)
    jobjectArray n = c.strings1();
    jshortArray ty = c.env->NewShortArray(1), dg = c.env->NewShortArray(1), nu = c.env->NewShortArray(1);
    jintArray sz = c.env->NewIntArray(1);
    if (!n || !ty || !dg || !nu || !sz)
        return c.failed(t), SQL_ERROR;
    jshort rc = c.callS(t, peerOf(stmt), M_St_SQLDescribeCol, static_cast<jshort>(col), n, ty, sz, dg, nu);
    if (rc != SQL_SUCCESS)
        return rc;
    jint s = 0;
    if (type)
        c.env->GetShortArrayRegion(ty, 0, 1, type);
    if (size) {
        // SQLULEN is unsigned, so a negative size is stored as 0; cast directly, -1 would become
        // an enormous column size.
        c.env->GetIntArrayRegion(sz, 0, 1, &s);
        *size = static_cast<SQLULEN>(s < 0 ? 0 : s);
    }
    if (digits)
        c.env->GetShortArrayRegion(dg, 0, 1, digits);
    if (nullable)
        c.env->GetShortArrayRegion(nu, 0, 1, nullable);
    std::string text = c.text(static_cast<jstring>(c.env->GetObjectArrayElement(n, 0)));
    SQLLEN len = 0;
    SQLRETURN r = textOut(c, t, text, static_cast<SQLLEN>(text.size()), name, bufLen, &len, &kDescribeTrunc);
    // textOut counts in SQLLEN while the application's variable is a SQLSMALLINT, hence the detour
    // through len.
    storeLen(nameLen, len);
    return r;
}

// One call serves text and numeric fields. Which kind a field has is decided by what Java filled
// in, not by the field number.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLColAttribute(SQLHSTMT stmt, SQLUSMALLINT col, SQLUSMALLINT field, SQLPOINTER text,
                                                 SQLSMALLINT bufLen, SQLSMALLINT* textLen, SQLLEN* number)
{
    STMT_FRAME(stmt)
    jobjectArray s = c.strings1();
    jintArray len = c.env->NewIntArray(1), num = c.env->NewIntArray(1);
    if (!s || !len || !num)
        return c.failed(t), SQL_ERROR;
    jshort rc = c.callS(t, peerOf(stmt), M_St_SQLColAttribute, static_cast<jshort>(col), static_cast<jshort>(field),
                        static_cast<jint>(bufLen), s, len, num);
    if (rc != SQL_SUCCESS && rc != SQL_SUCCESS_WITH_INFO)
        return rc;
    auto element = static_cast<jstring>(c.env->GetObjectArrayElement(s, 0));
    // A non-null string marks a text field. The numeric output is then left alone, and textOut
    // supplies the return code with its truncation warning.
    if (element) {
        std::string v = c.text(element);
        SQLLEN n = 0;
        SQLRETURN r = textOut(c, t, v, static_cast<SQLLEN>(v.size()), text, bufLen, &n, &kColAttrTrunc);
        storeLen(textLen, n);
        return r;
    }
    jint v = 0;
    c.env->GetIntArrayRegion(num, 0, 1, &v);
    if (number)
        *number = v;
    return rc;
}

// The count is stored whatever the return code. A new Java int array holds 0, so a call that fails
// before setting it reports 0 rows.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLRowCount(SQLHSTMT stmt, SQLLEN* count)
{
    STMT_FRAME(stmt)
    jintArray a = c.env->NewIntArray(1);
    if (!a)
        return c.failed(t), SQL_ERROR;
    jshort rc = c.callS(t, peerOf(stmt), M_St_SQLRowCount, a);
    jint v = 0;
    c.env->GetIntArrayRegion(a, 0, 1, &v);
    if (count)
        *count = v;
    return rc;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLMoreResults(SQLHSTMT stmt)
{
    CURSOR_FRAME(stmt)
    jshort rc = c.callS(t, peerOf(stmt), M_St_SQLMoreResults);
    // Codes outside these three are folded into SQL_SUCCESS_WITH_INFO, so a caller's loop has four
    // results to deal with.
    return rc == SQL_NO_DATA || rc == SQL_SUCCESS || rc == SQL_ERROR ? rc : SQL_SUCCESS_WITH_INFO;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetCursorName(SQLHSTMT stmt, SQLCHAR* name, SQLSMALLINT len)
{
    STMT_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLSetCursorName, c.str(inText(name, len)));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetTypeInfo(SQLHSTMT stmt, SQLSMALLINT type)
{
    CURSOR_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLGetTypeInfo, static_cast<jshort>(type));
}

// The catalog calls share this shape: each name is converted with its own length, and the rows
// come back through the same statement. That is why they use the cursor frame, as an execution
// does.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLTables(SQLHSTMT stmt, SQLCHAR* cat, SQLSMALLINT l1, SQLCHAR* sch, SQLSMALLINT l2,
                                           SQLCHAR* tab, SQLSMALLINT l3, SQLCHAR* type, SQLSMALLINT l4)
{
    CURSOR_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLTables, c.str(nameText(cat, l1)), c.str(nameText(sch, l2)),
                   c.str(nameText(tab, l3)), c.str(nameText(type, l4)));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLColumns(SQLHSTMT stmt, SQLCHAR* cat, SQLSMALLINT l1, SQLCHAR* sch, SQLSMALLINT l2,
                                            SQLCHAR* tab, SQLSMALLINT l3, SQLCHAR* column, SQLSMALLINT l4)
{
    CURSOR_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLColumns, c.str(nameText(cat, l1)), c.str(nameText(sch, l2)),
                   c.str(nameText(tab, l3)), c.str(nameText(column, l4)));
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLPrimaryKeys(SQLHSTMT stmt, SQLCHAR* cat, SQLSMALLINT l1, SQLCHAR* sch, SQLSMALLINT l2,
                                                SQLCHAR* tab, SQLSMALLINT l3)
{
    CURSOR_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLPrimaryKeys, c.str(nameText(cat, l1)), c.str(nameText(sch, l2)), c.str(nameText(tab, l3)));
}

// The last argument, the accuracy wanted, is not passed to Java.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLStatistics(SQLHSTMT stmt, SQLCHAR* cat, SQLSMALLINT l1, SQLCHAR* sch, SQLSMALLINT l2,
                                               SQLCHAR* tab, SQLSMALLINT l3, SQLUSMALLINT unique, SQLUSMALLINT)
{
    CURSOR_FRAME(stmt)
    return c.callS(t, peerOf(stmt), M_St_SQLStatistics, c.str(nameText(cat, l1)), c.str(nameText(sch, l2)),
                   c.str(nameText(tab, l3)), static_cast<jshort>(unique));
}

// The identifier type picks one of two Java methods. Scope and nullability go only to the
// best-row-id one; for row version columns they are dropped.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSpecialColumns(SQLHSTMT stmt, SQLUSMALLINT idType, SQLCHAR* cat, SQLSMALLINT l1,
                                                   SQLCHAR* sch, SQLSMALLINT l2, SQLCHAR* tab, SQLSMALLINT l3,
                                                   SQLUSMALLINT scope, SQLUSMALLINT nullable)
{
    CURSOR_FRAME(stmt)
    if (idType == SQL_BEST_ROWID)
        return c.callS(t, peerOf(stmt), M_St_SQLSpecialColumnsBest, c.str(nameText(cat, l1)), c.str(nameText(sch, l2)),
                       c.str(nameText(tab, l3)), static_cast<jint>(scope), static_cast<jshort>(nullable));
    if (idType == SQL_ROWVER)
        return c.callS(t, peerOf(stmt), M_St_SQLSpecialColumnsRowver, c.str(nameText(cat, l1)), c.str(nameText(sch, l2)),
                       c.str(nameText(tab, l3)));
    trace("UNRECOGNIZED IdentifierType " + std::to_string(idType) + " received by SQLSpecialColumns\n");
    return SQL_SUCCESS;
}

KVOJDBC_EXPORT SQLRETURN SQL_API SQLFreeStmt(SQLHSTMT stmt, SQLUSMALLINT option)
{
    // Dropping destroys the handle, so it is passed on before a frame is set up for it.
    if (option == SQL_DROP)
        return SQLFreeHandle(SQL_HANDLE_STMT, stmt);
    if (option != SQL_CLOSE && option != SQL_UNBIND && option != SQL_RESET_PARAMS)
        return SQL_SUCCESS;
    STMT_FRAME(stmt)
    if (StmtPointers* sp = pointersOf(stmt); sp && option == SQL_CLOSE)
        sp->newRow();
    return c.callS(t, peerOf(stmt), M_St_SQLFreeStmt, static_cast<jshort>(option));
}

// Java returns an object and a kind that says how to store it: 0 stores zero, 1 an integer, 3 a
// position to be turned back into a pointer. Other kinds leave the buffer untouched. The buffer
// must have room for a full SQLULEN or pointer, as the whole width is written.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER, SQLINTEGER*)
{
    STMT_FRAME(stmt)
    jobjectArray obj = c.objects1();
    jintArray kind = c.env->NewIntArray(1);
    if (!obj || !kind)
        return c.failed(t), SQL_ERROR;
    jshort rc = c.callS(t, peerOf(stmt), M_St_SQLGetStmtAttr, static_cast<jint>(attribute), obj, kind);
    jint k = -1;
    c.env->GetIntArrayRegion(kind, 0, 1, &k);
    jobject element = c.env->GetObjectArrayElement(obj, 0);
    if (!value)
        return rc;
    if (k == 0) {
        *static_cast<SQLULEN*>(value) = 0; // never a Java reference
    } else if ((k == 1 || k == 3) && element) {
        bool ok = false;
        jint v = c.callI(t, element, M_intValue, &ok);
        if (!ok)
            return SQL_ERROR;
        // The step through SQLUINTEGER stops sign extension: -1 is stored as 4294967295 rather
        // than with all 64 bits set.
        if (k == 1) {
            *static_cast<SQLULEN*>(value) = static_cast<SQLULEN>(static_cast<SQLUINTEGER>(v));
        } else {
            // Gives the application back the address that the position stands for, for instance
            // the row status array it set earlier.
            StmtPointers* sp = pointersOf(stmt);
            *static_cast<SQLPOINTER*>(value) = sp ? sp->list.GetAt(v) : nullptr;
        }
    }
    return rc;
}

// Attributes fall into three groups: those sent to Java, those handled here, and those refused.
// For several of the handled ones a single value is accepted, the one that matches how the driver
// already behaves, and it needs no call to Java.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetStmtAttr(SQLHSTMT stmt, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    // The names serve the trace text alone; an attribute is refused whether or not it is listed.
    static const std::map<int, const char*> refused = {
        {2, "NOSCAN"}, {4, "ASYNC_ENABLE"}, {8, "KEYSET_SIZE"}, {10, "SIMULATE_CURSOR"}, {12, "USE_BOOKMARKS"},
        {14, "ROW_NUMBER"}, {15, "ENABLE_AUTO_IPD"}, {16, "FETCH_BOOKMARK_PTR"}, {17, "PARAM_BIND_OFFSET_PTR"},
        {19, "PARAM_OPERATION_PTR"}, {20, "PARAM_STATUS_PTR"}, {23, "ROW_BIND_OFFSET_PTR"}, {24, "ROW_OPERATION_PTR"},
        {10010, "APP_ROW_DESC"}, {10011, "APP_PARAM_DESC"}, {10012, "IMP_ROW_DESC"}, {10013, "IMP_PARAM_DESC"},
        {10014, "METADATA_ID"}, {-2, "CURSOR_SENSITIVITY"}, {-1, "CURSOR_SCROLLABLE"}};
    STMT_FRAME(stmt)
    auto v = static_cast<SQLULEN>(reinterpret_cast<std::uintptr_t>(value));
    auto javaSet = [&](jint attr, jint val) { return c.callS(t, peerOf(stmt), M_St_SQLSetStmtAttr, attr, val); };
    switch (attribute) {
    case SQL_ATTR_QUERY_TIMEOUT: case SQL_ATTR_MAX_ROWS: case SQL_ATTR_MAX_LENGTH: case SQL_ATTR_ROW_BIND_TYPE:
    case SQL_ATTR_CURSOR_TYPE: case SQL_ATTR_CONCURRENCY: case SQL_ATTR_ROW_ARRAY_SIZE:
        // Without the limit a value of 5000000000 would be cut to 705032704; it goes out as
        // 2147483647 instead.
        return javaSet(attribute, static_cast<jint>(std::min<SQLULEN>(v, INT32_MAX)));
    case SQL_ROWSET_SIZE: {
        if (v == 1)
            return javaSet(attribute, 1);
        // A request for 10 rows is replaced by 1 and reported as 01S02, option value changed.
        // Success is turned into SQL_SUCCESS_WITH_INFO so that the application knows to look for
        // that record.
        SQLRETURN rc = javaSet(attribute, 1);
        const char* text = "SQLSetStmtAttr(SQL_ATTR_ROWSET_SIZE) (NOT IMPLEMENTED)\n";
        trace(text);
        postDiag(&c, t, "01S02", 0, "OJDBC", text);
        return rc == SQL_SUCCESS ? SQL_SUCCESS_WITH_INFO : rc;
    }
    case SQL_ATTR_RETRIEVE_DATA:
        if (v == SQL_RD_ON)
            return SQL_SUCCESS;
        trace("SQLSetStmtAttr(SQL_ATTR_RETRIEVE_DATA) (NOT IMPLEMENTED)\n");
        postDiag(&c, t, "S1C00", 0, "OJDBC", "SQLSetStmtAttr(SQL_ATTR_RETRIEVE_DATA) (NOT IMPLEMENTED)");
        return SQL_ERROR;
    case SQL_ATTR_PARAM_BIND_TYPE:
        if (v == SQL_PARAM_BIND_BY_COLUMN)
            return SQL_SUCCESS;
        trace("SQLSetStmtAttr(SQL_ATTR_PARAM_BIND_TYPE) (NOT IMPLEMENTED)\n");
        return SQL_ERROR;
    case SQL_ATTR_PARAMS_PROCESSED_PTR: {
        // Written after each execute.
        StmtPointers* sp = pointersOf(stmt);
        if (!sp)
            return SQL_ERROR;
        // Java is not told, since it is execute that writes through this pointer. A null value
        // switches the reporting off, and the variable must outlive the executions that follow.
        sp->paramsProcessed = static_cast<SQLULEN*>(value);
        return SQL_SUCCESS;
    }
    // transferParams reads one value for each parameter, so a larger set would be executed only in
    // part; it is refused instead.
    case SQL_ATTR_PARAMSET_SIZE:
        if (v == 1)
            return SQL_SUCCESS;
        trace("SQLSetStmtAttr(SQL_ATTR_PARAMSET_SIZE) (NOT IMPLEMENTED)\n");
        return SQL_ERROR;
    case SQL_ATTR_ROW_STATUS_PTR: case SQL_ATTR_ROWS_FETCHED_PTR: {
        StmtPointers* sp = pointersOf(stmt);
        if (!sp)
            return SQL_ERROR;
        // A reference, so that keep works on the statement's own slot for this attribute and not
        // on a copy.
        int& slot = attribute == SQL_ATTR_ROW_STATUS_PTR ? sp->rowStatusSlot : sp->rowsFetchedSlot;
        int pos = sp->keep(slot, value);
        // Java gets the position in the list, or 0 when the application clears the pointer.
        return javaSet(attribute, value ? pos : 0);
    }
    default: {
        auto it = refused.find(attribute);
        trace(it != refused.end() ? std::string("SQLSetStmtAttr(SQL_ATTR_") + it->second + ") (NOT IMPLEMENTED)\n"
                                  : "SQLSetStmtAttr(" + std::to_string(attribute) + "): NOT IMPLEMENTED\n");
        return SQL_ERROR;
    }
    }
}

// Bind type is the one descriptor field supported. Others are turned away before c.ready(), so
// refusing them does not depend on Java. The descriptor handle is itself the Java object the
// method is called on, unlike a statement handle, which goes through peerOf.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetDescField(SQLHDESC desc, SQLSMALLINT rec, SQLSMALLINT field, SQLPOINTER value, SQLINTEGER)
{
    Call c;
    Target t {SQL_HANDLE_DESC, desc};
    if (field != SQL_DESC_BIND_TYPE) {
        trace("Entering SQLSetDescField: RecNumber = " + std::to_string(rec) + ", FieldValue= " + std::to_string(field) +
              " (NOT IMPLEMENTED)\n");
        return SQL_ERROR;
    }
    if (!c.ready())
        return SQL_ERROR;
    return c.callS(t, static_cast<jobject>(desc), M_Desc_SQLSetDescField, static_cast<jshort>(rec), static_cast<jshort>(field),
                   static_cast<jint>(reinterpret_cast<std::intptr_t>(value)));
}

// Nothing is cancelled; the refusal replaces the statement's older records.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLCancel(SQLHSTMT stmt)
{
    STMT_FRAME(stmt)
    trace("Entering SQLCancel (NOT IMPLEMENTED)\n");
    c.fresh = true;
    postDiag(&c, t, "IM001", 0, "OJDBC", "The OJDBC driver does not support the SQLCancel function.");
    return SQL_ERROR;
}

// Row, operation and lock type are ignored. The caller gets IM001, the state for a function the
// driver does not support.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetPos(SQLHSTMT stmt, SQLSETPOSIROW, SQLUSMALLINT, SQLUSMALLINT)
{
    STMT_FRAME(stmt)
    postDiag(&c, t, "IM001", 0, "OJDBC", "The OJDBC driver does not support the SQLSetPos function.");
    return SQL_ERROR;
}
