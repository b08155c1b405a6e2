// The handle calls of ODBC 3 on the driver's own allocation and release
// calls. unixODBC takes a driver without SQLAllocHandle for an ODBC 2 one
// and then rewrites wide SQLGetData calls into narrow ones, which loses
// text the narrow form cannot hold; with these the wide calls reach the
// driver as the application made them. SQLGetInfo still answers 02.10.
#include "exporthelpers.h"

SQLRETURN SQL_API SQLAllocHandle(SQLSMALLINT type, SQLHANDLE input, SQLHANDLE* output)
{
    switch (type) {
    case SQL_HANDLE_ENV: return SQLAllocEnv(reinterpret_cast<SQLHENV*>(output));
    case SQL_HANDLE_DBC: return SQLAllocConnect(static_cast<SQLHENV>(input), reinterpret_cast<SQLHDBC*>(output));
    case SQL_HANDLE_STMT: return SQLAllocStmt(static_cast<SQLHDBC>(input), reinterpret_cast<SQLHSTMT*>(output));
    default: return SQL_ERROR; // descriptors are not separate handles here
    }
}

SQLRETURN SQL_API SQLFreeHandle(SQLSMALLINT type, SQLHANDLE handle)
{
    switch (type) {
    case SQL_HANDLE_ENV: return SQLFreeEnv(static_cast<SQLHENV>(handle));
    case SQL_HANDLE_DBC: return SQLFreeConnect(static_cast<SQLHDBC>(handle));
    case SQL_HANDLE_STMT: return SQLFreeStmt(static_cast<SQLHSTMT>(handle), SQL_DROP);
    default: return SQL_ERROR;
    }
}
