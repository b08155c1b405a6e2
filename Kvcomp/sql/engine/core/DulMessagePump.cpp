// The pump of a widget application: every event waiting now is handled once
// under a filter that lets the status dialogs take their input and drops the
// rest of the user's input; then the status dialogs are updated.
#include "DulMessageHandler.h"

#include "DulStatusDialog.h"

#include <KvWindowMessage.h>

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QWidget>

namespace {

bool IsMouseOrKey(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true;
    default:
        return false;
    }
}

// Presses, clicks and key presses: what the user meant to do something with.
bool IsPress(QEvent::Type type)
{
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::KeyPress:
        return true;
    default:
        return false;
    }
}

// The user's mouse and keys reach widgets (a window first hands them on to
// its widget, which is judged then), and queued private and DDE messages.
bool IsInput(QObject* receiver, QEvent* event)
{
    if (IsMouseOrKey(event->type()))
        return receiver->isWidgetType();
    const KvWindowMessage* message = KvWindowMessage::From(event);
    if (message == nullptr || !message->Posted())
        return false;
    const unsigned number = message->Message();
    return (number >= 0x0400 && number <= 0x7FFF) || (number >= 0x03E0 && number <= 0x03E8);
}

class InputFilter : public QObject {
public:
    InputFilter(int returnOnInput, void (*beep)()) : m_returnOnInput(returnOnInput), m_beep(beep) {}

    bool InputWaiting() const { return m_inputWaiting; }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        if (!IsInput(receiver, event))
            return false;
        for (DulStatusDialog* dialog : DulMessageHandler::StatusDialogs())
            if (dialog->IsStatusMessage(receiver))
                return dialog->ProcessStatusMessage(receiver, event);
        const QEvent::Type type = event->type();
        if ((type == QEvent::MouseMove || type == QEvent::NonClientAreaMouseMove) && QWidget::mouseGrabber() == nullptr)
            return false;
        if (m_returnOnInput) {
            // It stays for its window: queued again, after what waits now.
            m_inputWaiting = true;
            QCoreApplication::postEvent(receiver, event->clone());
            return true;
        }
        if (IsPress(type)) {
            if (auto* widget = qobject_cast<QWidget*>(receiver))
                widget->window()->activateWindow();
            m_beep();
        }
        return true;
    }

private:
    int m_returnOnInput;
    void (*m_beep)();
    bool m_inputWaiting = false;
};

int g_depth = 0;

} // namespace

int DulMessageHandler::PumpWidgetEvents(int returnOnInput)
{
    // A pump inside a handler the outer pump runs stays under the outer filter.
    if (g_depth > 0) {
        QCoreApplication::processEvents();
        return 0;
    }
    ++g_depth;
    InputFilter filter(returnOnInput, &DulMessageHandler::SoundBeep);
    QCoreApplication::instance()->installEventFilter(&filter);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::instance()->removeEventFilter(&filter);
    --g_depth;
    if (filter.InputWaiting())
        return 1;
    const std::vector<DulStatusDialog*> dialogs = StatusDialogs();
    for (DulStatusDialog* dialog : dialogs)
        dialog->UpdateStatus();
    return 0;
}
