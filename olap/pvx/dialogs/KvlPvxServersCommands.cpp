// The server-list dialog's commands: connecting and disconnecting the
// selected server, adding, removing and editing entries, choosing one.
#include "KvlPvxServers.h"

#include "KvlPVXControlServerMgr.h"
#include "PvxDialogTexts.h"

#include <DulMessageBox.h>
#include <KvlMessageText.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QListWidget>

BOOL KvlPvxServers::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<UINT>(wParam)) {
    case IDC_CLOSE:
        EndDialog(IDOK);
        return TRUE;
    case IDC_SELECT:
        Select();
        return TRUE;
    case ID_CONNECT:
        Connect();
        return TRUE;
    case ID_DISCONNECT:
        Disconnect();
        return TRUE;
    case ID_ADD:
        Add();
        return TRUE;
    case ID_REMOVE:
        Remove();
        return TRUE;
    case ID_PROPERTIES:
        Properties();
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlPvxServers::OnOK()
{
    if (m_selectMode != 0)
        Select();
    else
        EndDialog(IDOK);
}

void KvlPvxServers::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

bool KvlPvxServers::Connect()
{
    KvlPVXControlServer* server = Selected();
    if (server == nullptr)
        return false;
    if (server->IsConnected())
        return true;
    const bool connected = server->Login(nullptr, nullptr) == 0;
    if (connected)
        SetImage(m_list->currentRow(), kImageConnected);
    UpdateButtons();
    return connected;
}

void KvlPvxServers::Disconnect()
{
    KvlPVXControlServer* server = Selected();
    if (server != nullptr && server->IsConnected() && server->Logoff() == 0)
        SetImage(m_list->currentRow(), kImageDisconnected);
    UpdateButtons();
}

void KvlPvxServers::Add()
{
    if (KvlPVXControlServerMgr::Instance()->AddServer(nullptr, nullptr, nullptr, nullptr, nullptr) != nullptr)
        FillList();
}

// A removed server's session ends with it: its object is deleted.
void KvlPvxServers::Remove()
{
    KvlPVXControlServer* server = Selected();
    if (server == nullptr)
        return;
    const CString name = server->ServerName();
    CString question = KvlLoadResourceString(kvpvx::kTextRemoveServer);
    question.Replace("%1", name);
    if (DulMessageBox(static_cast<const char*>(question), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    server->Logoff();
    if (KvlPVXControlServerMgr::Instance()->RemoveServer(name))
        FillList();
}

void KvlPvxServers::Properties()
{
    KvlPVXControlServer* server = Selected();
    if (server == nullptr)
        return;
    if (server->IsConnected()) {
        if (DulMessageBox(kvpvx::kTextDisconnectToEdit, MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        Disconnect();
    }
    KvlPVXControlServerMgr::Instance()->EditServer(server->ServerName());
}

void KvlPvxServers::OnDoubleClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool connected = Connect();
    QApplication::restoreOverrideCursor();
    if (connected && m_selectMode != 0)
        Select();
}

void KvlPvxServers::Select()
{
    const KvlPVXControlServer* server = Selected();
    m_selectedServer = server != nullptr ? server->ServerName() : CString();
    EndDialog(IDOK);
}
