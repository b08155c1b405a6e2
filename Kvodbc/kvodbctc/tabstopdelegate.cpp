#include "tabstopdelegate.h"

#include <QApplication>
#include <QPainter>

int TabStopDelegate::AverageCharWidth(const QFontMetrics& metrics)
{
    const int letters = metrics.horizontalAdvance(QLatin1String("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    return (letters / 26 + 1) / 2;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStringList parts = item.text.split(QLatin1Char('\t'));
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    const int charWidth = AverageCharWidth(item.fontMetrics);
    painter->save();
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    for (int i = 0; i < parts.size(); ++i) {
        const int left = text.left() + (i == 0 ? 0 : StopInPixels(m_stops.value(i - 1), charWidth));
        painter->drawText(QRect(left, text.top(), text.right() - left, text.height()), Qt::AlignVCenter, parts[i]);
    }
    painter->restore();
}
