// TC_3dText: a label whose text is drawn raised or recessed (a copy one
// pixel down and right in the lower colour, one up and left in the upper).
#pragma once

#include <QColor>
#include <QLabel>

namespace pvapi {

class TC_3dText : public QLabel {
public:
    enum TextStyle { tsNone, tsRaised, tsRecessed };
    enum AlignVertical { vaTop, vaCenter, vaBottom };

    explicit TC_3dText(QWidget* parent = nullptr);

    TextStyle Style() const { return m_style; }
    // Changing to or from recessed swaps the two colours.
    void SetTextStyle(TextStyle style);
    void SetAlignVertical(AlignVertical align);
    QColor UpperColor() const { return m_upper; }
    QColor LowerColor() const { return m_lower; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    TextStyle m_style = tsRecessed;
    AlignVertical m_vertical = vaTop;
    QColor m_upper;
    QColor m_lower;
};

} // namespace pvapi
