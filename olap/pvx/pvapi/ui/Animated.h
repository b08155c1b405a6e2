// TAnimated: a small control that shows one frame of a horizontal strip at a
// time, stepping by a timer while it plays (forwards, or backwards when
// reversed; once round unless it loops).
#pragma once

#include <QPixmap>
#include <QTimer>
#include <QWidget>

namespace pvapi {

class TAnimated : public QWidget {
public:
    explicit TAnimated(QWidget* parent = nullptr);

    void SetBitMap(const QPixmap& strip) { m_strip = strip; update(); }
    void SetFrameCount(int count) { m_frameCount = count > 0 ? count : 1; }
    int FrameCount() const { return m_frameCount; }
    void SetInterval(int milliseconds) { m_interval = milliseconds; Restart(); }
    void SetLoop(bool loop) { m_loop = loop; }
    void SetReverse(bool reverse) { m_reverse = reverse; }
    // A negative frame is the last; any other is taken modulo the count.
    void SetFrame(int frame);
    int Frame() const { return m_frame; }
    void SetPlay(bool play) { m_play = play; Restart(); }
    bool Playing() const { return m_play; }

    // The library's own strip: a ring of dots, one lit per frame.
    static QPixmap WaitStrip(int frames, int size);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void Step();
    void Restart();

    QPixmap m_strip;
    QTimer m_timer;
    int m_frameCount = 1;
    int m_frame = 0;
    int m_interval = 0;
    bool m_play = false;
    bool m_loop = true;
    bool m_reverse = false;
};

} // namespace pvapi
