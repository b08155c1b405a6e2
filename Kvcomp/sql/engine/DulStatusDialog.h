// DulStatusDialog: the progress and cancel line of a running query. This base
// is the headless form (it keeps the texts and the cancel request); the query
// builder's window derives from it and shows them.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

class KVSQL_EXPORT DulStatusDialog {
public:
    explicit DulStatusDialog(unsigned long taskId = 0);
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
    unsigned long m_taskId;
    CString m_statusText;
    CString m_commentText;
    int* m_cancelFlag = nullptr;
    bool m_cancelled = false;
};
