#include "KvlWaitPump.h"

#include "KvlOwnerWindow.h"

#include <QApplication>
#include <QEvent>
#include <QThread>
#include <QWidget>

namespace {

// Swallows key presses for as long as it is installed: typing ahead into a
// window must not start anything while a host call is outstanding.
class KeyDownDropper : public QObject
{
protected:
    bool eventFilter(QObject*, QEvent* event) override { return event->type() == QEvent::KeyPress; }
};

} // namespace

void KvlOdbcWaitPump()
{
    QCoreApplication* app = QCoreApplication::instance();
    if (app == nullptr || QThread::currentThread() != app->thread())
        return;
    // The wait cursor is an application-wide override here, so no event can
    // have taken it away and nothing needs restoring.
    KeyDownDropper dropper;
    app->installEventFilter(&dropper);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    app->removeEventFilter(&dropper);
}

SQLHWND KvlGetDialogOwnerWindow()
{
    return static_cast<SQLHWND>(KvlSignOnOwnerWindow());
}
