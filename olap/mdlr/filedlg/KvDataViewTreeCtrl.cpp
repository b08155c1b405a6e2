// The data-view tree's set-up, loading, column texts and walk.
#include "KvDataViewTreeCtrl.h"

#include "FileDialogServerTree.h"
#include "MdlrTexts.h"

#include <KvQueryTreeCtrl.h>
#include <KvQtString.h>
#include <KvWindowMessage.h>
#include <KvlPvxPaths.h>
#include <KvlWinApp.h>


namespace {

const unsigned kTextName = 17032, kTextDescription = 16818, kTextModified = 17034;
const unsigned kTextInitializing = 17036, kTextRoot = 11;

// The wait cursor and no redrawing while a walk or a load runs; both back on every road.
class QuietWalk {
public:
    explicit QuietWalk(QWidget* tree) : m_tree(tree)
    {
        if (KvlWinApp* app = KvlWinApp::App())
            app->BeginWaitCursor();
        m_tree->setUpdatesEnabled(false);
    }
    // Redrawing is switched on whatever it was before, so a second guard inside the life of a
    // first would end the first one's quiet early.
    ~QuietWalk()
    {
        m_tree->setUpdatesEnabled(true);
        m_tree->update();
        if (KvlWinApp* app = KvlWinApp::App())
            app->EndWaitCursor();
    }
    // A copy would end the wait cursor and restore redrawing twice.
    QuietWalk(const QuietWalk&) = delete;
    QuietWalk& operator=(const QuietWalk&) = delete;

private:
    QWidget* m_tree;
};

} // namespace

const char* const KvDataViewTreeCtrl::kColumnWidthsEntry = "FileOpenDVColumns";
const unsigned KvDataViewTreeCtrl::nInitializeMsg = KvRegisterWindowMessage("KestrovaInitializeKvDataViewTreeCtrl");

KvDataViewTreeCtrl::KvDataViewTreeCtrl(QWidget* parent)
    : KvlSECTreeCtrl(parent), m_root(mdlr::Text(kTextInitializing), "", true, kImageRootLoading)
{
    Model()->SetTextSource([this](KvlListItem* item, int column) { return KvFieldColumnText(*Model(), item, column); });
}

// The model holds a pointer to m_root, a member that is destroyed before the base class. Clearing
// the model here takes the root out while it still exists.
KvDataViewTreeCtrl::~KvDataViewTreeCtrl()
{
    KvlSECTreeSaveColumnWidths(*this, kColumnWidthsEntry);
    Model()->Clear();
}

void KvDataViewTreeCtrl::Initialize()
{
    KvlSECTreeSetUpColumns(*this, {KvToQString(mdlr::Text(kTextName)), KvToQString(mdlr::Text(kTextDescription)),
                                   KvToQString(mdlr::Text(kTextModified))},
                           {250, 150, 150}, kColumnWidthsEntry);
    Model()->InsertItem(&m_root, 0);
    // Posted so that the loading runs from the event loop after Initialize has returned; until
    // then the tree shows the root with its initializing text.
    KvPostMessage(this, nInitializeMsg);
}

bool KvDataViewTreeCtrl::event(QEvent* event)
{
    KvWindowMessage* message = KvWindowMessage::From(event);
    // Events other than this tree's own message go to the base class unchanged.
    if (message == nullptr || message->Message() != nInitializeMsg)
        return KvlSECTreeCtrl::event(event);
    {
        QuietWalk quiet(this);
        LoadRoot();
    }
    message->SetResult(1);
    return true;
}

// The root, named and pictured now, opened (which lists the data sources) and selected.
void KvDataViewTreeCtrl::LoadRoot()
{
    // A walk in progress holds indexes into the model, and clearing it now would leave them
    // pointing at nothing.
    if (IsBusy())
        return PutOffReload();
    // The same m_root object is inserted again below, so it has to leave the model first.
    Model()->Clear();
    m_root.SetString(mdlr::Text(kTextRoot));
    m_root.SetResource(kImageRoot);
    const QModelIndex root = Model()->InsertItem(&m_root, 0);
    expand(root);
    // Sorting follows expand because the data sources are listed only by then.
    Model()->SortByItems(0, Qt::AscendingOrder, root);
    SelectRow(root);
}


QModelIndex KvDataViewTreeCtrl::FindChild(const QModelIndex& parent, const CString& name) const
{
    // Looks only at rows already in the model, so the parent must have been expanded first. The
    // comparison ignores case, and the first match is taken.
    for (int row = 0; row < Model()->rowCount(parent); ++row) {
        const QModelIndex child = Model()->index(row, 0, parent);
        if (Model()->Item(child)->GetString().CompareNoCase(name) == 0)
            return child;
    }
    return QModelIndex();
}

bool KvDataViewTreeCtrl::WalkTree(const char* path, CString& rest)
{
    if (IsBusy()) {
        rest = path;
        return false;
    }
    // Walk returns from several places; marking the tree busy around the call ends the busy state
    // after each of them.
    BeginBusy();
    const bool found = Walk(path, rest);
    EndBusy();
    return found;
}

bool KvDataViewTreeCtrl::Walk(const char* path, CString& rest)
{
    QuietWalk quiet(this);
    // Kept because the root is selected on the way; if the data source is not found, the user's
    // earlier selection comes back.
    const QModelIndex before = SelectedRow();
    CString source, collection, view;
    KvlParseOdbcPath(path, source, collection, view);
    // The collection and view alone: no scheme, no data source.
    rest = collection.IsEmpty() ? CString() : "/" + collection + "/" + view;
    const QModelIndex root = RootIndex();
    SelectRow(root);
    expand(root);
    const QModelIndex at = FindChild(root, source);
    if (source.IsEmpty() || !at.isValid()) {
        SelectRow(before);
        rest = path;
        return false;
    }
    SelectRow(at);
    expand(at);
    return WalkFolders(at, rest);
}

bool KvDataViewTreeCtrl::WalkFolders(QModelIndex at, CString& rest)
{
    CString left = rest, folder;
    // Each call takes the next name off the front of left and puts it in folder; an empty folder
    // means that the path is used up.
    for (KvlGetNextFolder(left, folder); !folder.IsEmpty(); KvlGetNextFolder(left, folder)) {
        const QModelIndex child = FindChild(at, folder);
        // The last folder that was found stays selected and open, and rest begins with the missing
        // name, so the caller can tell what remains.
        if (!child.isValid()) {
            rest = folder + left;
            return false;
        }
        SelectRow(child);
        // Opening the child lists its own children, which the next round's FindChild needs.
        expand(child);
        at = child;
    }
    rest.Empty();
    return true;
}

void KvDataViewTreeCtrl::RemovePopUpItems(QMenu& menu)
{
    KvSendToOwner(this, KV_WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&menu));
}

void KvDataViewTreeCtrl::SortChildren(const QModelIndex& parent)
{
    Model()->SortByItems(0, Qt::AscendingOrder, parent);
}
