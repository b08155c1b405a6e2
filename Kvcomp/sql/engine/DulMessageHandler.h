// DulMessageHandler: keeps the user interface alive between two calls of a
// still-executing ODBC function. A windowed program installs its pump; a
// program without windows keeps the default, which does nothing.
#pragma once

#include "KvsqlExport.h"

class KVSQL_EXPORT DulMessageHandler {
public:
    // Empties the thread's message queue once; returns 1 when returnOnInput
    // is non-zero and user input is waiting, else 0.
    using Pump = int (*)(int returnOnInput);

    // The window that parents a driver's connect dialog (null: none).
    using OwnerWindow = void* (*)();

    static int CheckMessages(int returnOnInput);
    // Returns the pump it replaces; null restores the headless default.
    static Pump SetPump(Pump pump);
    static void* ForegroundWindow();
    // Returns the function it replaces; null restores "no window".
    static OwnerWindow SetOwnerWindow(OwnerWindow ownerWindow);
    static bool HasOwnerWindow();
    // The window a windowed program shows in front: its modal dialog, else its
    // active window, else a shown main window; null without windows.
    static void* ApplicationWindow();
};

// While it lives (a window of the components is open), a driver's sign-on is
// parented on the program's window, unless the program gave an owner of its own.
class KVSQL_EXPORT DulOwnerWindowScope {
public:
    DulOwnerWindowScope();
    ~DulOwnerWindowScope();
    DulOwnerWindowScope(const DulOwnerWindowScope&) = delete;
    DulOwnerWindowScope& operator=(const DulOwnerWindowScope&) = delete;

private:
    bool m_installed = false;
};
