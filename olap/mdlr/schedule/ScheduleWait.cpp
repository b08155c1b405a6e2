/*
 * Counts nested waits so that only the outermost Begin and its matching End touch the cursor and
 * the window, keeping Qt's override-cursor stack balanced.
 */
#include "ScheduleWait.h"

#include <QApplication>
#include <QWidget>

namespace mdlr {

void ScheduleWait::Begin()
{
    if (m_depth++ == 0) {
        QApplication::setOverrideCursor(Qt::WaitCursor);
        m_window->setEnabled(false);
    }
}

void ScheduleWait::End()
{
    if (m_depth <= 0) {
        m_depth = 0;
        return;
    }
    if (--m_depth == 0) {
        QApplication::restoreOverrideCursor();
        m_window->setEnabled(true);
    }
}

} // namespace mdlr
