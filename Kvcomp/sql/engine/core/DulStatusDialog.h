// DulStatusDialog: the progress and cancel line of a long operation. Made
// over a parent (null allowed) it registers with the message pump and, once
// its delay has passed, shows a small window with a comment, a status line,
// a moving activity bar and Cancel; while shown it disables its parent and
// is the only window that takes input. Made with a task id alone it is
// headless: it keeps the texts and the cancel request and never shows.
#pragma once

#include "KvsqlExport.h"

#include <mfc/CString.h>

#include <QPointer>

class QEvent;
class QObject;
class QWidget;
class DulStatusWindow;

class KVSQL_EXPORT DulStatusDialog {
public:
    // Seconds of the calendar clock.
    using Clock = long long (*)();

    explicit DulStatusDialog(unsigned long taskId = 0);
    // title null: the application's name between blanks; comment null: none;
    // cancelFlag is set to 1 on Cancel; the window may show delaySeconds
    // after construction; taskId 0 takes texts of every task.
    DulStatusDialog(QWidget* parent, const CString* comment, const CString* title, int* cancelFlag, long delaySeconds,
                    unsigned long taskId);
    DulStatusDialog(const DulStatusDialog&) = delete;
    DulStatusDialog& operator=(const DulStatusDialog&) = delete;
    virtual ~DulStatusDialog();

    // Ignored when the dialog belongs to another task than the one passed.
    virtual void SetStatusText(const CString& text, unsigned long taskId);
    virtual void SetCommentText(const CString& text, unsigned long taskId);
    // Registers the flag set to 1 on cancel (null clears it); set at once
    // when the dialog is already cancelled.
    virtual void SetCancel(int* flag);
    // The user's cancel (Cancel, Escape): marks the dialog, sets the flag
    // and hides the window for good, giving the parent back.
    virtual void Cancel();

    const CString& StatusText() const { return m_statusText; }
    const CString& CommentText() const { return m_commentText; }
    const CString& Title() const { return m_title; }
    bool IsCancelled() const { return m_cancelled; }
    bool IsShown() const { return !m_window.isNull(); }
    // The window while shown, else null.
    QWidget* Window() const;

    // For the message pump: whether the input is this dialog's (its window
    // or the parent, or a child of either), and handling it: true when it is
    // dropped (the parent is then made active).
    bool IsStatusMessage(QObject* receiver) const;
    bool ProcessStatusMessage(QObject* receiver, QEvent* event);
    // Shows the window once the delay has passed; moves the bar.
    void UpdateStatus();

    // For tests: replaces the clock (null restores the calendar clock).
    static Clock SetClock(Clock clock);

protected:
    bool AcceptsTask(unsigned long taskId) const { return m_taskId == 0 || m_taskId == taskId; }

private:
    void Show();
    void Hide();
    void MoveBar();

    QPointer<QWidget> m_parent;
    CString m_title;
    CString m_commentText;
    CString m_statusText;
    int* m_cancelFlag = nullptr;
    bool m_cancelled = false;
    bool m_registered = false;
    unsigned long m_taskId;
    long long m_start = 0;
    long m_delay = 0;
    unsigned long long m_lastStep = 0;
    int m_barPosition = 0;
    QPointer<DulStatusWindow> m_window;
};
