// The nesting wait state of the schedule windows: the first level shows the
// wait cursor and disables the window, leaving the last restores both; the
// depth never goes below 0.
#pragma once

class QWidget;

namespace mdlr {

class ScheduleWait {
public:
    explicit ScheduleWait(QWidget* window) : m_window(window) {}
    void Begin();
    void End();
    int Depth() const { return m_depth; }

private:
    QWidget* m_window;
    int m_depth = 0;
};

// One level for the life of a scope.
class ScheduleWaitLevel {
public:
    explicit ScheduleWaitLevel(ScheduleWait& wait) : m_wait(wait) { m_wait.Begin(); }
    ~ScheduleWaitLevel() { m_wait.End(); }
    ScheduleWaitLevel(const ScheduleWaitLevel&) = delete;
    ScheduleWaitLevel& operator=(const ScheduleWaitLevel&) = delete;

private:
    ScheduleWait& m_wait;
};

} // namespace mdlr
