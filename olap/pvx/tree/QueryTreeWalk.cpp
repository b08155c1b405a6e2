// The query tree's filter, its walk to a remote path and its list of files
// for auto-completion.
#include "KvQueryTreeCtrl.h"

#include "KvlPVXControlServerMgr.h"
#include "KvlPvxListItems.h"
#include "KvlPvxPaths.h"
#include "KvlServerManager.h"

#include <KvlWinApp.h>

#include <cstring>
#include <strings.h>

namespace {

// The text from the last '.' when that is not the first character; else empty.
CString ExtensionOf(const char* name)
{
    // "a.b.rpt" gives ".rpt", while "README" and ".profile" give empty text.
    const char* dot = std::strrchr(name, '.');
    return dot != nullptr && dot != name ? CString(dot) : CString();
}

// Redrawing off and the wait cursor for a walk; both back on every road.
class QuietWalk {
public:
    explicit QuietWalk(QWidget* tree) : fTree(tree)
    {
        if (KvlWinApp* app = KvlWinApp::App())
            app->BeginWaitCursor();
        fTree->setUpdatesEnabled(false);
    }
    ~QuietWalk()
    {
        // Painting comes back on in the destructor so that every early return of a walk restores
        // it, and the wait cursor with it.
        fTree->setUpdatesEnabled(true);
        fTree->update();
        if (KvlWinApp* app = KvlWinApp::App())
            app->EndWaitCursor();
    }

private:
    QWidget* fTree;
};

} // namespace

void KvQueryTreeCtrl::SetFilter(const char* filters, int reload)
{
    fFilter.RemoveAll();
    CString text = filters != nullptr ? filters : "";
    // The list is taken from its end: "*.dbq;*.rpt" first adds ".rpt", then cuts the text to
    // "*.dbq" and adds ".dbq". With no semicolon left, cut is -1, so Mid(0) takes the whole rest.
    // A null or empty filter adds one empty extension.
    for (int cut = text.ReverseFind(';'); ; cut = text.ReverseFind(';')) {
        fFilter.Add(ExtensionOf(text.Mid(cut + 1)));
        if (cut < 0)
            break;
        text = text.Left(cut);
    }
    if (reload != 0)
        Reload();
}

void KvQueryTreeCtrl::Reload()
{
    if (IsBusy())
        return PutOffReload();
    setUpdatesEnabled(false);
    KvlServerManager* manager = KvlServerManager::Instance();
    // The selected path is saved as text before LoadTree, which clears the model and with it the
    // index and its item.
    KvlListItem* selected = Model()->Item(SelectedRow());
    const CString path = selected != nullptr && manager->CanAccept(selected) ? manager->GetFullPathNameA(selected)
                                                                             : CString();
    LoadTree();
    CString rest;
    QModelIndex found;
    // Only a remote path is walked again; otherwise the selection stays on the root, where
    // LoadTree put it. If part of the path has gone, the walk stops at the deepest item it still
    // finds.
    if (KvlIsRemoteFile(path))
        WalkTree(path, rest, found);
    setUpdatesEnabled(true);
}

int KvQueryTreeCtrl::IncludeItem(const KvlListItem* item)
{
    // One ".*" anywhere in the filter lets everything in, whatever else it lists.
    for (int i = 0; i < fFilter.GetSize(); ++i)
        if (fFilter[i] == kAllFiles)
            return 1;
    // Folders and items of other classes pass whatever the filter says, so the way down to the
    // files stays open.
    const auto* file = dynamic_cast<const KvlIfsListItem*>(item);
    if (file == nullptr || file->IsFolder())
        return 1;
    const CString extension = ExtensionOf(file->GetString());
    // An empty filter extension is skipped, or it would match files without one; a filter of
    // nothing but empty text therefore shows no files.
    for (int i = 0; i < fFilter.GetSize(); ++i)
        if (!fFilter[i].IsEmpty() && extension.CompareNoCase(fFilter[i]) == 0)
            return 1;
    return 0;
}

// Gives the first child row with that name, or an invalid index. Walk ignores case for servers but
// not for folders and files.
QModelIndex KvQueryTreeCtrl::FindChild(const QModelIndex& parent, const CString& name, bool noCase) const
{
    for (int row = 0; row < Model()->rowCount(parent); ++row) {
        const QModelIndex child = Model()->index(row, 0, parent);
        const CString& text = Model()->Item(child)->GetString();
        if (noCase ? text.CompareNoCase(name) == 0 : text == name)
            return child;
    }
    return QModelIndex();
}

bool KvQueryTreeCtrl::WalkTree(const char* path, CString& rest, QModelIndex& item)
{
    item = QModelIndex();
    // A second walk is refused with the whole path as rest and no item.
    if (IsBusy()) {
        rest = path;
        return false;
    }
    // Opening a branch may wait on a server and let other events run; while the tree is busy, a
    // reload asked for meanwhile is put off instead of clearing the model under the walk.
    BeginBusy();
    const bool found = Walk(path, rest, item);
    EndBusy();
    return found;
}

// Selects and opens one item per path part. On return, item is the deepest one reached and rest is
// what was not found. For "/a/b/c.dbq" on a server whose folder a has no b, item is a, rest is
// "/b/c.dbq" and the result is false.
bool KvQueryTreeCtrl::Walk(const char* path, CString& rest, QModelIndex& item)
{
    QuietWalk quiet(this);
    CString serverName, onServer;
    KvlParseRemotePath(path, serverName, onServer);
    rest = onServer;
    item = QModelIndex();
    const QModelIndex before = SelectedRow();
    const QModelIndex root = Model()->index(0, 0);
    // The root is opened before the search because FindChild sees only rows already in the model.
    SelectRow(root);
    expand(root);
    QModelIndex at = FindChild(root, serverName, true);
    if (!at.isValid()) {
        // With an unknown server, the earlier selection comes back and the caller gets the whole
        // path as rest.
        SelectRow(before);
        rest = path;
        return false;
    }
    SelectRow(at);
    item = at;
    CString folder;
    // Takes the first part off onServer into folder; an empty folder means the path ends at the
    // server.
    KvlGetNextFolder(onServer, folder);
    KvlPVXControlServer* server = KvlPVXControlServerMgr::Instance()->ServerAt(serverName);
    // A walk to the server alone asks for no login.
    if (!folder.IsEmpty() || (server != nullptr && server->IsConnected()))
        expand(at);
    for (; !folder.IsEmpty(); KvlGetNextFolder(onServer, folder)) {
        at = FindChild(item, folder, false);
        if (!at.isValid()) {
            // The missing part has already been taken off onServer, so it is put back in front.
            rest = "/" + folder + onServer;
            return false;
        }
        SelectRow(at);
        expand(at);
        item = at;
        rest = onServer;
    }
    rest.Empty();
    return true;
}

// Adds to list the full path of each matching file, each followed by a tab, without clearing what
// list held. Kind 1 asks for ".dbq", kind 2 for ".rpt", and any other kind adds nothing. The
// result is true even with no selection.
bool KvQueryTreeCtrl::GetAutoList(CString, CString& list, int kind, int collapse)
{
    const QModelIndex selected = SelectedRow();
    if (!selected.isValid())
        return true;
    // The parameter hides the tree's method of the same name, hence the explicit this.
    if (collapse != 0)
        this->collapse(selected);
    else
        expand(selected);
    const char* wanted = kind == 1 ? ".dbq" : kind == 2 ? ".rpt" : nullptr;
    KvlServerManager* manager = KvlServerManager::Instance();
    QModelIndex at = selected;
    // The count runs down to zero inclusive, so the selected row is visited too: with three closed
    // children, left goes 3, 2, 1, 0 and four rows are looked at.
    for (int left = Model()->rowCount(selected); at.isValid() && left >= 0; --left, at = indexBelow(at)) {
        KvlListItem* visited = Model()->Item(at);
        if (wanted != nullptr && !visited->HasChildren() && ExtensionOf(visited->GetString()).CompareNoCase(wanted) == 0)
            list += manager->GetFullPathNameA(visited) + "\t";
    }
    return true;
}
