/*
 * Shows the style's warning icon as a flat button that takes no focus, and fixes its size to the
 * icon's.
 */
#include "DulIconButton.h"

#include <QPainter>
#include <QStyle>

namespace {

int IconSize(const QWidget& widget)
{
    return widget.style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, &widget);
}

} // namespace

DulIconButton::DulIconButton(QWidget* parent) : QPushButton(parent)
{
    setFlat(true);
    setFocusPolicy(Qt::NoFocus);
    setFixedSize(IconSize(*this), IconSize(*this));
}

// Only the sign: no face and no background of a button.
void DulIconButton::paintEvent(QPaintEvent*)
{
    // The size is asked for again at each paint, so the button follows a change of style; setting
    // an unchanged size has no effect.
    const int size = IconSize(*this);
    setFixedSize(size, size);
    QPainter painter(this);
    painter.drawPixmap(0, 0, style()->standardIcon(QStyle::SP_MessageBoxWarning, nullptr, this).pixmap(size, size));
}
