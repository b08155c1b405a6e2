// The remote file dialog's answers to its trees: a new selection names the
// folder and file, a double click or Return on a file chooses it, and the
// commands that need no server (up one level).
#include "KvQueryFileDialog.h"

#include "KvDataViewTreeCtrl.h"
#include "KvlPlaceManagerSet.h"
#include "MdlrMessages.h"
#include "MdlrTexts.h"

#include <KvQueryTreeCtrl.h>
#include <KvWindowMessage.h>
#include <KvlPvxPaths.h>
#include <KvlServerManager.h>

#include <QItemSelectionModel>

namespace {

const unsigned kTextAddServer = 2449, kTextNoDataSource = 2450;

} // namespace

// Call this once the tree has its model: in Qt, setting a model gives the view a new selection
// model, and the connection made here would stay with the old one.
void KvQueryFileDialog::ConnectTree(KvlSECTreeCtrl* tree)
{
    connect(tree->selectionModel(), &QItemSelectionModel::currentChanged, this, [this, tree] {
        // A selection that changes in the tree not in use must not overwrite the folder and name
        // taken from the active one.
        if (tree == m_pActiveTree)
            OnSelChanged();
    });
    connect(tree, &QAbstractItemView::doubleClicked, this,
            [this, tree](const QModelIndex& index) { OnDoubleClick(tree, index); });
}

QModelIndex KvQueryFileDialog::SelectedIndex() const
{
    // Without an active tree the index is invalid. SelectedItem and FolderIndex rely on this: they
    // go through m_pActiveTree only after finding the index valid.
    return m_pActiveTree == nullptr ? QModelIndex() : m_pActiveTree->SelectedRow();
}

KvlListItem* KvQueryFileDialog::SelectedItem() const
{
    const QModelIndex index = SelectedIndex();
    return index.isValid() ? m_pActiveTree->Model()->Item(index) : nullptr;
}

// The selected item when it holds children, else its parent.
QModelIndex KvQueryFileDialog::FolderIndex() const
{
    const QModelIndex index = SelectedIndex();
    KvlListItem* item = index.isValid() ? m_pActiveTree->Model()->Item(index) : nullptr;
    if (item == nullptr)
        return QModelIndex();
    // A childless item at the top level has no parent, so the result is invalid then, and
    // FolderPath turns that into an empty path.
    return item->HasChildren() ? index : index.parent();
}

CString KvQueryFileDialog::FolderPath() const
{
    const QModelIndex folder = FolderIndex();
    KvlListItem* item = folder.isValid() ? m_pActiveTree->Model()->Item(folder) : nullptr;
    return item != nullptr ? KvlPlaceManagerSet::Instance().GetItemPath(item) : CString();
}

void KvQueryFileDialog::OnSelChanged()
{
    // Selections made while the dialog is still being set up change nothing.
    if (!IsInitialized())
        return;
    ReadControls();
    m_strFolder = FolderPath();
    // The file name changes only for an item without children. Selecting a folder moves
    // m_strFolder but keeps the name typed so far, so a user can type a name and then look for the
    // place to save it.
    KvlListItem* item = SelectedItem();
    if (item != nullptr && !item->HasChildren())
        m_strFileName = item->GetString();
    // With no folder selected the current folder of the place stays what it was.
    if (!m_strFolder.IsEmpty())
        KvlPlaceManagerSet::Instance().SetCurrentFolder(m_strFolder);
    FillControls();
    UpdateToolBar();
}

// Handles the top-level item that turns out empty and the item without children. A folder with
// children needs nothing here beyond the wait, as a Qt tree view opens and closes it on a double
// click by default.
void KvQueryFileDialog::OnDoubleClick(KvlSECTreeCtrl* tree, const QModelIndex& index)
{
    KvlListItem* item = index.isValid() ? tree->Model()->Item(index) : nullptr;
    if (item == nullptr)
        return;
    BeginWait();
    // A root with nothing under it may never have loaded: an empty list hands out no children.
    if (!index.parent().isValid() && tree->Model()->canFetchMore(index))
        tree->Model()->fetchMore(index);
    // Counted after the fetch above; counted before it, a root not yet loaded would look empty and
    // bring up the message although it has entries.
    const bool emptyTop = !index.parent().isValid() && tree->Model()->rowCount(index) == 0;
    if (emptyTop && tree == m_serverTree) {
        // The message is posted, not sent, so OnSelectPvxServer opens the root and selects the
        // first server after this double click has been dealt with.
        if (mdlr::MessageBox(mdlr::Text(kTextAddServer), MB_YESNO | MB_ICONQUESTION) == IDYES &&
            KvlServerManager::Instance()->AddServer() != nullptr)
            KvPostMessage(this, nSelectPvxServerMsg);
    } else if (emptyTop) {
        mdlr::MessageBox(mdlr::Text(kTextNoDataSource), MB_OK | MB_ICONINFORMATION);
    } else if (!item->HasChildren()) {
        // When the item was not current yet, this runs OnSelChanged for the active tree, which
        // sets the folder and file name before OnOK is called.
        tree->selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
        // The wait ends before OnOK, and the return below keeps it from being ended a second time
        // at the end of the method.
        EndWait();
        OnOK();
        return;
    }
    EndWait();
}

BOOL KvQueryFileDialog::OnNotify(WPARAM, LPARAM lParam, LRESULT* pResult)
{
    const auto* header = reinterpret_cast<const KvNotifyHeader*>(lParam);
    // Only Return pressed in the active tree is answered; for anything else pResult is not written
    // and FALSE lets the notification be handled elsewhere.
    if (header == nullptr || header->code != NM_RETURN || header->hwndFrom != m_pActiveTree)
        return FALSE;
    KvlListItem* item = SelectedItem();
    // Return on a folder, or with nothing selected, is still consumed but chooses nothing.
    if (item != nullptr && !item->HasChildren())
        OnOK();
    *pResult = 0;
    return TRUE;
}

// The root may not have loaded while the list was empty.
void KvQueryFileDialog::OnSelectPvxServer()
{
    const QModelIndex root = m_serverTree->Model()->index(0, 0);
    if (m_serverTree->Model()->canFetchMore(root))
        m_serverTree->Model()->fetchMore(root);
    m_serverTree->expand(root);
    const QModelIndex first = m_serverTree->Model()->index(0, 0, root);
    // If the root has no children the selection stays, but the tree gets the focus all the same.
    if (first.isValid())
        m_serverTree->selectionModel()->setCurrentIndex(first, QItemSelectionModel::ClearAndSelect |
                                                                   QItemSelectionModel::Rows);
    m_serverTree->setFocus();
}

void KvQueryFileDialog::OnUpOneLevel()
{
    // Folder and parent differ by what is selected. For a file in folder B both are B, so B is
    // closed and selected; for folder B inside A the folder is B and the parent A, so B is closed
    // and A selected.
    const QModelIndex folder = FolderIndex();
    const QModelIndex parent = SelectedIndex().parent();
    // A top-level item has no level above it; CommandState disables the command by the same test.
    if (!parent.isValid())
        return;
    if (folder.isValid())
        m_pActiveTree->collapse(folder);
    m_pActiveTree->selectionModel()->setCurrentIndex(parent, QItemSelectionModel::ClearAndSelect |
                                                                 QItemSelectionModel::Rows);
}

// 1 enables, 2 disables; 0 for a command the dialog does not know.
int KvQueryFileDialog::CommandState(UINT id) const
{
    switch (id) {
    case ID_UP_ONE_LEVEL:
        return SelectedIndex().parent().isValid() ? 1 : 2;
    case ID_NEW_FOLDER:
    case ID_NEW_COLLECTION: {
        // A folder of a server, or a data source among the data views.
        const CString path = FolderPath();
        char server[kKvlPathSize] = {};
        KvlSplitPath(path, server, nullptr, nullptr, nullptr, nullptr);
        const QModelIndex folder = FolderIndex();
        KvlListItem* item = folder.isValid() ? m_pActiveTree->Model()->Item(folder) : nullptr;
        // The item may be null here; dynamic_cast then gives null and the answer is simply no data
        // source.
        const bool dataSource = dynamic_cast<KvlOdbcDatasourceListItem*>(item) != nullptr;
        // The path must name a server in both cases. A folder outside the data views then gives 1,
        // and so does a data source itself; a collection inside a data source gives 2, as do an
        // empty path and a path without a server.
        return server[0] != '\0' && (!KvlIsDataView(path) || dataSource) ? 1 : 2;
    }
    default:
        return 0;
    }
}

BOOL KvQueryFileDialog::OnCommand(WPARAM wParam, LPARAM lParam)
{
    switch (static_cast<UINT>(wParam)) {
    case IDOK:
        OnOK();
        return TRUE;
    case IDCANCEL:
        EndWith(IDCANCEL);
        return TRUE;
    case ID_UP_ONE_LEVEL:
        OnUpOneLevel();
        return TRUE;
    case IDC_HELP:
        ShowHelp();
        return TRUE;
    default:
        // The dialog's other commands get their turn first, and what RunCommand does not take goes
        // to the base page.
        return RunCommand(static_cast<UINT>(wParam)) ? TRUE : CPropertyPage::OnCommand(wParam, lParam);
    }
}
