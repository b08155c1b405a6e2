/*
 * Waits on a socket and on Qt at once: a round polls the socket, passes its readiness to Dispatch
 * and then runs Qt events if the calling thread owns the application object. TSockets::SSend calls
 * PumpOnce while it waits for room, so handlers and Qt events can run in the middle of a send.
 */
#include "Pump.h"

#include "Sockets.h"

#include <QApplication>
#include <QThread>

#include <poll.h>

namespace pvapi {

namespace {

constexpr auto kQtSlice = std::chrono::milliseconds(10);

bool ServesQt()
{
    QCoreApplication* app = QCoreApplication::instance();
    return app != nullptr && app->thread() == QThread::currentThread();
}

} // namespace

void LetEventsRun()
{
    if (ServesQt())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

bool CanShowWindows()
{
    return ServesQt() && qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
}

void PumpOnce(TSockets* socket, Clock::time_point deadline)
{
    const bool qt = ServesQt();
    auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
    if (wait.count() < 0)
        wait = std::chrono::milliseconds(0);
    // Poll does not see Qt events, so even with 200 ms left the wait is cut to 10 ms.
    if (qt && wait > kQtSlice)
        wait = kQtSlice;
    pollfd watched{socket != nullptr ? socket->Handle() : -1, 0, 0};
    if (watched.fd >= 0)
        watched.events = socket->WantedEvents();
    // Without a socket the count is 0 and poll just sleeps.
    const int ready = ::poll(&watched, watched.fd >= 0 ? 1 : 0, static_cast<int>(wait.count()));
    if (ready > 0 && watched.revents != 0)
        socket->Dispatch(watched.revents);
    if (qt)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

void PumpUntil(TSockets* socket, Clock::time_point deadline)
{
    while (Clock::now() < deadline)
        PumpOnce(socket, deadline);
}

} // namespace pvapi
