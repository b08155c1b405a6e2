// DulStatusDialog: texts, cancel request, delay and activity bar.
#include "DulStatusDialog.h"

#include "DulMessageHandler.h"
#include "DulStatusWindow.h"

#include <KvQtString.h>

#include <QApplication>
#include <QWidget>
#include <QWindow>

#include <chrono>
#include <ctime>

namespace {

// Runs the life of a status dialog: it joins the message handler's list when constructed, and the
// pump then calls UpdateStatus, which first waits for the delay, then shows the window and from
// there on moves the bar. Cancel sets the caller's flag and hides the window, and the mark it
// leaves stops UpdateStatus from showing it again. The delay is counted on the replaceable
// calendar clock in seconds, the bar on a steady clock in milliseconds.
DulStatusDialog::Clock g_clock = nullptr;

long long Now()
{
    return g_clock != nullptr ? g_clock() : static_cast<long long>(std::time(nullptr));
}

unsigned long long TickMilliseconds()
{
    using namespace std::chrono;
    return static_cast<unsigned long long>(
        duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

const int kStepMilliseconds = 50;
const int kStep = 5;

} // namespace

// m_registered stays false, so the dialog is not in the pump's list and UpdateStatus returns at
// once.
DulStatusDialog::DulStatusDialog(unsigned long taskId) : m_taskId(taskId)
{
}

DulStatusDialog::DulStatusDialog(QWidget* parent, const CString* comment, const CString* title, int* cancelFlag,
                                 long delaySeconds, unsigned long taskId)
    : m_parent(parent), m_cancelFlag(cancelFlag), m_registered(true), m_taskId(taskId), m_start(Now()),
      m_delay(delaySeconds)
{
    m_title = title != nullptr ? *title : " " + KvToCString(QCoreApplication::applicationName()) + " ";
    if (comment != nullptr)
        m_commentText = *comment;
    DulMessageHandler::AddStatusDialog(this);
}

DulStatusDialog::~DulStatusDialog()
{
    if (m_registered)
        DulMessageHandler::RemoveStatusDialog(this);
    if (m_window) {
        Hide();
        delete m_window.data();
    }
}

QWidget* DulStatusDialog::Window() const
{
    return m_window.data();
}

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
    if (!AcceptsTask(taskId))
        return;
    m_commentText = text;
    if (m_window)
        m_window->ShowComment(text);
}

void DulStatusDialog::SetCancel(int* flag)
{
    m_cancelFlag = flag;
    // A cancel that came before the flag was registered is passed on here, so the caller does not
    // miss it.
    if (m_cancelFlag && m_cancelled)
        *m_cancelFlag = 1;
}

void DulStatusDialog::Cancel()
{
    m_cancelled = true;
    if (m_cancelFlag)
        *m_cancelFlag = 1;
    Hide();
}

bool DulStatusDialog::IsStatusMessage(QObject* receiver) const
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (widget == nullptr)
        return false;
    auto within = [widget](const QWidget* window) {
        return window != nullptr && (window == widget || window->isAncestorOf(widget));
    };
    // The parent's input is claimed as well, so that ProcessStatusMessage can drop it while the
    // operation runs.
    return within(m_window.data()) || within(m_parent.data());
}

bool DulStatusDialog::ProcessStatusMessage(QObject* receiver, QEvent*)
{
    auto* widget = qobject_cast<QWidget*>(receiver);
    if (m_window && widget != nullptr && (widget == m_window || m_window->isAncestorOf(widget)))
        return false; // the dialog's own keys and clicks (Tab, Enter, Escape, Cancel)
    // Input for the parent is swallowed, and its top-level window is only brought to the front.
    if (m_parent)
        m_parent->window()->activateWindow();
    return true;
}

void DulStatusDialog::UpdateStatus()
{
    if (!m_registered)
        return;
    if (!m_window) {
        // With a start of 100 and a delay of 3, the window appears at the first update from 103
        // on.
        if (!m_cancelled && m_start + m_delay <= Now())
            Show();
        return;
    }
    const unsigned long long tick = TickMilliseconds();
    // At most one step per 50 ms however often the pump runs; m_lastStep starts at 0, so the first
    // update after showing moves the bar at once.
    if (m_lastStep + kStepMilliseconds <= tick) {
        MoveBar();
        m_lastStep = tick;
    }
}

void DulStatusDialog::Show()
{
    // Not a child of the parent: a disabled parent would disable it too.
    m_window = new DulStatusWindow(nullptr, *this);
    m_window->Create();
    // Either window may lack a native handle, and then the link that keeps this one above the
    // parent is left out.
    if (m_parent && m_parent->window()->windowHandle() && m_window->windowHandle())
        m_window->windowHandle()->setTransientParent(m_parent->window()->windowHandle());
    m_window->activateWindow();
    if (m_parent)
        m_parent->setEnabled(false);
}

void DulStatusDialog::Hide()
{
    if (!m_window)
        return;
    if (m_parent) {
        // Enabled before it is activated, since a disabled window cannot take the keyboard.
        m_parent->setEnabled(true);
        m_parent->window()->activateWindow();
    }
    DulStatusWindow* window = m_window;
    // Cleared before hiding, so that a nested call of Hide returns at once and IsShown is already
    // false.
    m_window = nullptr;
    window->hide();
    // Deletion waits for the event loop, because Cancel may be running inside one of this window's
    // own handlers.
    window->deleteLater();
}

// The bar shows activity, not progress: 0, 5, ..., 100 and again from 0.
void DulStatusDialog::MoveBar()
{
    // After 100 is shown the position is 105, so the next call starts again at 0.
    if (m_barPosition < 0 || m_barPosition > 100)
        m_barPosition = 0;
    m_window->SetBar(m_barPosition);
    m_barPosition += kStep;
}

DulStatusDialog::Clock DulStatusDialog::SetClock(Clock clock)
{
    Clock previous = g_clock;
    g_clock = clock;
    return previous;
}
