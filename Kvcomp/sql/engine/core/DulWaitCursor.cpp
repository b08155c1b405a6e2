/*
 * Pushes a wait cursor on Qt's application-wide override stack for each object and pops one when
 * it dies, so nested objects balance. Without a QGuiApplication these steps do nothing.
 */
#include "DulWaitCursor.h"

#include <QCursor>
#include <QGuiApplication>

namespace {

bool HasGui()
{
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance()) != nullptr;
}

void Begin()
{
    if (HasGui())
        QGuiApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
}

} // namespace

DulWaitCursor::DulWaitCursor()
{
    Begin();
}

DulWaitCursor::DulWaitCursor(const DulWaitCursor&)
{
    Begin();
}

DulWaitCursor::~DulWaitCursor()
{
    if (HasGui())
        QGuiApplication::restoreOverrideCursor();
}

void DulWaitCursor::Restore()
{
    // Replaces the top of the stack instead of pushing, so the destructor's single pop still
    // balances.
    if (HasGui())
        QGuiApplication::changeOverrideCursor(QCursor(Qt::WaitCursor));
}
