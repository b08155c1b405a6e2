// The manager's roads through the server dialogs: adding with values still
// to ask, editing an entry, and the server list.
#include "KvlPVXControlServerMgr.h"
#include "KvlPvxAddServerDlg.h"
#include "KvlPvxServers.h"

#include <QApplication>

namespace {

// A program without windows has nobody to ask: as if cancelled.
bool CanShowWindows()
{
    // The cast also gives null when there is no application object, or only a QCoreApplication.
    return qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

const char* Or(const char* given, const char* fallback)
{
    // Only null is replaced; an empty text is kept as given.
    return given != nullptr ? given : fallback;
}

} // namespace

KvlPVXControlServer* KvlPVXControlServerMgr::AddServerByDialog(const char* name, const char* address,
                                                               const char* port)
{
    if (!CanShowWindows())
        return nullptr;
    KvlPvxAddServerDlg dialog;
    // The caller's values come first: a port of null is shown as 43419, while "5000" stays. Packet
    // size and timeout always start from the fixed values, and the user can change all five before
    // OK.
    dialog.m_name = Or(name, "PVX");
    dialog.m_address = Or(address, "127.0.0.1");
    dialog.m_port = Or(port, "43419");
    dialog.m_packetSize = "200";
    dialog.m_timeout = "15000";
    if (dialog.DoModal() != IDOK)
        return nullptr;
    return AddServer(dialog.m_name, dialog.m_address, dialog.m_port, dialog.m_packetSize, dialog.m_timeout);
}

bool KvlPVXControlServerMgr::EditServer(const char* name)
{
    // An unknown name ends here, before any window opens.
    KvlPVXControlServer* server = ServerAt(name);
    if (server == nullptr || !CanShowWindows())
        return false;
    KvlPvxAddServerDlg dialog;
    dialog.m_titleId = KvlPvxAddServerDlg::IDS_EDIT;
    dialog.m_name = server->ServerName();
    dialog.m_address = server->IpAddress();
    dialog.m_port = server->Port();
    dialog.m_packetSize = server->PacketSize();
    dialog.m_timeout = server->Timeout();
    if (dialog.DoModal() != IDOK)
        return false;
    // The edited values are stored through AddServer, just as for a new entry, and its null result
    // is reported as false.
    return AddServer(dialog.m_name, dialog.m_address, dialog.m_port, dialog.m_packetSize, dialog.m_timeout) !=
           nullptr;
}

void KvlPVXControlServerMgr::ServerDialog()
{
    if (!CanShowWindows())
        return;
    // Mode 0 opens the list for managing, with Close in place of Select and Cancel.
    KvlPvxServers dialog(0, nullptr);
    dialog.DoModal();
}
