// The remote file dialog's commands on what it shows: new folders and
// collections, delete, properties, what "*PUBLIC" may do, and the servers
// (add, connect, disconnect, edit, refresh).
#include "KvQueryFileDialog.h"

#include "FileDialogTextIds.h"

#include "FileDialogServerTree.h"
#include "KvDataViewTreeCtrl.h"
#include "KvMetadataFileSheet.h"
#include "KvNewFolderDialog.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvlPVXControlServer.h>
#include <KvlPVXControlServerMgr.h>
#include <KvlPvxListItems.h>
#include <KvlPvxPaths.h>
#include <KvlServerManager.h>

#include <KvResourceModule.h>

#include <QAction>
#include <QMenu>

namespace {

const unsigned kTextDelete = 650, kTextNewFolderCaption = 800, kTextPropertiesCaption = 801;
const char kPublic[] = "*PUBLIC";

} // namespace

// RegisterMenus is given no length, so the pair starting with 0 must stay last. Several first
// numbers share the second number 271.
const UINT KvQueryFileDialog::kServerTreeMenus[][2] = {
    {16979, 268}, {16967, 269}, {16968, 270}, {16969, 271}, {16987, 271}, {16977, 271},
    {16972, 271}, {16974, 271}, {16973, 271}, {16971, 271}, {0, 0}};
const UINT KvQueryFileDialog::kDataViewTreeMenus[][2] = {{17959, 273}, {257, 272}, {17960, 164}, {260, 274}, {0, 0}};

void KvQueryFileDialog::RegisterMenus(KvlSECTreeCtrl* tree, const UINT (*menus)[2])
{
    // Each pair goes to the tree as it stands, up to the closing zero pair.
    for (; menus[0][0] != 0; ++menus)
        tree->AddPopupMenu(menus[0][0], menus[0][1]);
    tree->SetMenuOwner(this);
}

CString KvQueryFileDialog::ItemPath(const QModelIndex& index) const
{
    // The index is read through the active tree's model, so it must come from that tree. An
    // invalid index, or one without an item, gives an empty path.
    KvlListItem* item = index.isValid() ? m_pActiveTree->Model()->Item(index) : nullptr;
    return item != nullptr ? KvlPlaceManagerSet::Instance().GetItemPath(item) : CString();
}

bool KvQueryFileDialog::RunCommand(UINT id)
{
    // True means the command was recognised, even if its handler then found nothing to do or the
    // user cancelled. Only an unknown id gives false.
    switch (id) {
    // Both ids share a handler, because the path of the current folder decides which kind is made.
    case ID_NEW_COLLECTION: case ID_NEW_FOLDER: OnNewFolder(); return true;
    case ID_DELETE: OnDelete(); return true;
    case ID_PROPERTIES: OnProperties(); return true;
    // The numbers 1, 3 and 0 in these three cases reach SetSecurity unchanged as the code for
    // "*PUBLIC".
    case ID_PUBLIC_READ: OnSecurity(1); return true;
    case ID_PUBLIC_READ_WRITE: OnSecurity(3); return true;
    case ID_PUBLIC_NONE: OnSecurity(0); return true;
    case ID_ADD_SERVER: OnAddServer(); return true;
    case ID_CONNECT: OnConnect(); return true;
    case ID_DISCONNECT: OnDisconnect(); return true;
    case ID_EDIT_SERVER: OnEditServer(); return true;
    case ID_REFRESH: OnRefresh(); return true;
    case ID_OPEN_ITEM: OnOpenItem(); return true;
    default: return false;
    }
}

void KvQueryFileDialog::OnNewFolder()
{
    const QModelIndex folder = FolderIndex();
    // Without a folder or a connection the command ends before any dialog opens.
    if (!folder.isValid() || !KvlPlaceManagerSet::Instance().ConnectCurrentPlace())
        return;
    BeginWait();
    const CString path = ItemPath(folder);
    // Both helpers return an invalid index when nothing was made, be it by cancel or failure, and
    // the selection then stays where it was.
    const QModelIndex made = KvlIsRemoteFile(path) ? NewRemoteFolder(folder, path) : NewCollection(folder, path);
    KvlListItem* item = made.isValid() ? m_pActiveTree->Model()->Item(made) : nullptr;
    if (item != nullptr) {
        m_pActiveTree->SortChildren(folder);
        // Sorting may have moved the new row, so it is found again by its item; the index from
        // before the sort could name a different row.
        m_pActiveTree->selectionModel()->setCurrentIndex(m_pActiveTree->Model()->Find(item, folder),
                                                          QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    EndWait();
}

// The folder's name is the title given on the metadata sheet; its metadata follows it.
QModelIndex KvQueryFileDialog::NewRemoteFolder(const QModelIndex& folder, const CString& path)
{
    KvMetadataFileSheet sheet("", kTextNewFolderCaption, window());
    sheet.SetFolder(m_pActiveTree->Model()->rowCount(folder) > 0 ? TRUE : FALSE);
    sheet.MarkSaveSheet();
    CString server, onServer;
    KvlParseRemotePath(path, server, onServer);
    // The sheet's lists come from this server, so it is set before the sheet opens.
    sheet.SetServer(server);
    if (sheet.DoModal() != IDOK)
        return QModelIndex();
    // The folder is expanded only after OK, so a cancelled sheet leaves the tree as it was.
    m_pActiveTree->expand(folder);
    const CString metadata = sheet.GetMetadataText();
    const CString name = sheet.GetMetadataTitle();
    // A title that is no single name would make another path on the server.
    if (!filedlg::IsOneName(name)) {
        // The name is refused, not mended, and nothing has been created on the server yet.
        mdlr::MessageBox(mdlr::FormatText(filedlg::kTextBadFolderName, name), MB_OK | MB_ICONEXCLAMATION);
        return QModelIndex();
    }
    KvlListItem* item = KvlServerManager::Instance()->CreateFolder(name, path, 8);
    if (item == nullptr)
        return QModelIndex();
    // The metadata needs an existing folder, so it is sent after CreateFolder has given an item.
    // The path is expected to end in its separator: "/a/" and "b" make "/a/b/".
    KvlServerManager::Instance()->UpdateMetadata(path + name + "/", 1, metadata);
    return m_pActiveTree->Model()->InsertItem(item, -1, folder);
}

QModelIndex KvQueryFileDialog::NewCollection(const QModelIndex& folder, const CString& path)
{
    KvNewFolderDialog dialog(path, nullptr);
    if (dialog.DoModal() != IDOK)
        return QModelIndex();
    m_pActiveTree->expand(folder);
    // The dialog object does the creating from what was entered in it, so this works only after
    // its OK.
    return dialog.Create(*m_pActiveTree, folder);
}

void KvQueryFileDialog::OnDelete()
{
    const QModelIndex index = SelectedIndex();
    KvlListItem* item = SelectedItem();
    if (item == nullptr || !KvlPlaceManagerSet::Instance().CanDeleteItem(item))
        return;
    if (mdlr::MessageBox(mdlr::FormatText(kTextDelete, item->GetString()), MB_YESNO | MB_ICONQUESTION) != IDYES)
        return;
    BeginWait();
    // Taken while the row still exists: once it is removed, index can no longer give its parent,
    // which the steps below need.
    const QModelIndex parent = index.parent();
    // The row leaves the tree only when the deletion succeeded; otherwise the item stays on show.
    if (KvlPlaceManagerSet::Instance().DeleteItem(item)) {
        m_pActiveTree->Model()->RemoveRows(index.row(), 1, parent);
        // An emptied folder shows no expand button.
        if (m_pActiveTree->Model()->rowCount(parent) == 0) {
            m_pActiveTree->collapse(parent);
            m_pActiveTree->Model()->SetHasChildren(parent, false);
        }
    }
    EndWait();
}

void KvQueryFileDialog::OnProperties()
{
    KvlListItem* item = SelectedItem();
    if (item == nullptr)
        return;
    BeginWait();
    const bool folder = item->HasChildren() != FALSE;
    // For a selected folder m_strFolder is already its path. For a file the name is added: "/a/"
    // and "b" make "/a/b".
    const CString path = folder ? m_strFolder : m_strFolder + item->GetString();
    CString text;
    KvlServerManager::Instance()->GetMetadata(path, text, nullptr);
    KvMetadataFileSheet sheet(text, kTextPropertiesCaption, window());
    sheet.SetFolder(folder ? TRUE : FALSE);
    CString server, onServer;
    KvlParseRemotePath(path, server, onServer);
    sheet.SetServer(server);
    // Changes are written back to the path they were read from, and only on OK.
    if (sheet.DoModal() == IDOK)
        KvlServerManager::Instance()->UpdateMetadata(path, 1, sheet.GetMetadataText());
    EndWait();
}

// A security command on a file acts on the folder that holds it.
void KvQueryFileDialog::OnSecurity(long code)
{
    CString server, onServer;
    KvlParseRemotePath(ItemPath(FolderIndex()), server, onServer);
    KvlPVXControlServer* found = KvlPVXControlServerMgr::Instance()->ServerAt(server);
    // Without a server, or when the log-in returns anything but 0, the command ends without a
    // message.
    if (found == nullptr || found->Login(nullptr, nullptr) != 0)
        return;
    BeginWait();
    found->SetSecurity(onServer, code, kPublic);
    EndWait();
}

void KvQueryFileDialog::OnInitMenuPopup(QMenu& menu)
{
    const QList<QAction*> actions = menu.actions();
    // The menu is known by its first action, so menus that do not begin with ID_PUBLIC_READ are
    // left alone.
    if (actions.isEmpty() || KvMenuCommand(actions.first()) != ID_PUBLIC_READ)
        return;
    CString server, onServer;
    KvlParseRemotePath(ItemPath(FolderIndex()), server, onServer);
    KvlPVXControlServer* found = KvlPVXControlServerMgr::Instance()->ServerAt(server);
    KvlServerFileSecurity code = -1;
    // After a failed call the code is set to -1 again, so a value it may have left behind does not
    // decide the check mark.
    if (found == nullptr || found->GetSecurity(code, onServer, kPublic) != 0)
        code = -1;
    const UINT checked = filedlg::CheckedPublicCommand(code);
    for (QAction* action : actions) {
        const UINT id = KvMenuCommand(action);
        // This relies on the public commands having neighbouring ids, with ID_PUBLIC_READ the
        // lowest and ID_PUBLIC_NONE the highest.
        if (id >= ID_PUBLIC_READ && id <= ID_PUBLIC_NONE) {
            action->setCheckable(true);
            // Set on each of these actions, not just the matching one, so that a mark from an
            // earlier opening is cleared.
            action->setChecked(id == checked);
        }
    }
}
