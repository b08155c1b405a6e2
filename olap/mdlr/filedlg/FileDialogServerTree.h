// The file dialog's server tree: the query tree that lets the dialog check
// the entries of a popup menu before it shows (WM_INITMENUPOPUP).
#pragma once

#include <KvQueryTreeCtrl.h>
#include <KvWinTypes.h>
#include <KvWindowMessage.h>

#include <QMenu>

enum : unsigned { KV_WM_INITMENUPOPUP = 0x0117 }; // wParam: the QMenu about to show

class FileDialogServerTree : public KvQueryTreeCtrl {
public:
    void RemovePopUpItems(QMenu& menu) override
    {
        KvSendToOwner(this, KV_WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&menu));
    }
};
