// An application that ends without freeing anything: it signs on to the data
// source named by its arguments, leaves an SQLColumns result open and calls
// exit, so that the driver is torn down by the process's exit alone.
#include <sql.h>
#include <sqlext.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv)
{
    if (argc != 4)
        return 2;
    SQLHENV env = SQL_NULL_HENV;
    SQLHDBC dbc = SQL_NULL_HDBC;
    SQLHSTMT stmt = SQL_NULL_HSTMT;
    SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env);
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc);
    auto text = [](const char* s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s)); };
    if (!SQL_SUCCEEDED(SQLConnect(dbc, text(argv[1]), SQL_NTS, text(argv[2]), SQL_NTS, text(argv[3]), SQL_NTS)))
        return 3;
    SQLAllocHandle(SQL_HANDLE_STMT, dbc, &stmt);
    if (!SQL_SUCCEEDED(SQLColumns(stmt, nullptr, 0, text("KVDEMO"), SQL_NTS, text("CUSTOMERS"), SQL_NTS, nullptr, 0)))
        return 4;
    if (!SQL_SUCCEEDED(SQLFetch(stmt)))
        return 5;
    std::fflush(stdout);
    std::exit(0);
}
