/*
 * Asks two libraries for their version by the same steps: make an environment, make a connection
 * handle, query it, then free both in reverse order. The Driver Manager is called through the
 * linked functions, while the driver is loaded from its file and called through a table of
 * pointers. No data source is connected in either case.
 */
#include "driverversions.h"

#include <sql.h>
#include <sqlext.h>

#include <dlfcn.h>

bool ManagerVersion(QString& version)
{
    version.clear();
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocEnv(&env)))
        return false;
    SQLHDBC dbc = SQL_NULL_HDBC;
    // A failure from here on leaves version empty but still returns true, so the caller can tell a
    // missing manager from an unknown version.
    if (SQL_SUCCEEDED(SQLAllocConnect(env, &dbc))) {
        char text[40] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(SQLGetInfo(dbc, SQL_ODBC_VER, text, sizeof text, &length)))
            version = QString::fromLatin1(text);
        SQLFreeConnect(dbc);
    }
    SQLFreeEnv(env);
    return true;
}

namespace {
// The driver's own entry points, valid only while its module is loaded. They are called through
// pointers because the linked functions of the same names belong to the Driver Manager.
struct DriverCalls {
    SQLRETURN (*allocEnv)(SQLHENV*);
    SQLRETURN (*allocConnect)(SQLHENV, SQLHDBC*);
    SQLRETURN (*getInfo)(SQLHDBC, SQLUSMALLINT, SQLPOINTER, SQLSMALLINT, SQLSMALLINT*);
    SQLRETURN (*freeConnect)(SQLHDBC);
    SQLRETURN (*freeEnv)(SQLHENV);
};

// F is deduced from the field passed in, so the looked-up address gets exactly that field's
// signature.
template <class F>
bool Bind(void* module, const char* name, F& function)
{
    function = reinterpret_cast<F>(dlsym(module, name));
    return function != nullptr;
}

// Needs all five pointers set. The connection is freed before the environment it belongs to, and
// each is freed only if it was made.
QString AskVersion(const DriverCalls& calls)
{
    QString version;
    SQLHENV env = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(calls.allocEnv(&env)))
        return version;
    SQLHDBC dbc = SQL_NULL_HDBC;
    if (SQL_SUCCEEDED(calls.allocConnect(env, &dbc))) {
        char text[128] = {};
        SQLSMALLINT length = 0;
        if (SQL_SUCCEEDED(calls.getInfo(dbc, SQL_DRIVER_VER, text, sizeof text, &length)))
            version = QString::fromLatin1(text);
        calls.freeConnect(dbc);
    }
    calls.freeEnv(env);
    return version;
}
}  // namespace

QString DriverVersion(const QString& driverPath)
{
    // The driver keeps process-wide state from its first environment on, and
    // may leave threads running: it stays mapped when the handle is closed.
    void* module = dlopen(driverPath.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL | RTLD_NODELETE);
    if (module == nullptr)
        return {};
    DriverCalls calls{};
    QString version;
    // The chain stops at the first missing name, and the driver is called only when every entry
    // point was found; otherwise the version stays empty.
    if (Bind(module, "SQLAllocEnv", calls.allocEnv) && Bind(module, "SQLAllocConnect", calls.allocConnect) &&
        Bind(module, "SQLGetInfo", calls.getInfo) && Bind(module, "SQLFreeConnect", calls.freeConnect) &&
        Bind(module, "SQLFreeEnv", calls.freeEnv))
        version = AskVersion(calls);
    dlclose(module);
    return version;
}
