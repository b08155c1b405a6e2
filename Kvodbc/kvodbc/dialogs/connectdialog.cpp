/*
 * Runs the OK, Cancel and diagnostics handling that the connect dialogs share. OnOK reads the
 * controls and calls the derived Confirm, whose true result ends the dialog. A refusal is reported
 * by a posted message that event() turns into a message box, so Confirm has returned and the wait
 * cursor is gone by then.
 */
#include "connectdialog.h"

#include "KvWindowMessage.h"

#include <QApplication>
#include <QMessageBox>
#include <QStringList>

#include <algorithm>
#include <cstring>

namespace {
constexpr long kExpiredPassword = 8932;  // native error of a sign-on refused for an expired password
} // namespace

void CopyDialogText(const QString& value, char* field, int size, int limit)
{
    QByteArray bytes = value.left(limit).toUtf8();
    // Limit counts characters while size counts bytes, and UTF-8 may need several bytes for one
    // character, so both bounds apply. One byte stays free for the terminator, so size must be at
    // least 1.
    size_t n = std::min<size_t>(static_cast<size_t>(bytes.size()), static_cast<size_t>(size - 1));
    std::memcpy(field, bytes.constData(), n);
    field[n] = '\0';
}

ConnectDialog::ServerWait::ServerWait() { QApplication::setOverrideCursor(Qt::WaitCursor); }

ConnectDialog::ServerWait::~ServerWait() { QApplication::restoreOverrideCursor(); }

ConnectDialog::ConnectDialog(UINT templateId, KvoDlgNextDiagnosticFn nextDiagnostic, void* context, QWidget* parent)
    : CDialog(templateId, parent), m_nextDiagnostic(nextDiagnostic), m_context(context)
{
}

void ConnectDialog::SetDiagnostics(KvoDlgNextDiagnosticFn nextDiagnostic, void* context)
{
    m_nextDiagnostic = nextDiagnostic;
    m_context = context;
}

void ConnectDialog::OnOK()
{
    // UpdateData comes last, so an ignored OK leaves the members as the running Confirm sees them.
    // When it fails, the dialog stays open and Confirm is not called.
    if (m_busy || m_ending || !UpdateData(TRUE))
        return;
    m_busy = true;
    bool done = Confirm();
    m_busy = false;
    if (done)
        FinishConnected();
}

void ConnectDialog::OnCancel()
{
    if (m_busy || m_ending)
        return;
    m_ending = true;
    EndDialog(IDCANCEL);
}

void ConnectDialog::FinishConnected()
{
    m_ending = true;
    EndDialog(IDOK);
}

void ConnectDialog::OnPrivateMessage(unsigned) {}

void ConnectDialog::PostPrivate(unsigned message, bool flag)
{
    KvPostMessage(this, message, flag ? 1 : 0);
}

bool ConnectDialog::event(QEvent* event)
{
    KvWindowMessage* message = KvWindowMessage::From(event);
    if (message == nullptr || message->Message() < WM_SHOW_DIAGNOSTICS || message->Message() > WM_CHANGE_PASSWORD)
        return CDialog::event(event);
    message->accept();
    // A message still queued when the dialog ends is swallowed, so no box opens over a closing
    // dialog.
    if (m_ending)
        return true;
    if (message->Message() == WM_SHOW_DIAGNOSTICS)
        ShowDiagnostics(message->WParam() != 0);
    else
        OnPrivateMessage(message->Message());
    return true;
}

void ConnectDialog::ShowDiagnostics(bool watchExpiry)
{
    if (m_nextDiagnostic == nullptr)
        return;
    bool expired = false;
    long native = 0;
    QStringList texts;
    // The loop reads to the end of the queue even after the expired-password error. With
    // watchExpiry and native errors 100, 8932, 200, only the first text is shown, then the
    // change-password message is posted.
    while (const char* text = m_nextDiagnostic(m_context, &native)) {
        expired = expired || native == kExpiredPassword;
        if (!(watchExpiry && expired))
            texts << QString::fromUtf8(text);
    }
    // One refusal is one box: the host's message with what followed from it.
    if (!texts.isEmpty()) {
        QMessageBox box(QMessageBox::Warning, LoadString(IDS_DRIVER_TITLE), texts.join('\n'), QMessageBox::Ok, this);
        box.exec();
    }
    if (watchExpiry && expired)
        PostPrivate(WM_CHANGE_PASSWORD);
}
