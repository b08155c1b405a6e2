/*
 * Creates the process's QApplication on first demand and wraps SQLDriverConnect, so a test hands
 * over a connection string and gets back the return code and, if it wants it, the completed
 * string.
 */
#include "dm_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>

namespace dmdialog {

SQLHWND const kForeignWindow = reinterpret_cast<SQLHWND>(0x10);

void EnsureApplication()
{
    // QApplication keeps references to argc and argv, so they must outlive this call.
    static int argc = 1;
    static char name[] = "KVODBC_dialog_tests";
    static char* argv[] = {name, nullptr};
    if (QApplication::instance() == nullptr)
        new QApplication(argc, argv);
}

SQLRETURN Prompt(dmtest::Connection& c, const std::string& in, SQLUSMALLINT completion, std::string* out,
                 SQLHWND window)
{
    SQLCHAR buffer[1024] = {};
    SQLSMALLINT length = 0;
    SQLRETURN rc = SQLDriverConnect(c.dbc(), window, (SQLCHAR*)in.c_str(), SQL_NTS, buffer, sizeof buffer, &length,
                                    completion);
    if (out)
        *out = reinterpret_cast<char*>(buffer);
    return rc;
}

} // namespace dmdialog
