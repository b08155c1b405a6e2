// The models and lookups dialog of one analysis server, and the button
// handlers through which its caller acts on the chosen object (the server
// list's handler deletes models and lookups).
#pragma once

#include "KvpvxExport.h"

#include <CDialog.h>

#include <mfc/CString.h>

class KvlListCtrl;
class KvlPVXControlServer;

// What a caller plugs into the dialog: the buttons it shows and handles.
class KVPVX_EXPORT KvlButtonHandler {
public:
    // Called as the dialog starts; 0.
    virtual int Init() { return 0; }
    // Forgets the dialog; 0.
    virtual int Cleanup()
    {
        fDialog = nullptr;
        return 0;
    }
    virtual ~KvlButtonHandler() = default;
    // Non-zero when the button was handled.
    virtual int ButtonClick(unsigned) { return 0; }
    void SetDialog(CDialog* dialog) { fDialog = dialog; }

protected:
    CDialog* fDialog = nullptr;
};

// Deletes the selected model's or lookup's definition file, and with it the entry.
class KVPVX_EXPORT KvlModelLookupHandler : public KvlButtonHandler {
public:
    // Shows Delete; 1.
    int Init() override;
    // Keeps the dialog; 0.
    int Cleanup() override { return 0; }
    int ButtonClick(unsigned id) override;
};

class KVPVX_EXPORT KvlPivoraObjectsDlg : public CDialog {
public:
    enum : UINT { IDD = 16904 };
    enum : int {
        IDC_CLOSE = 16926, IDC_SELECT = 16927, IDC_NEW = 16928, IDC_EDIT = 16929, IDC_TEST = 16930,
        IDC_LIST = 16931, IDC_DELETE = 16936
    };
    // mode: 1 models, 2 lookups, 3 both.
    KvlPivoraObjectsDlg(KvlPVXControlServer* server, KvlButtonHandler& handler, unsigned long mode,
                        QWidget* parent = nullptr);
    // Deletes the list's items.
    ~KvlPivoraObjectsDlg() override;

    // The selected index (-1 without one) with its texts and the server's name.
    int GetSelectedObject(CString& name, CString& path, CString& server, CString& type) const;
    void RemoveItem(int index);
    // Nested: the first shows the wait cursor and disables the dialog, the last undoes it.
    void BeginWaiting();
    void EndWaiting();
    KvlListCtrl* List() const { return fList; }

    static const unsigned nPopulateMsg;

protected:
    BOOL OnInitDialog() override;
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override;
    BOOL OnNotify(WPARAM wParam, LPARAM lParam, LRESULT* pResult) override;
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void Populate();
    void OnSelectionChanged();
    // The first selected model or lookup's texts, or empty ones.
    void CopySelected();
    void OnSelect();
    void OnDoubleClick(const QModelIndex& index);

    KvlPVXControlServer* fServer;
    KvlButtonHandler& fHandler;
    bool fShowModels;
    bool fShowLookups;
    int fWaitDepth = 0;
    bool fPosted = false;
    CString fName, fPath, fType;
    int fIndex = -1;
    KvlListCtrl* fList;
};
