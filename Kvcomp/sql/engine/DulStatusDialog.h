// DulStatusDialog: the progress and cancel line of a running query. Made
// with a task id alone it is headless (it keeps the texts and the cancel
// request); made over a parent it is also a modeless window with the status
// and a Cancel button, kept alive by the data engine's message pump.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <memory>

class QWidget;
class DulStatusWindow;

class KVSQL_EXPORT DulStatusDialog {
public:
    explicit DulStatusDialog(unsigned long taskId = 0);
    // The window (parent may be null): title and statusText may be null;
    // cancelFlag is set to 1 on Cancel. While it lives, the engine's pump
    // handles the program's events, so the Cancel button works during a
    // fetch. Headless when the program has no windows.
    DulStatusDialog(QWidget* parent, const CString* title, const CString* statusText, int* cancelFlag, long taskId,
                    unsigned long);
    DulStatusDialog(const DulStatusDialog&) = delete;
    DulStatusDialog& operator=(const DulStatusDialog&) = delete;
    virtual ~DulStatusDialog();

    // Ignored when the dialog belongs to another task than the one passed.
    virtual void SetStatusText(const CString& text, unsigned long taskId);
    virtual void SetCommentText(const CString& text, unsigned long taskId);
    // Registers the flag set to 1 on cancel (null clears it); set at once
    // when the dialog is already cancelled.
    virtual void SetCancel(int* flag);
    // The user's cancel: marks the dialog and sets the registered flag.
    virtual void Cancel();

    const CString& StatusText() const { return m_statusText; }
    const CString& CommentText() const { return m_commentText; }
    bool IsCancelled() const { return m_cancelled; }

protected:
    bool AcceptsTask(unsigned long taskId) const { return m_taskId == 0 || m_taskId == taskId; }

private:
    std::unique_ptr<DulStatusWindow> m_window;
    unsigned long m_taskId;
    CString m_statusText;
    CString m_commentText;
    int* m_cancelFlag = nullptr;
    bool m_cancelled = false;
};
