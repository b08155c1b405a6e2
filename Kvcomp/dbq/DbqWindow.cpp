// DbqCenterWindow: a window centred over its parent, or over the screen.
#include "dbq.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {

QRect Area(const QWidget& window)
{
    const QWidget* parent = window.parentWidget();
    if (parent && !parent->isMinimized())
        return parent->frameGeometry();
    QScreen* screen = window.screen() ? window.screen() : QGuiApplication::primaryScreen();
    return screen ? screen->geometry() : QRect();
}

// Centred along one direction, unless the window is not smaller than the area there.
int Centred(int position, int extent, int areaStart, int areaExtent)
{
    return extent < areaExtent ? areaStart + (areaExtent - extent) / 2 : position;
}

} // namespace

extern "C" int32_t DbqCenterWindow(void* widget)
{
    auto* window = static_cast<QWidget*>(widget);
    if (!window)
        return 0;
    QRect area = Area(*window);
    QRect frame = window->frameGeometry();
    window->move(Centred(frame.x(), frame.width(), area.x(), area.width()),
                 Centred(frame.y(), frame.height(), area.y(), area.height()));
    return 1;
}
