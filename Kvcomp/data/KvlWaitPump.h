#pragma once
// What runs while a driver answers "still executing": the user interface is
// kept alive (other events dispatched, key presses dropped), then the caller
// makes the same ODBC call again at once.
#include <sql.h>

// Dispatches the pending events of the application's thread, dropping key
// presses; does nothing without an application object or off its thread.
void KvlOdbcWaitPump();

// Makes call until it stops answering SQL_STILL_EXECUTING, pumping between.
template <class Call>
SQLRETURN KvlPollOdbc(Call call)
{
    SQLRETURN result = call();
    while (result == SQL_STILL_EXECUTING) {
        KvlOdbcWaitPump();
        result = call();
    }
    return result;
}

// The window that owns a driver's connect dialog (a QWidget*): the modal
// dialog, else the active window, else a shown main window; null without windows.
SQLHWND KvlGetDialogOwnerWindow();
