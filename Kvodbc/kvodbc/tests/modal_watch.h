// Offscreen answers to the modal windows the driver's dialogs and the
// test-and-configure program show: wait for the window, act on its controls by id.
#pragma once

#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace kvtest {

// Once a visible modal window holds a control of that id (0: a message box)
// act on it; polled from the event loop the modal window runs. Deleting the
// returned watcher stops it.
QObject* WhenModal(int controlId, std::function<void(QWidget*)> act);

// Types into an edit or an editable drop-down, and clicks a push button, by id.
void Type(QWidget* window, int id, const QString& text);
void Press(QWidget* window, int id);

} // namespace kvtest
