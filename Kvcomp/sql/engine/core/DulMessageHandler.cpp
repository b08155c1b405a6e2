// DulMessageHandler: the pump in force, the status dialogs' list and the
// owner of a driver's sign-on.
#include "DulMessageHandler.h"

#include "KvlOwnerWindow.h"

#include <QApplication>

#include <algorithm>

namespace {

// Holds the program-wide hooks of the message pump, the beep and the sign-on owner window, and the
// list of status dialogs the pump serves. CheckMessages prefers a pump that was set and otherwise
// runs the widget pump, if there is a widget application. Each setter returns the previous hook,
// so that a caller can put it back. The state is shared without a lock.
void* NoWindow()
{
    return nullptr;
}

DulMessageHandler::Pump g_pump = nullptr;
DulMessageHandler::Beep g_beep = nullptr;
DulMessageHandler::OwnerWindow g_ownerWindow = NoWindow;

std::vector<DulStatusDialog*>& Dialogs()
{
    // Built at the first call, so the list exists even for a dialog made during static
    // initialization.
    static std::vector<DulStatusDialog*> dialogs;
    return dialogs;
}

} // namespace

int DulMessageHandler::CheckMessages(int returnOnInput)
{
    if (g_pump != nullptr)
        return g_pump(returnOnInput);
    // The cast also fails for a console program's QCoreApplication and for no application at all.
    if (qobject_cast<QApplication*>(QCoreApplication::instance()) == nullptr)
        return 0;
    return PumpWidgetEvents(returnOnInput);
}

bool DulMessageHandler::PumpsWidgetEvents()
{
    return g_pump == nullptr && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

DulMessageHandler::Pump DulMessageHandler::SetPump(Pump pump)
{
    Pump previous = g_pump;
    g_pump = pump;
    return previous;
}

DulMessageHandler::Beep DulMessageHandler::SetBeep(Beep beep)
{
    Beep previous = g_beep;
    g_beep = beep;
    return previous;
}

void DulMessageHandler::SoundBeep()
{
    if (g_beep != nullptr)
        g_beep();
    else
        QApplication::beep();
}

void DulMessageHandler::AddStatusDialog(DulStatusDialog* dialog)
{
    Dialogs().push_back(dialog);
}

void DulMessageHandler::RemoveStatusDialog(DulStatusDialog* dialog)
{
    auto& dialogs = Dialogs();
    auto entry = std::find(dialogs.begin(), dialogs.end(), dialog);
    // A dialog that is not in the list is ignored.
    if (entry != dialogs.end())
        dialogs.erase(entry);
}

const std::vector<DulStatusDialog*>& DulMessageHandler::StatusDialogs()
{
    return Dialogs();
}

void* DulMessageHandler::ForegroundWindow()
{
    return g_ownerWindow();
}

DulMessageHandler::OwnerWindow DulMessageHandler::SetOwnerWindow(OwnerWindow ownerWindow)
{
    OwnerWindow previous = g_ownerWindow;
    // The pointer is never null, so ForegroundWindow can call it untested, and HasOwnerWindow
    // compares with NoWindow instead.
    g_ownerWindow = ownerWindow ? ownerWindow : NoWindow;
    return previous;
}

bool DulMessageHandler::HasOwnerWindow()
{
    return g_ownerWindow != NoWindow;
}

void* DulMessageHandler::ApplicationWindow()
{
    return KvlSignOnOwnerWindow();
}

DulOwnerWindowScope::DulOwnerWindowScope()
{
    // An owner already set, by the program or an outer scope, is left alone; m_installed then
    // stays false and the destructor does not clear it.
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
