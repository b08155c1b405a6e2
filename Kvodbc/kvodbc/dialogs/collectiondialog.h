// The collection dialog (template 1001): the collection typed or chosen from
// the server's libraries, listed when the drop-down first opens; OK sets it
// as the connection's current collection and stays open when refused.
#pragma once

#include "listchoicedialog.h"

class CollectionDialog : public ListChoiceDialog {
public:
    enum : UINT { IDD = 1001 };
    enum : int { IDC_COLLECTION = 1013, IDC_COLLECTION_LABEL = 1024 };
    CollectionDialog(KvoDlgLibraryChoice& choice, QWidget* parent);

protected:
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
};
