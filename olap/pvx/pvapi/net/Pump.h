// The library's waits: the socket's readiness handed to its component, and
// a Qt host's events kept flowing (Qt is asked only when the process has an
// application object), so that a wait works with or without one.
#pragma once

#include <chrono>

namespace pvapi {

using Clock = std::chrono::steady_clock;

class TSockets;

// One round: waits for the socket (when given) at most until the deadline
// (a short slice while a Qt application must be served), hands its events
// to it, then lets the thread's pending Qt events run.
void PumpOnce(TSockets* socket, Clock::time_point deadline);
// Rounds until the deadline.
void PumpUntil(TSockets* socket, Clock::time_point deadline);

// The thread's pending Qt events, when there is an application.
void LetEventsRun();
// A widget application runs on this thread: windows can be shown.
bool CanShowWindows();

} // namespace pvapi
