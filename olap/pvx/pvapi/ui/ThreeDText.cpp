/*
 * Draws a label's text up to three times to make it look raised or recessed: a lower copy, an
 * upper copy, then the text itself on top. The style decides which colour each copy gets; both
 * colours are taken from the palette once, at construction.
 */
#include "ThreeDText.h"

#include <QPainter>
#include <QStyle>

namespace pvapi {

TC_3dText::TC_3dText(QWidget* parent) : QLabel(parent)
{
    // Recessed by default: the highlight below, the shadow above.
    m_upper = palette().color(QPalette::Dark);
    m_lower = palette().color(QPalette::Light);
}

void TC_3dText::SetTextStyle(TextStyle style)
{
    // tsNone and tsRaised share one colour order, so only a step into or out of tsRecessed swaps;
    // setting the same style twice does not.
    if ((style == tsRecessed) != (m_style == tsRecessed))
        std::swap(m_upper, m_lower);
    m_style = style;
    update();
}

void TC_3dText::SetAlignVertical(AlignVertical align)
{
    m_vertical = align;
    update();
}

void TC_3dText::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const Qt::Alignment vertical = m_vertical == vaTop ? Qt::AlignTop : m_vertical == vaCenter ? Qt::AlignVCenter : Qt::AlignBottom;
    const int flags = static_cast<int>((alignment() & Qt::AlignHorizontal_Mask) | vertical) | Qt::TextWordWrap |
                      Qt::TextExpandTabs | Qt::TextShowMnemonic;
    // Shrunk by one pixel a side, so the shifted copies stay inside the contents.
    const QRect area = contentsRect().adjusted(1, 1, -1, -1);
    const QString shown = text();
    if (m_style != tsNone) {
        painter.setPen(m_lower);
        painter.drawText(area.translated(1, 1), flags, shown);
        painter.setPen(m_upper);
        painter.drawText(area.translated(-1, -1), flags, shown);
    }
    painter.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    painter.drawText(area, flags, shown);
}

} // namespace pvapi
