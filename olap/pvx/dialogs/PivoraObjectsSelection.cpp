// The models and lookups dialog's selection, its buttons and the Delete of
// the server list's handler.
#include "KvlPivoraObjectsDlg.h"

#include "KvlPVXControlServer.h"
#include "KvlPvxListItems.h"
#include "KvlServerManager.h"

#include <KvlListCtrl.h>

#include <QPushButton>

void KvlPivoraObjectsDlg::CopySelected()
{
    // Cleared first, so that each early return leaves empty texts and index -1 instead of the
    // previous selection.
    fName.Empty();
    fPath.Empty();
    fType.Empty();
    fIndex = -1;
    CUIntArray rows;
    if (fList->GetSelections(rows) == 0)
        return;
    // Only the first selected row counts, and a row of another item type is treated like no
    // selection.
    auto* item = dynamic_cast<KvlPivoraListItem*>(fList->GetListItem(static_cast<int>(rows[0])));
    if (item == nullptr)
        return;
    item->GetField(0L, fName);
    item->GetField(1L, fPath);
    item->GetField(2L, fType);
    // Set last: an index of 0 or more means that the three texts were read from that row.
    fIndex = static_cast<int>(rows[0]);
}

void KvlPivoraObjectsDlg::OnSelectionChanged()
{
    CUIntArray rows;
    const bool any = fList->GetSelections(rows) > 0;
    for (int id : {IDC_SELECT, IDC_EDIT, IDC_TEST, IDC_DELETE})
        GetDlgItem(id)->setEnabled(any);
    // Keeps the copied fields in step with the list, so GetSelectedObject can answer from them
    // without asking the list.
    CopySelected();
}

// Returns the row, or -1 when nothing is selected; the server's name is filled in even then, if
// there is a server.
int KvlPivoraObjectsDlg::GetSelectedObject(CString& name, CString& path, CString& server, CString& type) const
{
    name = fName;
    path = fPath;
    type = fType;
    server = fServer != nullptr ? fServer->ServerName() : CString();
    return fIndex;
}

void KvlPivoraObjectsDlg::RemoveItem(int index)
{
    KvlListDeleteItem(*fList, index);
}

void KvlPivoraObjectsDlg::OnSelect()
{
    CopySelected();
    EndDialog(IDOK);
}

void KvlPivoraObjectsDlg::OnDoubleClick(const QModelIndex& index)
{
    // The clicked row is made the only selection first, because OnSelect copies whatever the list
    // has selected.
    fList->selectionModel()->select(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    // When the Select button is hidden, a double click only selects the row.
    if (GetDlgItem(IDC_SELECT)->isVisible())
        OnSelect();
}

BOOL KvlPivoraObjectsDlg::OnCommand(WPARAM wParam, LPARAM lParam)
{
    const int id = static_cast<int>(wParam);
    switch (id) {
    case IDC_NEW:
    case IDC_EDIT:
    case IDC_TEST:
    case IDC_DELETE:
        BeginWaiting();
        // The dialog does not act on these four buttons itself; the handler decides what each one
        // does.
        fHandler.ButtonClick(static_cast<unsigned>(id));
        EndWaiting();
        return TRUE;
    case IDC_SELECT:
        OnSelect();
        return TRUE;
    case IDC_CLOSE:
        // Close also ends with IDOK, so the emptied fields and index -1 are what tell it from
        // Select.
        fName.Empty();
        fPath.Empty();
        fType.Empty();
        fIndex = -1;
        EndDialog(IDOK);
        return TRUE;
    default:
        return CDialog::OnCommand(wParam, lParam);
    }
}

// A click on a heading sorts by that column.
BOOL KvlPivoraObjectsDlg::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    const auto* notice = reinterpret_cast<const NMLISTVIEW*>(lParam);
    // The sender's id is tested first, so lParam is read as a list notice only when it comes from
    // the list.
    if (static_cast<int>(wParam) != IDC_LIST || notice->hdr.code != LVN_COLUMNCLICK)
        return CDialog::OnNotify(wParam, lParam, pResult);
    fList->Model()->SortByItems(notice->iSubItem);
    fList->SetSortIndicator(notice->iSubItem, true);
    return TRUE;
}

int KvlModelLookupHandler::Init()
{
    if (fDialog != nullptr)
        fDialog->GetDlgItem(KvlPivoraObjectsDlg::IDC_DELETE)->setVisible(true);
    return 1;
}

// The file goes as a file: its entry goes with it once the server deleted it.
int KvlModelLookupHandler::ButtonClick(unsigned id)
{
    auto* dialog = dynamic_cast<KvlPivoraObjectsDlg*>(fDialog);
    if (id != KvlPivoraObjectsDlg::IDC_DELETE || dialog == nullptr)
        return 0;
    CString name, path, server, type;
    const int index = dialog->GetSelectedObject(name, path, server, type);
    // With no selection the index is -1 and the server is not called. The row is removed only
    // after the deletion succeeded.
    if (index >= 0 && KvlServerManager::Instance()->DeleteFileA(server, path, 0))
        dialog->RemoveItem(index);
    // 1 says that the Delete button was handled, not that a file was deleted.
    return 1;
}
