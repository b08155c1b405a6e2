// The server-list dialog's commands: connecting and disconnecting the
// selected server, adding, removing and editing entries, showing its models
// and lookups, choosing one.
#include "KvlPvxServers.h"

#include "KvlPVXControlServerMgr.h"
#include "KvlPivoraObjectsDlg.h"
#include "KvlPvxPaths.h"
#include "KvlServerManager.h"
#include "PvxDialogTexts.h"

#include <DulMessageBox.h>
#include <KvlMessageText.h>
#include <KvlShowCommonHelp.h>

#include <QApplication>
#include <QListWidget>

#include <strings.h>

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
    case ID_MODELS:
        Models();
        return TRUE;
    default:
        // Ids not handled here, IDCANCEL and IDHELP among them, take the base class's way.
        return CDialog::OnCommand(wParam, lParam);
    }
}

void KvlPvxServers::OnOK()
{
    // In select mode OK must go through Select, or m_selectedServer would not be set.
    if (m_selectMode != 0)
        Select();
    else
        EndDialog(IDOK);
}

void KvlPvxServers::OnHelp()
{
    KvlShowCommonHelp(this, IDD);
}

// True means that the selected server is connected on return, whether by this login or an earlier
// one. Models and OnDoubleClick rely on this and call it without looking at the state first.
bool KvlPvxServers::Connect()
{
    KvlPVXControlServer* server = Selected();
    if (server == nullptr)
        return false;
    if (server->IsConnected())
        return true;
    // Login reports success as 0, and no user or password is handed over here.
    const bool connected = server->Login(nullptr, nullptr) == 0;
    if (connected) {
        ShowServerPlace(server->ServerName());
        SetImage(m_list->currentRow(), kImageConnected);
    }
    UpdateButtons();
    return connected;
}

// The browser goes to the connected server unless it already shows a place on it.
void KvlPvxServers::ShowServerPlace(const CString& name)
{
    KvlServerManager* browser = KvlServerManager::Instance();
    CString current, server, serverPath;
    browser->GetCurrentPath(current);
    if (KvlIsRemoteFile(current))
        KvlParseRemotePath(current, server, serverPath);
    // server stays empty when the current path is not remote, so the browser moves then too. Case
    // is ignored: a place on "MAIN" counts as one on "Main".
    if (server.IsEmpty() || strcasecmp(server, name) != 0)
        browser->SetCurrentPath("pvx://" + name + ":");
}

void KvlPvxServers::Disconnect()
{
    KvlPVXControlServer* server = Selected();
    if (server != nullptr && server->IsConnected() && server->Logoff() == 0) {
        SetImage(m_list->currentRow(), kImageDisconnected);
        KvlServerManager::Instance()->RemoveAllSubfolderLists("pvx://" + server->ServerName() + ":/");
    }
    UpdateButtons();
}

void KvlPvxServers::Add()
{
    // Null covers a cancelled dialog as well, and then the list stays as it is.
    if (KvlServerManager::Instance()->AddServer() != nullptr)
        FillList();
}

void KvlPvxServers::Remove()
{
    KvlPVXControlServer* server = Selected();
    if (server == nullptr)
        return;
    // An own copy of the name serves both the question and the deletion, so neither depends on the
    // server object after the message box has run.
    const CString name = server->ServerName();
    CString question = KvlLoadResourceString(kvpvx::kTextRemoveServer);
    question.Replace("%1", name);
    if (DulMessageBox(static_cast<const char*>(question), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    // The rows hold server addresses, so a successful deletion must be followed by a refill before
    // Selected() is used again.
    if (KvlServerManager::Instance()->DeleteServer(name))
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

// The selected server's models and lookups, once it is connected.
void KvlPvxServers::Models()
{
    KvlPVXControlServer* server = Selected();
    // Connect logs in when necessary; if that fails, no dialog opens.
    if (server == nullptr || !Connect())
        return;
    // Declared before the dialog, the handler is destroyed after it and so outlives its use there.
    KvlModelLookupHandler handler;
    KvlPivoraObjectsDlg dialog(server, handler, 3, this);
    dialog.DoModal();
}

void KvlPvxServers::OnDoubleClick()
{
    // The wait cursor covers the login only and is restored before Select can close the dialog.
    // Outside select mode a double click just connects.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    const bool connected = Connect();
    QApplication::restoreOverrideCursor();
    if (connected && m_selectMode != 0)
        Select();
}

void KvlPvxServers::Select()
{
    const KvlPVXControlServer* server = Selected();
    // The name is copied out before the dialog ends; it is empty when no row is selected.
    m_selectedServer = server != nullptr ? server->ServerName() : CString();
    EndDialog(IDOK);
}
