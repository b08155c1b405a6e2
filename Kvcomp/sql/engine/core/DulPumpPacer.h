// DulPumpPacer: how often a long loop asks a widget program for its events.
// Asking the window system at every turn costs more than the turn itself, so
// they are asked for at the first turn, at the first turn after Soon() (a new
// status text to show) and then at most every 10 ms; a pump a test sets, or a
// program without widgets, is served at every turn.
#pragma once

#include "DulMessageHandler.h"

#include <chrono>

class DulPumpPacer {
public:
    // Whether this turn asks for the events.
    bool Due()
    {
        if (!DulMessageHandler::PumpsWidgetEvents())
            return true;
        const auto now = std::chrono::steady_clock::now();
        if (!m_soon && now - m_last < kInterval)
            return false;
        m_soon = false;
        m_last = now;
        return true;
    }
    // The next turn asks for them.
    void Soon() { m_soon = true; }

private:
    static constexpr std::chrono::milliseconds kInterval{10};
    std::chrono::steady_clock::time_point m_last{};
    bool m_soon = true;
};
