/*
 * Fills the collection box on demand: its drop-down notice reaches OnNotify, which calls FillList
 * before the list is shown, while the base class handles other notices.
 */
#include "collectiondialog.h"

#include "dropdownbox.h"

#include "KvWindowMessage.h"

CollectionDialog::CollectionDialog(KvoDlgLibraryChoice& choice, QWidget* parent)
    : ListChoiceDialog(IDD, IDC_COLLECTION_LABEL, IDC_COLLECTION, choice, parent)
{
}

BOOL CollectionDialog::OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult)
{
    auto* header = reinterpret_cast<KvNotifyHeader*>(lParam);
    if (wParam != IDC_COLLECTION || header == nullptr || header->code != DropDownBox::CBN_DROPDOWN)
        return ListChoiceDialog::OnNotify(wParam, lParam, pResult);
    FillList();
    return TRUE;
}
