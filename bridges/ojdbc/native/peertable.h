// The Java members the bridge calls: classes, methods and fields in the
// order they are looked up when the VM starts.
#pragma once

#include <jni.h>

namespace kvojdbc {

// Each value is an index into both kClassNames and the class references startVm fills, so the
// names must stand in this same order. C_Count has to remain last, as it sizes the table and ends
// the loop.
enum Cls {
    C_OJSetup, C_OJDBC, C_OJConnection, C_OJStatement, C_OJDescriptor, C_Object, C_Throwable, C_SQLException,
    C_String, C_Integer, C_Block, C_Count
};
extern const char* const kClassNames[C_Count];

// The number of a method is its row in kMethods and also the slot its ID is stored in. A value
// added here needs its row at the same place, or the later names would stand for the wrong
// methods.
enum Method {
    M_intValue, M_Throwable_getMessage, M_SQLException_getMessage, M_getSQLState, M_getErrorCode,
    M_addDSN, M_getMissingConnectionInfo,
    M_Drv_SQLAllocHandle, M_Drv_SQLGetDiagRec, M_Drv_SQLEndTran, M_Drv_SQLSetEnvAttr,
    M_Con_SQLConnect, M_Con_SQLGetDiagRec, M_Con_getDSN, M_Con_SQLSetConnectAttr,
    M_Con_SQLGetInfoShort, M_Con_SQLGetInfoInt, M_Con_SQLGetInfoString, M_Con_buildDiagRec,
    M_Con_SQLEndTran, M_Con_SQLDisconnect, M_Con_SQLGetConnectAttr, M_Con_SQLNativeSQL,
    M_St_SQLGetStmtAttr, M_St_SQLGetDiagRec, M_St_fetchBlock, M_St_readCell,
    M_St_SQLNumResultCols, M_St_SQLDescribeCol, M_St_SQLTables, M_St_SQLPrimaryKeys, M_St_SQLBindCol,
    M_St_SQLSetCursorName, M_St_SQLSetStmtAttr, M_St_SQLColAttribute,
    M_St_getSQLAttrRowStatusPtr, M_St_getSQLAttrRowsFetchedPtr,
    M_St_SQLGetTypeInfo, M_St_buildDiagRec, M_St_getDefaultCTargetType,
    M_St_SQLColumns, M_St_SQLSpecialColumnsRowver, M_St_SQLSpecialColumnsBest, M_St_SQLPrepare,
    M_St_SQLExecute, M_St_SQLMoreResults, M_St_SQLStatistics, M_St_SQLBindParameter,
    M_St_getPreparedStmtParamCount, M_St_getPreparedStmtParamBindInfo,
    M_St_setParamString, M_St_setParamInt, M_St_setParamShort, M_St_setParamDouble, M_St_setParamFloat,
    M_St_setParamBit, M_St_setParamByte, M_St_setParamLong, M_St_setParamBinary, M_St_setParamDate,
    M_St_setParamTime, M_St_setParamTimestamp, M_St_setParamNumeric,
    M_St_SQLRowCount, M_St_SQLFreeStmt, M_Desc_buildDiagRec, M_Desc_SQLSetDescField,
    M_Drv_SQLError, M_Con_SQLError, M_St_SQLError, M_St_freshDiagRec,
    M_Count
};

// Works as Method does, with kFields as its table.
enum Field {
    F_St_block, F_Bk_cells, F_Bk_bytes, F_Count
};

// One member to look up: cls picks the class, signature is in JNI form such as "()V", and isStatic
// decides between the static and the instance lookup, which do not find each other's members.
struct MemberRow {
    Cls cls;
    const char* name;
    const char* signature;
    bool isStatic;
};
extern const MemberRow kMethods[M_Count];
extern const MemberRow kFields[F_Count];

} // namespace kvojdbc
