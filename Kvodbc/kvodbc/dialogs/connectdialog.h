// What the four connect dialogs share: the guard that ignores a second OK or
// Cancel while the first is handled, the wait cursor around server requests,
// and the private messages that show the connection's diagnostics.
#pragma once

#include "CDialog.h"
#include "kvodbcdlg.h"

class ConnectDialog : public CDialog {
public:
    // The dialogs' private messages.
    enum : unsigned { IDS_DRIVER_TITLE = 47 };  // the title of the driver's message boxes
    enum : unsigned {
        WM_SHOW_DIAGNOSTICS = 1025,  // wParam: nonzero watches for an expired password
        WM_FILL_LIST = 1026,
        WM_CHANGE_PASSWORD = 1027,
    };

    // OK and Cancel while an earlier one is still handled are ignored.
    void OnOK() final;
    void OnCancel() final;

protected:
    ConnectDialog(UINT templateId, KvoDlgNextDiagnosticFn nextDiagnostic, void* context, QWidget* parent);

    // Where the diagnostics of a failed request are read.
    void SetDiagnostics(KvoDlgNextDiagnosticFn nextDiagnostic, void* context);
    // The work of OK; true ends the dialog with IDOK.
    virtual bool Confirm() = 0;
    // The dialog's own private messages (fill list, change password).
    virtual void OnPrivateMessage(unsigned message);
    // The queued diagnostics in one message box; with watchExpiry, an
    // expired password is not shown but asks for a new one (WM_CHANGE_PASSWORD).
    void ShowDiagnostics(bool watchExpiry);
    void PostPrivate(unsigned message, bool flag = false);
    // Ends with IDOK from outside an OK (after a nested dialog connected).
    void FinishConnected();

    bool event(QEvent* event) override;

    // A wait cursor for as long as a server request runs.
    class ServerWait {
    public:
        ServerWait();
        ~ServerWait();
        ServerWait(const ServerWait&) = delete;
        ServerWait& operator=(const ServerWait&) = delete;
    };

private:
    KvoDlgNextDiagnosticFn m_nextDiagnostic;
    void* m_context;
    bool m_busy = false;    // an OK is being handled
    bool m_ending = false;  // the dialog is ending
};

// Copies a value into a fixed field of the request: at most limit
// characters and always terminated.
template <int N>
void CopyDialogField(const QString& value, char (&field)[N], int limit = N - 1);
void CopyDialogText(const QString& value, char* field, int size, int limit);

template <int N>
void CopyDialogField(const QString& value, char (&field)[N], int limit)
{
    CopyDialogText(value, field, N, limit);
}
