// The library-list dialog (template 1002): the library lists the server
// offers, listed as it opens with the request's own (or the first) chosen;
// OK runs the connect procedure with the list and stays open when refused.
#pragma once

#include "listchoicedialog.h"

class LibraryListDialog : public ListChoiceDialog {
public:
    enum : UINT { IDD = 1002 };
    enum : int { IDC_LIBRARY_LIST = 1014, IDC_LIBRARY_LIST_LABEL = 1029 };
    LibraryListDialog(KvoDlgLibraryChoice& choice, QWidget* parent);

protected:
    BOOL OnInitDialog() override;
    void OnPrivateMessage(unsigned message) override;

private:
    void SelectRequestedList();
};
