// DulStatusDialog: texts and cancel request of a running query, headless.
#include "DulStatusDialog.h"

#include "DulStatusWindow.h"

// Keeps the status and comment texts and the cancel request of a query, and passes the status on
// to a window if there is one. SetCancel and Cancel may come in either order: the registered flag
// becomes 1 both ways.
DulStatusDialog::DulStatusDialog(unsigned long taskId) : m_taskId(taskId)
{
}

DulStatusDialog::~DulStatusDialog() = default;

void DulStatusDialog::SetStatusText(const CString& text, unsigned long taskId)
{
    if (!AcceptsTask(taskId))
        return;
    m_statusText = text;
    if (m_window)
        m_window->ShowStatus(text);
}

void DulStatusDialog::SetCommentText(const CString& text, unsigned long taskId)
{
    if (AcceptsTask(taskId))
        m_commentText = text;
}

void DulStatusDialog::SetCancel(int* flag)
{
    // Only the pointer is kept, so the flag must stay alive until it is replaced or cleared with
    // null.
    m_cancelFlag = flag;
    if (m_cancelFlag && m_cancelled)
        *m_cancelFlag = 1;
}

void DulStatusDialog::Cancel()
{
    m_cancelled = true;
    if (m_cancelFlag)
        *m_cancelFlag = 1;
}
