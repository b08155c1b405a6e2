// DulMessageHandler: keeps the user interface alive between two calls of a
// still-executing ODBC function without letting the user work: input meant
// for a status dialog reaches it, other input is dropped (with a beep for
// presses and clicks), everything else is handled as usual, and the status
// dialogs are then updated in the order they were made. A program without a
// widget application pumps nothing.
#pragma once

#include "KvsqlExport.h"

#include <vector>

class DulStatusDialog;

class KVSQL_EXPORT DulMessageHandler {
public:
    // Empties the thread's message queue once; returns 1 when returnOnInput
    // is non-zero and user input is waiting, else 0.
    using Pump = int (*)(int returnOnInput);
    // Sounds the standard beep.
    using Beep = void (*)();

    // The window that parents a driver's connect dialog (null: none).
    using OwnerWindow = void* (*)();

    // Returns 1 only when returnOnInput is non-zero and input that no status
    // dialog takes is waiting; that input then stays queued for its window.
    static int CheckMessages(int returnOnInput);
    // Whether CheckMessages runs the standard pump of a widget program, which
    // asks the window system each time; false without widgets or with a test's pump.
    static bool PumpsWidgetEvents();
    // For tests: replaces the pump (null restores the standard one) and
    // returns the one it replaces (null for the standard one).
    static Pump SetPump(Pump pump);
    // For tests: replaces the beep (null restores the standard one).
    static Beep SetBeep(Beep beep);

    // The status dialogs that exist now, in the order of their creation;
    // they are their creators', not the list's.
    static void AddStatusDialog(DulStatusDialog* dialog);
    static void RemoveStatusDialog(DulStatusDialog* dialog);
    static const std::vector<DulStatusDialog*>& StatusDialogs();

    static void* ForegroundWindow();
    // Returns the function it replaces; null restores "no window".
    static OwnerWindow SetOwnerWindow(OwnerWindow ownerWindow);
    static bool HasOwnerWindow();
    // The window a windowed program shows in front: its modal dialog, else its
    // active window, else a shown main window; null without windows.
    static void* ApplicationWindow();

private:
    static int PumpWidgetEvents(int returnOnInput);
    static void SoundBeep();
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
