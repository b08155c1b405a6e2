// DulMessageHandler: the installed pump, or nothing to pump without windows.
#include "DulMessageHandler.h"

#include "KvlOwnerWindow.h"

#include <QApplication>
#include <QWidget>

namespace {

int HeadlessPump(int)
{
    return 0;
}

void* NoWindow()
{
    return nullptr;
}

// Neither pointer is ever null: the setters replace a null argument with the headless default, so
// CheckMessages and ForegroundWindow call through without a test.
DulMessageHandler::Pump g_pump = HeadlessPump;
DulMessageHandler::OwnerWindow g_ownerWindow = NoWindow;

} // namespace

int DulMessageHandler::CheckMessages(int returnOnInput)
{
    return g_pump(returnOnInput);
}

DulMessageHandler::Pump DulMessageHandler::SetPump(Pump pump)
{
    Pump previous = g_pump;
    g_pump = pump ? pump : HeadlessPump;
    return previous;
}

void* DulMessageHandler::ForegroundWindow()
{
    return g_ownerWindow();
}

DulMessageHandler::OwnerWindow DulMessageHandler::SetOwnerWindow(OwnerWindow ownerWindow)
{
    OwnerWindow previous = g_ownerWindow;
    g_ownerWindow = ownerWindow ? ownerWindow : NoWindow;
    return previous;
}

bool DulMessageHandler::HasOwnerWindow()
{
    // Compares the function, not its result: an installed owner function counts even when it
    // returns null.
    return g_ownerWindow != NoWindow;
}

void* DulMessageHandler::ApplicationWindow()
{
    return KvlSignOnOwnerWindow();
}

DulOwnerWindowScope::DulOwnerWindowScope()
{
    // An owner that is already set, by the program or by an outer scope, stays in place;
    // m_installed then remains false and the destructor leaves that owner alone.
    if (DulMessageHandler::HasOwnerWindow())
        return;
    DulMessageHandler::SetOwnerWindow(&DulMessageHandler::ApplicationWindow);
    m_installed = true;
}

DulOwnerWindowScope::~DulOwnerWindowScope()
{
    if (m_installed)
        DulMessageHandler::SetOwnerWindow(nullptr);
}
