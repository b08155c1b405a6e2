/*
 * Sends a message to the registered callback or, without one, to a modal dialog, and gives a
 * button result either way. ShowServerMessage words a server's message and passes it to
 * ShowMessageKind, which starts from the answer for no window and replaces it only when a dialog
 * has run.
 */
#include "Messages.h"

#include "Library.h"
#include "MessageDialog.h"
#include "Pump.h"
#include "PvapiTexts.h"
#include "pvapi32.h"

namespace pvapi {

namespace {

// To the callback when one is registered; true then.
bool ToCallback(const QString& text, int kind)
{
    PVAPI_MESSAGE_CALLBACK callback = Library().callback;
    if (callback == nullptr)
        return false;
    // The UTF-8 bytes belong to this local, so the callback's pointer is valid only during the
    // call.
    const QByteArray bytes = text.toUtf8();
    callback(bytes.constData(), kind);
    return true;
}

} // namespace

int AnswerWithoutWindow(unsigned buttons)
{
    // Yes with No gives MR_YES; Retry alone falls through to MR_OK, although OK is not in that
    // set.
    if (buttons & BTN_OK)
        return MR_OK;
    if (buttons & BTN_ABORT)
        return MR_ABORT;
    if (buttons & BTN_YES)
        return MR_YES;
    if (buttons & BTN_CANCEL)
        return MR_CANCEL;
    return MR_OK;
}

int ShowMessageKind(const QString& text, int kind, unsigned buttons, unsigned helpContext)
{
    int result = AnswerWithoutWindow(buttons);
    // The callback is tried first, even when windows can be shown.
    if (!ToCallback(text, kind) && CanShowWindows()) {
        MessageDialog dialog(text, kind, buttons, helpContext);
        result = dialog.Run();
    }
    LetEventsRun();
    return result;
}

int ShowMessageCaption(const QString& text, const QString& caption)
{
    if (ToCallback(text, PVAPI_MSG_ERROR) || !CanShowWindows())
        return MR_OK;
    MessageDialog dialog(text, PVAPI_MSG_ERROR, BTN_OK, 0);
    dialog.setWindowTitle(caption);
    return dialog.Run();
}

void ShowServerMessage(const ServerMessage& message)
{
    QString text;
    switch (message.form) {
    case ServerMessage::Unreadable:
        text = PvapiString(IDS_UNREADABLE);
        break;
    case ServerMessage::NotUnderstood:
        text = PvapiString(IDS_NOT_UNDERSTOOD);
        break;
    case ServerMessage::Information:
        text = PvapiString(IDS_INFO_PREFIX) + QString::fromStdString(message.text);
        break;
    case ServerMessage::Warning:
        text = PvapiString(IDS_WARNING_PREFIX) + QString::fromStdString(message.text);
        break;
    case ServerMessage::Error:
        text = PvapiString(IDS_ERROR_PREFIX) + QString::fromStdString(message.text);
        break;
    }
    ShowMessageKind(text, message.kind, BTN_OK);
}

} // namespace pvapi
