/*
 * Plays a strip of equal frames, laid side by side, in a widget of 30 by 30 pixels. The timer
 * calls Step, which moves on through SetFrame, and the repaint asked for there cuts the frame out
 * of the strip. Restart sets the timer by the play flag and the interval.
 */
#include "Animated.h"

#include <QPainter>

#include <cmath>

namespace pvapi {

TAnimated::TAnimated(QWidget* parent) : QWidget(parent)
{
    setFixedSize(30, 30);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { Step(); });
}

void TAnimated::SetFrame(int frame)
{
    m_frame = frame < 0 ? m_frameCount - 1 : frame % m_frameCount;
    update();
}

void TAnimated::Restart()
{
    // A QTimer with interval 0 would fire on every pass of the event loop, so 0 stops it.
    if (m_play && m_interval > 0)
        m_timer.start(m_interval);
    else
        m_timer.stop();
}

void TAnimated::Step()
{
    const int last = m_reverse ? 0 : m_frameCount - 1;
    SetFrame(m_reverse ? (m_frame == 0 ? m_frameCount - 1 : m_frame - 1) : m_frame + 1);
    // Tested after the move, so four frames run 0, 1, 2, 3 and rest on 3; reversed they rest on 0.
    if (m_frame == last && !m_loop)
        SetPlay(false);
}

void TAnimated::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_strip.isNull()) {
        painter.fillRect(rect(), Qt::white);
        return;
    }
    // Frames in the strip must be as wide as the widget.
    painter.drawPixmap(rect(), m_strip, QRect(m_frame * width(), 0, width(), height()));
}

QPixmap TAnimated::WaitStrip(int frames, int size)
{
    QPixmap strip(frames * size, size);
    strip.fill(Qt::transparent);
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    const double radius = size * 0.35, dot = size * 0.09;
    for (int frame = 0; frame < frames; ++frame) {
        const QPointF centre(frame * size + size / 2.0, size / 2.0);
        for (int k = 0; k < frames; ++k) {
            // Dot 0 is at the top and the rest follow clockwise.
            const double angle = 2 * M_PI * k / frames;
            painter.setBrush(k == frame ? QColor(0, 90, 170) : QColor(190, 190, 190));
            painter.setPen(Qt::NoPen);
            painter.drawEllipse(centre + QPointF(radius * std::sin(angle), -radius * std::cos(angle)), dot, dot);
        }
    }
    return strip;
}

} // namespace pvapi
