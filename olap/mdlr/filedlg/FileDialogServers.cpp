// The remote file dialog's server commands: add a server entry, connect,
// disconnect (its folders forgotten), edit an entry (disconnected first),
// refresh a folder, and open or close an item.
#include "KvQueryFileDialog.h"

#include "FileDialogServerTree.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxListItems.h>
#include <KvlPvxPaths.h>
#include <KvlServerManager.h>

namespace {

const unsigned kTextDisconnectFirst = 17065;

} // namespace

// The server of the selected server-tree item: its own name for a server,
// else the server part of its path.
KvlPVXControlServer* KvQueryFileDialog::SelectedServer() const
{
    // With nothing selected, or a row without an item, the result is null, and the callers in this
    // file test for that before they touch the server.
    const QModelIndexList rows = m_serverTree->selectionModel()->selectedRows();
    KvlListItem* item = rows.isEmpty() ? nullptr : m_serverTree->Model()->Item(rows.first());
    if (item == nullptr)
        return nullptr;
    CString name = item->GetString();
    if (dynamic_cast<KvlServerListItem*>(item) == nullptr) {
        CString onServer;
        KvlParseRemotePath(KvlServerManager::Instance()->GetFullPathNameA(item), name, onServer);
    }
    return KvlPVXControlServerMgr::Instance()->ServerAt(name);
}

// The new server is put under the selected item of the server tree. If no server was added, its
// list item is not found, or no row is selected, the tree stays as it is.
void KvQueryFileDialog::OnAddServer()
{
    KvlPVXControlServer* server = KvlServerManager::Instance()->AddServer();
    KvlListItem* item = server != nullptr ? KvlServerManager::Instance()->GetServerListItem(server->ServerName())
                                          : nullptr;
    const QModelIndexList rows = m_serverTree->selectionModel()->selectedRows();
    if (item == nullptr || rows.isEmpty())
        return;
    const QModelIndex selected = rows.first();
    KvlListItemModel* model = m_serverTree->Model();
    QModelIndex inserted;
    // The item is inserted by hand only when the selected node has its children already; otherwise
    // the expand below is left to list them and inserted stays invalid.
    if (model->ChildrenLoaded(selected)) {
        inserted = model->InsertItem(item, -1, selected);
        m_serverTree->SortChildren(selected);
        // Sorting can move the row, so the index from the insertion may no longer point at the new
        // server. It is looked up again by its item.
        inserted = model->Find(item, selected);
    }
    m_serverTree->expand(selected);
    // Without an index for the new item, the first child of the node is selected instead.
    const QModelIndex chosen = inserted.isValid() ? inserted : model->index(0, 0, selected);
    m_serverTree->selectionModel()->setCurrentIndex(chosen, QItemSelectionModel::ClearAndSelect |
                                                                QItemSelectionModel::Rows);
}

void KvQueryFileDialog::OnConnect()
{
    KvlPVXControlServer* server = SelectedServer();
    if (server == nullptr)
        return;
    BeginWait();
    server->Login(nullptr, nullptr);
    EndWait();
}

void KvQueryFileDialog::OnDisconnect()
{
    const QModelIndexList rows = m_serverTree->selectionModel()->selectedRows();
    KvlPVXControlServer* server = SelectedServer();
    // A server that is not connected is left alone, so its listed children and cached folders
    // stay.
    if (server != nullptr && server->IsConnected() && !rows.isEmpty())
        Disconnect(server, rows.first());
}

// The item's children go and its cached folders are forgotten.
bool KvQueryFileDialog::Disconnect(KvlPVXControlServer* server, const QModelIndex& item)
{
    BeginWait();
    // Logoff reports success as 0. On any other result the tree and the cached lists keep their
    // contents, and the false returned here stops OnEditServer from going on to the edit.
    const bool done = server->Logoff() == 0;
    if (done) {
        m_serverTree->collapse(item);
        m_serverTree->DeleteChildren(item);
        char path[kKvlPathSize] = {};
        KvlMakePath(path, server->ServerName(), "/", nullptr, nullptr, "pvx://");
        KvlServerManager::Instance()->RemoveAllSubfolderLists(path);
    }
    EndWait();
    return done;
}

void KvQueryFileDialog::OnEditServer()
{
    const QModelIndexList rows = m_serverTree->selectionModel()->selectedRows();
    KvlPVXControlServer* server = SelectedServer();
    if (server == nullptr || rows.isEmpty())
        return;
    // A connected server is edited only after the user agrees and the logoff succeeds; answering
    // No or a failed logoff returns with the entry untouched.
    if (server->IsConnected()) {
        if (mdlr::MessageBox(mdlr::Text(kTextDisconnectFirst), MB_YESNO | MB_ICONQUESTION) != IDYES)
            return;
        if (!Disconnect(server, rows.first()))
            return;
    }
    BeginWait();
    KvlPVXControlServerMgr::Instance()->EditServer(server->ServerName());
    EndWait();
}

// Every cached list is read again; the folder's children with it.
void KvQueryFileDialog::OnRefresh()
{
    // FolderIndex works on the active tree, so its index belongs to the server tree's model only
    // while that tree is the active one. Without this test an index of the data-view tree could
    // reach the wrong model.
    if (m_pActiveTree != m_serverTree)
        return;
    // With a file selected this is the folder that holds it, so the file's siblings are read again
    // too.
    const QModelIndex folder = FolderIndex();
    if (!folder.isValid())
        return;
    BeginWait();
    // Redrawing is off until the folder is filled again, so the user does not see it collapse and
    // empty.
    m_serverTree->setUpdatesEnabled(false);
    m_serverTree->collapse(folder);
    m_serverTree->DeleteChildren(folder);
    KvlServerManager::Instance()->RefreshAll();
    // Expanding must follow RefreshAll: the folder was emptied above and is filled again here, and
    // doing so earlier would list it from the old data.
    m_serverTree->expand(folder);
    m_serverTree->SortChildren(folder);
    m_serverTree->setUpdatesEnabled(true);
    EndWait();
}

void KvQueryFileDialog::OnOpenItem()
{
    const QModelIndex index = SelectedIndex();
    KvlListItem* item = SelectedItem();
    // A non-null item also proves that there is an active tree, which the lines below use without
    // a test.
    if (item == nullptr)
        return;
    // An item without children is accepted as if OK had been pressed; one with children switches
    // between open and closed.
    if (!item->HasChildren())
        OnOK();
    else
        m_pActiveTree->setExpanded(index, !m_pActiveTree->isExpanded(index));
}
