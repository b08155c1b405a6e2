/*
 * Draws an item's tab-separated text as columns over a normally styled row, with ColumnLefts()
 * computing the offsets that SetColumnLefts() stores for paint().
 */
#include "tabstopdelegate.h"

#include "dialogunits.h"

#include <QApplication>
#include <QPainter>

#include <algorithm>

QVector<int> TabStopDelegate::ColumnLefts(const QVector<int>& stops, int averageCharWidth,
                                          const QVector<int>& headingWidths, int gap)
{
    QVector<int> lefts;
    int previousLeft = 0;
    for (qsizetype i = 0; i < stops.size(); ++i) {
        // With stops 116 and 152, 6 pixels a character, a gap of 6 and headings of 200 and 40, the
        // stops give 174 and 228, but the headings push the columns to 206 and then 206 + 40 + 6 =
        // 252.
        const int left = std::max(DialogUnits::ToPixels(stops[i], averageCharWidth), previousLeft + headingWidths.value(i) + gap);
        lefts.append(left);
        previousLeft = left;
    }
    return lefts;
}

void TabStopDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    const QStringList parts = item.text.split(QLatin1Char('\t'));
    // With the text emptied, the style paints just the row's background and selection, and the
    // parts are drawn on top.
    item.text.clear();
    QStyle* style = item.widget ? item.widget->style() : QApplication::style();
    style->drawControl(QStyle::CE_ItemViewItem, &item, painter, item.widget);
    const QRect text = style->subElementRect(QStyle::SE_ItemViewItemText, &item, item.widget);
    painter->save();
    painter->setPen(item.palette.color(item.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
    for (int i = 0; i < parts.size(); ++i) {
        const int left = text.left() + (i == 0 ? 0 : m_lefts.value(i - 1));
        painter->drawText(QRect(left, text.top(), text.right() - left, text.height()), Qt::AlignVCenter, parts[i]);
    }
    painter->restore();
}
