#include "librarylistdialog.h"

#include "dropdownbox.h"

LibraryListDialog::LibraryListDialog(KvoDlgLibraryChoice& choice, QWidget* parent)
    : ListChoiceDialog(IDD, IDC_LIBRARY_LIST_LABEL, IDC_LIBRARY_LIST, choice, parent)
{
}

BOOL LibraryListDialog::OnInitDialog()
{
    BOOL result = ListChoiceDialog::OnInitDialog();
    // Filled once shown, so that the dialog is there while the server answers.
    PostPrivate(WM_FILL_LIST);
    return result;
}

void LibraryListDialog::OnPrivateMessage(unsigned message)
{
    if (message == WM_FILL_LIST && FillList())
        SelectRequestedList();
}

// The request's list when the server offers it, the first offered one when
// the request has none; a list of the request's own stays as typed.
void LibraryListDialog::SelectRequestedList()
{
    int index = m_value.isEmpty() ? 0 : Box()->findText(m_value, Qt::MatchFixedString);
    if (index < 0 || index >= Box()->count())
        return;
    Box()->setCurrentIndex(index);
    ShowDescription(index);
}
