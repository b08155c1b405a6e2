// Handles, environment attributes, transactions and the function list.
#include "bridge.h"

#include <cstring>
#include <set>

using namespace kvojdbc;

namespace {

// An environment handle is a position in the process-wide list, not an address. It is valid only
// if the entry there is the current environment record; any other number, such as the position of
// something else, gives null, which the callers report as SQL_INVALID_HANDLE.
EnvRecord* envOf(SQLHANDLE handle)
{
    auto pos = static_cast<int>(reinterpret_cast<std::intptr_t>(handle));
    auto* rec = static_cast<EnvRecord*>(proc().list.GetAt(pos));
    return rec && rec == proc().env ? rec : nullptr;
}

// Set at the first environment allocation and not reset in the code here, so allocEnv tries to
// start the Java VM once per process. It is set before the attempt, so a failed start counts as
// well.
bool g_startTried = false;

// Makes sure that the environment record exists and returns its position as the handle. The first
// call also starts the Java VM.
SQLRETURN allocEnv(SQLHANDLE* out)
{
    Call c;
    clearEnvDiags();
    EnvRecord* rec = ensureEnvRecord(true);
    // Written before the VM is started, so the application holds a usable handle even when
    // SQL_ERROR comes back, and can read the diagnostic records through it.
    if (out)
        *out = reinterpret_cast<SQLHANDLE>(static_cast<std::intptr_t>(rec->position));
    // Later allocations report success without looking at how the first start went. A VM that is
    // not there shows up at the next call that needs ready().
    if (g_startTried)
        return SQL_SUCCESS;
    g_startTried = true;
    return startVm(rec, false) == 0 ? SQL_SUCCESS : SQL_ERROR;
}

// Makes a connection, statement or descriptor: Java creates the object, and a global reference to
// it becomes the handle.
SQLRETURN allocPeer(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* out)
{
    Call c;
    // Errors belong to the parent handle, since the new one does not exist yet: the environment
    // for a connection, the connection for a statement or descriptor.
    Target where = type == SQL_HANDLE_DBC ? Target {SQL_HANDLE_ENV, nullptr} : Target {SQL_HANDLE_DBC, input};
    if (type == SQL_HANDLE_DBC) {
        clearEnvDiags();
        // Only a connection has its parent checked this way, as an environment handle is a list
        // position. For the other types the input is a Java reference.
        if (!envOf(input))
            return SQL_INVALID_HANDLE;
    }
    if (!c.ready())
        return SQL_ERROR;
    jobjectArray arr = c.objects1();
    if (!arr) {
        c.failed(where);
        postDiag(&c, where, "HY001", 0, kDriverName, "SQLAllocHandle: Unable to allocate handle");
        return SQL_ERROR;
    }
    // The environment's number is not a Java object and must not be passed as one, so Java gets
    // null as the parent of a connection.
    jobject in = type == SQL_HANDLE_DBC ? nullptr : static_cast<jobject>(input);
    jshort rc = c.callS(where, c.rec->driverPeer, M_Drv_SQLAllocHandle, static_cast<jshort>(type), in, arr);
    if (rc != SQL_SUCCESS)
        return rc;
    jobject peer = c.env->GetObjectArrayElement(arr, 0);
    if (!peer) {
        postDiag(&c, where, "HY013", 0, kDriverName, "SQLAllocHandle: Unable to GetObjectArrayElement");
        c.failed(where);
        return SQL_ERROR;
    }
    // The array element is a local reference, good only in this thread and until the native call
    // ends. The handle has to outlast both, so a global reference is made; SQLFreeHandle deletes
    // it.
    jobject global = c.env->NewGlobalRef(peer);
    // The native side of a statement: bound addresses and values read ahead. The map owns it under
    // the handle as key until SQLFreeHandle deletes it. Connections and descriptors have no such
    // entry.
    if (type == SQL_HANDLE_STMT)
        proc().stmts[global] = new StmtPointers;
    *out = global;
    return SQL_SUCCESS;
}

} // namespace

// Environments are made natively, the other three kinds by allocPeer. A null out is refused first
// because the handle has nowhere to go.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* out)
{
    if (!out)
        return SQL_ERROR;
    switch (type) {
    case SQL_HANDLE_ENV: return allocEnv(out);
    case SQL_HANDLE_DBC:
    case SQL_HANDLE_STMT:
    case SQL_HANDLE_DESC: return allocPeer(type, input, out);
    default: *out = nullptr; return SQL_SUCCESS;
    }
}

// Closes what the Java object holds, drops the native data of a statement and then releases the
// reference. After that the handle must not be used again.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    // An environment handle is not released: its record stays in place, and the call reports
    // success.
    if (type != SQL_HANDLE_DBC && type != SQL_HANDLE_STMT && type != SQL_HANDLE_DESC)
        return SQL_SUCCESS;
    {
        // The inner block ends the Call before detachIfNotStarting runs below. The Java
        // environment it uses belongs to the attached thread, so it must not be needed after a
        // detach.
        Call c;
        // A null handle has nothing to free, and without a usable VM there is no object to reach,
        // so both count as success.
        if (!handle || !c.ready())
            return SQL_SUCCESS;
        auto peer = static_cast<jobject>(handle);
        Target t {type, handle};
        // What the peer holds is closed with it, or its database stays locked.
        if (type == SQL_HANDLE_DBC) {
            c.callS(t, peer, M_Con_SQLDisconnect);
        } else if (type == SQL_HANDLE_STMT) {
            // Java closes the statement first, while the native entry still exists, and its result
            // does not stop the cleanup that follows.
            c.callS(t, peer, M_St_SQLFreeStmt, static_cast<jshort>(SQL_DROP));
            auto it = proc().stmts.find(handle);
            if (it != proc().stmts.end()) {
                delete it->second;
                proc().stmts.erase(it);
            }
            // Reset without comparing, so that the remembered statement cannot be the one whose
            // data was just deleted. A later allocation may also get the same handle value again.
            proc().lastStmt = {};
        }
        // Has to be the last use of the object: the calls above still go through this reference,
        // and without the delete the Java object could not be collected.
        c.env->DeleteGlobalRef(peer);
    }
    if (type != SQL_HANDLE_DESC) {
        // The Call above has gone, so the process lock is taken explicitly for this step.
        std::lock_guard<std::recursive_mutex> hold(proc().lock);
        detachIfNotStarting();
    }
    return SQL_SUCCESS;
}

// The older name for freeing a connection, with the same disconnect and release.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLFreeConnect(SQLHDBC dbc) { return SQLFreeHandle(SQL_HANDLE_DBC, dbc); }

// Keeps the settings in the environment record. Only the ODBC version is also sent to Java; the
// others have no effect beyond the record and, for pooling, a trace line. Unknown attributes are
// accepted silently.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLSetEnvAttr(SQLHENV envHandle, SQLINTEGER attribute, SQLPOINTER value, SQLINTEGER)
{
    Call c;
    clearEnvDiags();
    EnvRecord* rec = envOf(envHandle);
    if (!rec)
        return SQL_INVALID_HANDLE;
    // The attributes handled here are integers that ODBC passes in the pointer argument itself, so
    // it is converted and not dereferenced.
    auto v = static_cast<int>(reinterpret_cast<std::intptr_t>(value));
    switch (attribute) {
    case SQL_ATTR_ODBC_VERSION:
        // Stored before the VM is checked, so the record has the version even when the call then
        // fails.
        rec->odbcVersion = v;
        if (!c.ready())
            return SQL_ERROR;
        return c.callS({SQL_HANDLE_ENV, envHandle}, rec->driverPeer, M_Drv_SQLSetEnvAttr, static_cast<jint>(attribute), static_cast<jint>(v));
    case SQL_ATTR_CONNECTION_POOLING: {
        rec->pooling = v;
        const char* name = v == 0 ? "SQL_CP_OFF (same as SQL_CP_DEFAULT)" : v == 1 ? "SQL_CP_ONE_PER_DRIVER"
                         : v == 2 ? "SQL_CP_ONE_PER_HENV" : nullptr;
        trace(std::string("SQLSetEnvAttr: Connection pooling: ") +
              (name ? std::string(name) : "<UNRECOGNIZED> (" + std::to_string(v) + ")") + "\n");
        return SQL_SUCCESS;
    }
    case SQL_ATTR_CP_MATCH: rec->poolMatch = v; return SQL_SUCCESS;
    case SQL_ATTR_OUTPUT_NTS: rec->outputNts = v; return SQL_SUCCESS;
    default: return SQL_SUCCESS;
    }
}

// For an environment the commit or rollback goes to the Java driver object, for a connection to
// that connection's own object. The completion code is passed on unchecked. Other handle types
// have no transaction, and the call succeeds without doing anything.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLEndTran(SQLSMALLINT type, SQLHANDLE handle, SQLSMALLINT completion)
{
    Call c;
    if (type == SQL_HANDLE_ENV) {
        // Done before the handle is checked, so even a call with an invalid handle empties the
        // environment's records.
        clearEnvDiags();
        EnvRecord* rec = envOf(handle);
        if (!rec)
            return SQL_INVALID_HANDLE;
        if (!c.ready())
            return SQL_ERROR;
        return c.callS({SQL_HANDLE_ENV, handle}, rec->driverPeer, M_Drv_SQLEndTran, static_cast<jshort>(completion));
    }
    if (type == SQL_HANDLE_DBC) {
        if (!c.ready())
            return SQL_ERROR;
        return c.callS({type, handle}, static_cast<jobject>(handle), M_Con_SQLEndTran, static_cast<jshort>(completion));
    }
    return SQL_SUCCESS;
}

namespace {
// The functions that reach Java; the Driver Manager maps or refuses the rest.
const std::set<int> kServed = {
    SQL_API_SQLBINDCOL, SQL_API_SQLCOLATTRIBUTE, SQL_API_SQLCONNECT, SQL_API_SQLDESCRIBECOL, SQL_API_SQLDISCONNECT,
    SQL_API_SQLEXECDIRECT, SQL_API_SQLEXECUTE, SQL_API_SQLFETCH, SQL_API_SQLFREECONNECT, SQL_API_SQLFREESTMT,
    SQL_API_SQLNUMRESULTCOLS, SQL_API_SQLPREPARE, SQL_API_SQLROWCOUNT, SQL_API_SQLSETCURSORNAME, SQL_API_SQLCOLUMNS,
    SQL_API_SQLDRIVERCONNECT, SQL_API_SQLGETDATA, SQL_API_SQLGETFUNCTIONS, SQL_API_SQLGETINFO, SQL_API_SQLGETTYPEINFO,
    SQL_API_SQLSPECIALCOLUMNS, SQL_API_SQLSTATISTICS, SQL_API_SQLTABLES, SQL_API_SQLEXTENDEDFETCH,
    SQL_API_SQLMORERESULTS, SQL_API_SQLNATIVESQL, SQL_API_SQLPRIMARYKEYS, SQL_API_SQLBINDPARAMETER,
    SQL_API_SQLALLOCHANDLE, SQL_API_SQLENDTRAN, SQL_API_SQLFREEHANDLE, SQL_API_SQLGETCONNECTATTR,
    SQL_API_SQLGETDIAGFIELD, SQL_API_SQLGETDIAGREC, SQL_API_SQLGETSTMTATTR, SQL_API_SQLSETCONNECTATTR,
    SQL_API_SQLSETDESCFIELD, SQL_API_SQLSETENVATTR, SQL_API_SQLSETSTMTATTR, SQL_API_SQLFETCHSCROLL,
};
} // namespace

// Answers from kServed in one of three forms, chosen by id: an array of 100 flags, a bitmap, or a
// single flag. An entry point that starts to be served has to be added to that set, or
// applications and the Driver Manager will take it as unsupported.
KVOJDBC_EXPORT SQLRETURN SQL_API SQLGetFunctions(SQLHDBC, SQLUSMALLINT id, SQLUSMALLINT* supported)
{
    if (!supported)
        return SQL_ERROR;
    if (id == SQL_API_ALL_FUNCTIONS) {
        // This older form covers only the numbers 0 to 99. Newer functions such as SQLAllocHandle,
        // number 1001, do not fit and show up only in the other two forms.
        for (int i = 0; i < 100; ++i)
            supported[i] = kServed.count(i) ? SQL_TRUE : SQL_FALSE;
    } else if (id == SQL_API_ODBC3_ALL_FUNCTIONS) {
        // The bitmap has 16 functions to a word and is cleared first, because the loop only sets
        // bits. Function 1001 is bit 9 of word 62, as 62 * 16 + 9 = 1001. The application tests it
        // with the SQL_FUNC_EXISTS macro, which counts the same way.
        std::memset(supported, 0, SQL_API_ODBC3_ALL_FUNCTIONS_SIZE * sizeof(SQLUSMALLINT));
        for (int f : kServed)
            supported[f >> 4] |= static_cast<SQLUSMALLINT>(1 << (f & 0xF));
    } else {
        *supported = kServed.count(id) ? SQL_TRUE : SQL_FALSE;
    }
    return SQL_SUCCESS;
}

// Only traces two of the reasons and reports success for each; nothing is set up or released here.
KVOJDBC_EXPORT int DllEntryPoint(void*, unsigned reason, void*)
{
    if (reason == 0)
        trace("DLL_PROCESS_DETACH");
    else if (reason == 3)
        trace("DLL_THREAD_DETACH");
    return 1;
}

// Entry points the bridge leaves out: SQL_ERROR, no record, no lock.
#define KV_NOT_IMPLEMENTED(name, ...)                                   \
    KVOJDBC_EXPORT SQLRETURN SQL_API name(__VA_ARGS__)                  \
    {                                                                   \
        trace("Entering " #name " (NOT IMPLEMENTED)\n");               \
        return SQL_ERROR;                                               \
    }

// Each use defines a whole exported function. The parameters have no names because they are
// ignored, so output arguments stay as the caller left them. None of these functions is in
// kServed; one that gets a real body has to leave this list and enter that set.
KV_NOT_IMPLEMENTED(SQLBindParam, SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN*)
KV_NOT_IMPLEMENTED(SQLCloseCursor, SQLHSTMT)
KV_NOT_IMPLEMENTED(SQLCopyDesc, SQLHDESC, SQLHDESC)
KV_NOT_IMPLEMENTED(SQLDataSources, SQLHENV, SQLUSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLFreeEnv, SQLHENV)
KV_NOT_IMPLEMENTED(SQLGetCursorName, SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLGetDescField, SQLHDESC, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
KV_NOT_IMPLEMENTED(SQLGetDescRec, SQLHDESC, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLSMALLINT*,
                   SQLLEN*, SQLSMALLINT*, SQLSMALLINT*, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLGetEnvAttr, SQLHENV, SQLINTEGER, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
KV_NOT_IMPLEMENTED(SQLParamData, SQLHSTMT, SQLPOINTER*)
KV_NOT_IMPLEMENTED(SQLPutData, SQLHSTMT, SQLPOINTER, SQLLEN)
KV_NOT_IMPLEMENTED(SQLSetDescRec, SQLHDESC, SQLSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLLEN, SQLSMALLINT, SQLSMALLINT, SQLPOINTER,
                   SQLLEN*, SQLLEN*)
KV_NOT_IMPLEMENTED(SQLSetParam, SQLHSTMT, SQLUSMALLINT, SQLSMALLINT, SQLSMALLINT, SQLULEN, SQLSMALLINT, SQLPOINTER, SQLLEN*)
KV_NOT_IMPLEMENTED(SQLBrowseConnect, SQLHDBC, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLDescribeParam, SQLHSTMT, SQLUSMALLINT, SQLSMALLINT*, SQLULEN*, SQLSMALLINT*, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLNumParams, SQLHSTMT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLBulkOperations, SQLHSTMT, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLColumnPrivileges, SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLForeignKeys, SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT,
                   SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLProcedureColumns, SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLProcedures, SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLTablePrivileges, SQLHSTMT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT, SQLCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLSetScrollOptions, SQLHSTMT, SQLUSMALLINT, SQLLEN, SQLUSMALLINT)

// The wide twins of the entry points left out, so that a Driver Manager that
// sends a wide driver every call in its wide form finds the same refusal.
KV_NOT_IMPLEMENTED(SQLDataSourcesW, SQLHENV, SQLUSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLGetCursorNameW, SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLGetDescFieldW, SQLHDESC, SQLSMALLINT, SQLSMALLINT, SQLPOINTER, SQLINTEGER, SQLINTEGER*)
KV_NOT_IMPLEMENTED(SQLGetDescRecW, SQLHDESC, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*, SQLSMALLINT*, SQLSMALLINT*,
                   SQLLEN*, SQLSMALLINT*, SQLSMALLINT*, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLBrowseConnectW, SQLHDBC, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLSMALLINT*)
KV_NOT_IMPLEMENTED(SQLColumnPrivilegesW, SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                   SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLForeignKeysW, SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                   SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLProcedureColumnsW, SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*,
                   SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLProceduresW, SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
KV_NOT_IMPLEMENTED(SQLTablePrivilegesW, SQLHSTMT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT, SQLWCHAR*, SQLSMALLINT)
